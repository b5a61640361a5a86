// The generator's model: settings from a document, the identifier rule,
// naming, selection by ObjID, counts and the small look-ups.

#include <gtest/gtest.h>

#include <unordered_map>
#include <utility>
#include <vector>

#include "generator_fixture.h"
#include "schema/grid_file.h"
#include "schema/metadata_connection.h"
#include "schema/schema_reader.h"

namespace quillmar::codegen {
namespace {

using testing::field;
using testing::ProgramFolder;
using testing::table;

// Checks the generator's model on two kinds of input. The GeneratorModel tests mostly let
// ProgramFolder write a settings document and load a generator from it, so objects arrive
// reordered, renumbered and without sysdiagrams. The Naming fixture instead puts this sample list
// straight into the model, where indexes 0 to 5 keep the order below and sysdiagrams stays at 2.
// Structure tests go through loadStructures, which attaches a schema reader and calls GetTables
// once on files the test has written beforehand. The SqlTypeMap tests at the end need no
// generator.
schema::ArrayOfTables sampleModel() {
  return {table("my_table_name", {field("ID", "int")}), table("orders", {field("ID", "int")}),
          table("sysdiagrams", {field("ID", "int")}),   table("tblOne", {field("ID", "int")}),
          table("V_Sales", {field("ID", "int")}, 'V'),  table("Rec", {field("ID", "int")}, 'U')};
}

// The model goes through a settings document and back, so these values show what loading derives
// as well as what it copies. The blank in "Shop DB" becomes an underscore in DatabaseName, and
// ServiceName "Shop_Service" gives ProjectName "Shop_ServiceCore".
TEST(GeneratorModel, SettingsFromTheDocument) {
  ProgramFolder folder;
  const auto gen = folder.generator(sampleModel());
  EXPECT_EQ(gen->RealDatabaseName, "Shop DB");
  EXPECT_EQ(gen->DatabaseName, "Shop_DB");
  EXPECT_EQ(gen->ServerType, 2);
  EXPECT_EQ(gen->ServerTypeNumber(), 9);
  EXPECT_EQ(gen->UserID, "shopper");
  EXPECT_EQ(gen->ServerIP, "10.0.0.5");
  EXPECT_EQ(gen->ServiceName, "Shop_Service");
  EXPECT_EQ(gen->ProjectName, "Shop_ServiceCore");
  EXPECT_EQ(gen->DefaultServiceURL, "http://shop.example");
  EXPECT_EQ(gen->ServicePort, 8080);
  EXPECT_EQ(gen->ServiceNamespace, "shop");
  EXPECT_EQ(gen->CodeVersion, "2.1");
  EXPECT_EQ(gen->AuthorText, "Harnwick Quillmar");
  EXPECT_EQ(gen->SqlUserPassword, "pw-from-settings");
  EXPECT_EQ(gen->CopyrightText, "");
  EXPECT_EQ(gen->OutputFolder, "C:\\WebService1");
  EXPECT_EQ(gen->ExePath, folder.exe());
  EXPECT_EQ(gen->TypeMapFile, folder.dir() / "Data" / "Yvor_SQLTypes.txt");
  // The document's order: views, tables, structures; numbered anew.
  ASSERT_EQ(gen->Model.Tables.size(), 5u);  // sysdiagrams is not written
  // The sample's one view, fifth in the list, comes first after loading, and the structure "Rec"
  // comes last. With sysdiagrams left out, five objects remain and the last ObjID is 4.
  EXPECT_EQ(gen->Model.Tables[0].ObjName, "V_Sales");
  EXPECT_EQ(gen->Model.Tables[4].ObjName, "Rec");
  EXPECT_EQ(gen->Model.Tables[4].ObjID, 4);
}

TEST(GeneratorModel, NamingAndSelectionOnTheLoadedModel) {
  ProgramFolder folder;
  auto model = sampleModel();
  // Index 3 is tblOne in the sample list. Its place after loading is also 3, but for another
  // reason: V_Sales moves to the front and sysdiagrams drops out before it.
  model[3].ReadOnly = true;  // a read-only table is read back as a view
  const auto gen = folder.generator(model);
  // Document order: V_Sales, then the tables (tblOne now a view), then Rec.
  ASSERT_EQ(gen->Model.Tables.size(), 5u);
  // A reference, not a copy, so the checks after the naming calls see the changed names.
  const auto& loaded = gen->Model.Tables;
  EXPECT_EQ(loaded[3].ObjName, "tblOne");
  EXPECT_EQ(loaded[3].ObjType, 'V');
  EXPECT_EQ(loaded[3].ObjID, 3);
  gen->Model.SetSelected(3, false);
  EXPECT_FALSE(gen->Model.IsSelected(3));
  EXPECT_TRUE(gen->Model.IsSelected(1));
  // Capitals have to be set before the underscores go, because the underscores mark where words
  // start: my_table_name becomes my_Table_Name, then myTableName. ObjName keeps the database's
  // spelling throughout.
  gen->Model.CapitalizeAfterUnderscore();
  gen->Model.RemoveUnderscores();
  EXPECT_EQ(loaded[1].ObjName, "my_table_name");
  EXPECT_EQ(loaded[1].ObjClassName, "CmyTableName");
  EXPECT_EQ(loaded[1].ObjModuleName, "myTableName");
  EXPECT_EQ(loaded[0].ObjClassName, "CVSales");
}

TEST(GeneratorModel, BadSettingsFailTheConstruction) {
  ProgramFolder folder;
  auto values = ProgramFolder::defaultValues();
  // The port is text in the document and must be a whole number. "80a" begins with digits and is
  // still refused rather than read as 80.
  values.ServicePort = "80a";
  EXPECT_THROW(folder.generator(sampleModel(), values), schema::ConversionError);
  ProgramFolder::writeFile(folder.dir() / "bare.Xml",
                           "<?xml version=\"1.0\"?><VntlClient><SQLServer/></VntlClient>");
  EXPECT_THROW(TWebServiceCodeGen("", folder.exe(), nullptr, folder.dir() / "bare.Xml"), std::runtime_error);
  // The type map goes last because the folder is shared: the cases above expect their own errors
  // with the map still in place.
  std::filesystem::remove(folder.dir() / "Data" / "Yvor_SQLTypes.txt");
  EXPECT_THROW(folder.generator(sampleModel()), TemplateFileError);
}

// Replaced characters turn into one underscore apiece, so the length stays the same: " (" in the
// first name gives two underscores, and the 21 characters of the third give 21. Slash, apostrophe,
// plus, equals and tilde pass through unchanged, so the result need not be a valid identifier in
// C.
TEST(GeneratorModel, MakeIdentifier) {
  EXPECT_EQ(GeneratorModel::MakeIdentifier("My-DB.2010 (old)"), "My_DB_2010__old_");
  EXPECT_EQ(GeneratorModel::MakeIdentifier("ab/c'd"), "ab/c'd");
  EXPECT_EQ(GeneratorModel::MakeIdentifier(" .\":;}{[]!@$%^&*()`-#"), std::string(21, '_'));
  EXPECT_EQ(GeneratorModel::MakeIdentifier("a+b=c~d"), "a+b=c~d");
}

class Naming : public ::testing::Test {
 protected:
  void SetUp() override {
    // The generator is loaded with no objects and the list is assigned afterwards, which avoids
    // the document's reordering and its dropping of sysdiagrams. The loop then makes ObjID equal
    // to the index, which the selection tests rely on.
    gen = folder.generator({});
    gen->Model.Tables = sampleModel();
    for (std::size_t i = 0; i < gen->Model.Tables.size(); ++i)
      gen->Model.Tables[i].ObjID = static_cast<int>(i);
  }
  // Looks up by position in the list, not by ObjID. The two differ once a test changes an ObjID or
  // inserts an object.
  const schema::TableView_record& at(int i) const { return gen->Model.Tables[static_cast<std::size_t>(i)]; }

  ProgramFolder folder;
  std::unique_ptr<TWebServiceCodeGen> gen;
};

TEST_F(Naming, CapitalizeAndRemoveUnderscores) {
  gen->Model.CapitalizeAfterUnderscore();
  EXPECT_EQ(at(0).ObjClassName, "Cmy_Table_Name");
  EXPECT_EQ(at(0).ObjModuleName, "my_Table_Name");
  gen->Model.RemoveUnderscores();
  EXPECT_EQ(at(0).ObjClassName, "CmyTableName");
  EXPECT_EQ(at(0).ObjModuleName, "myTableName");
  // The wizard's "Capitalize and Remove _".
  gen->Model.ResetNames();
  // The full sequence for my_table_name: the first capital gives My_table_name, the next step
  // My_Table_Name, and the last MyTableName. V_Sales passes through v_sales and ends as VSales.
  // Lowercasing after the capitals would undo them.
  gen->Model.LowercaseNames();
  gen->Model.CapitalizeFirstLetter();
  gen->Model.CapitalizeAfterUnderscore();
  gen->Model.RemoveUnderscores();
  EXPECT_EQ(at(0).ObjClassName, "CMyTableName");
  EXPECT_EQ(at(4).ObjModuleName, "VSales");
}

TEST_F(Naming, CaseChangesKeepTheLeadingC) {
  gen->Model.UppercaseNames();
  EXPECT_EQ(at(1).ObjClassName, "CORDERS");
  EXPECT_EQ(at(1).ObjModuleName, "ORDERS");
  gen->Model.LowercaseNames();
  EXPECT_EQ(at(1).ObjClassName, "Corders");
  // The bytes are UTF-8: C, e acute, t, e acute. Uppercasing turns only the t into T and must
  // leave both two-byte letters whole.
  gen->Model.Tables[1].ObjClassName = "C\xc3\xa9t\xc3\xa9";
  gen->Model.UppercaseNames();
  EXPECT_EQ(at(1).ObjClassName, "C\xc3\xa9T\xc3\xa9");  // only ASCII letters change
}

TEST_F(Naming, RemoveAndReplaceIgnoreCase) {
  // CTblTwo and xTBLy put the removed text right after the leading C and in the middle of a name,
  // in other letter cases than the argument. Both the class name and the module name are searched.
  gen->Model.Tables[1].ObjClassName = "CTblTwo";
  gen->Model.Tables[1].ObjModuleName = "xTBLy";
  gen->Model.RemoveString("TBL");
  EXPECT_EQ(at(3).ObjClassName, "COne");
  EXPECT_EQ(at(3).ObjModuleName, "One");
  EXPECT_EQ(at(1).ObjClassName, "CTwo");
  EXPECT_EQ(at(1).ObjModuleName, "xy");
  gen->Model.ReplaceString("ONE", "First");
  EXPECT_EQ(at(3).ObjClassName, "CFirst");
  // An empty search text changes nothing, so CFirst stays as the replacement before left it.
  gen->Model.ReplaceString("", "z");
  EXPECT_EQ(at(3).ObjClassName, "CFirst");
}

TEST_F(Naming, SystemNamesAreNeverTouched) {
  gen->Model.UppercaseNames();
  gen->Model.RemoveString("s");
  gen->Model.ResetNames();
  EXPECT_EQ(at(2).ObjClassName, "Csysdiagrams");
  EXPECT_EQ(at(2).ObjModuleName, "sysdiagrams");
}

TEST_F(Naming, ResetNamesAndTheTailLimit) {
  // The limit counts the part after the leading C. Of the 300 letters 256 remain: the first
  // becomes Q and 255 q follow it. ResetNames builds the names from ObjName again, so the cut is
  // not lasting.
  gen->Model.Tables[0].ObjClassName = "C" + std::string(300, 'q');
  gen->Model.CapitalizeFirstLetter();
  EXPECT_EQ(at(0).ObjClassName, "CQ" + std::string(255, 'q'));
  gen->Model.ResetNames();
  EXPECT_EQ(at(0).ObjClassName, "Cmy_table_name");
  EXPECT_EQ(at(0).ObjModuleName, "my_table_name");
}

TEST_F(Naming, OnlyTheCountedObjectsAreWalked) {
  // The list now has seven objects while the types T, V and U count only six. The walk covers
  // indexes 0 to 5, so it reaches the blank object and stops before Rec, which has moved to index
  // 6.
  gen->Model.Tables.insert(gen->Model.Tables.begin(), table("blank", {}, '\0'));  // counted by no type
  gen->Model.UppercaseNames();
  EXPECT_EQ(at(0).ObjClassName, "CBLANK");
  EXPECT_EQ(at(6).ObjClassName, "CRec");  // the last object falls outside CountObjects()
}

TEST_F(Naming, SelectionByObjId) {
  EXPECT_TRUE(gen->Model.IsSelected(3));
  gen->Model.SetSelected(3, false);
  EXPECT_FALSE(gen->Model.IsSelected(3));
  EXPECT_FALSE(at(3).Selected);
  // An ObjID that no object carries reads as not selected and raises no error.
  EXPECT_FALSE(gen->Model.IsSelected(99));
  // Several objects with one ObjID: all are set, the last one answers.
  gen->Model.Tables[5].ObjID = 1;
  gen->Model.SetSelected(1, false);
  EXPECT_FALSE(at(1).Selected);
  EXPECT_FALSE(at(5).Selected);
  gen->Model.Tables[5].Selected = true;
  EXPECT_TRUE(gen->Model.IsSelected(1));
  gen->Model.Tables[1].Selected = true;
  gen->Model.Tables[5].Selected = false;
  EXPECT_FALSE(gen->Model.IsSelected(1));
  // Setting the flag on a loaded model leaves the type at 'T'. Only a trip through the document
  // turns a read-only table into a view.
  gen->Model.SetReadOnly(0, true);
  EXPECT_TRUE(at(0).ReadOnly);
  EXPECT_EQ(at(0).ObjType, 'T');
}

TEST_F(Naming, WholeListSelectionMatchesTheOneObjectCalls) {
  // Two objects share ObjID 1 (the last one answers IsSelected, both are set).
  gen->Model.Tables[5].ObjID = 1;
  gen->Model.Tables[1].Selected = false;
  gen->Model.Tables[5].Selected = true;
  const auto selection = gen->Model.SelectionById();
  // Moving the last object to ObjID 1 leaves 5 without an object, so both 5 and 99 test an absent
  // entry. A missing key has to mean the same as IsSelected giving false.
  for (const std::int32_t id : {0, 1, 2, 3, 4, 5, 99}) {
    const auto found = selection.find(id);
    EXPECT_EQ(found != selection.end() && found->second, gen->Model.IsSelected(id)) << "ObjID " << id;
  }
  EXPECT_FALSE(selection.contains(99));

  // A copy takes the changes one call at a time, while the original gets them in one call, so both
  // start from the same state. The rows cover the shared ObjID 1, an ObjID without an object (99)
  // and objects the rows do not name.
  codegen::GeneratorModel oneByOne = gen->Model;
  const std::vector<std::pair<std::int32_t, bool>> rows = {{1, false}, {3, false}, {99, true}, {0, true}};
  std::unordered_map<std::int32_t, bool> wanted;
  for (const auto& [id, selected] : rows) {
    oneByOne.SetSelected(id, selected);
    wanted[id] = selected;
  }
  gen->Model.SetSelection(wanted);
  for (std::size_t i = 0; i < oneByOne.Tables.size(); ++i)
    EXPECT_EQ(gen->Model.Tables[i].Selected, oneByOne.Tables[i].Selected) << "object " << i;
  EXPECT_FALSE(at(1).Selected);
  EXPECT_FALSE(at(5).Selected);
  EXPECT_FALSE(at(3).Selected);
}

TEST_F(Naming, CountsAndLookups) {
  // The four tables include sysdiagrams: the counts go by ObjType and do not leave out system
  // names.
  EXPECT_EQ(gen->Model.CountTables(), 4);
  EXPECT_EQ(gen->Model.CountViews(), 1);
  EXPECT_EQ(gen->Model.CountUserStructures(), 1);
  EXPECT_EQ(gen->Model.CountObjects(), 6);
  EXPECT_EQ(gen->SqlTypeCode("VARCHAR"), 12);
  EXPECT_EQ(gen->SqlTypeCode("DateTime"), 93);
  EXPECT_THROW(gen->SqlTypeCode("missing"), schema::ConversionError);
  // A member of an unsupported type gives either a comment line for the generated code or nothing
  // at all, depending on the last argument. The code -3 is the one the shipped type map gives
  // varbinary and bytea.
  EXPECT_EQ(gen->MemberName("Photo", -3, false), "// UNSUPPORTED Photo");
  EXPECT_EQ(gen->MemberName("Photo", -3, true), "");
  // Pairs of the document's server type and the number expected for it. The mapping is not one to
  // one, as 0 and 1 both give 3, and values outside the known types, such as -1 and 7, give 0.
  const std::pair<int, int> serverTypes[] = {{0, 3}, {1, 3}, {2, 9}, {3, 2}, {4, 6},
                                             {5, 1}, {6, 0}, {7, 0}, {-1, 0}};
  for (const auto& [type, client] : serverTypes) {
    gen->ServerType = type;
    EXPECT_EQ(gen->ServerTypeNumber(), client) << type;
  }
  schema::ArrayOfTables out;
  // No data module is set here, so GetTables has no structures to add and the answer equals the
  // model's own list.
  gen->Model.GetTables(out);
  EXPECT_EQ(out, gen->Model.Tables);
  EXPECT_EQ(gen->Model.GetObjName(1), "orders");
  EXPECT_EQ(gen->Model.GetObjClassName(1), "Corders");
  EXPECT_EQ(gen->Model.GetObjModuleName(1), "orders");
  EXPECT_EQ(gen->Model.ClassNameTail(1), "orders");
}

// The head of a structure's member grid file: five columns, the title row.
const std::string kMemberGridHead =
    "5,2\r\ncw 0,20\r\ncw 1,160\r\ncw 2,72\r\ncw 3,44\r\ncw 4,160\r\n"
    "1,0,Name\r\n2,0,Type\r\n3,0,Length\r\n4,0,Comment\r\n";

// What GetTables gives for the table "Orders" and the document structure
// "Rec", the reader finding the other structures in the folder's Data/UDS;
// the log is captured.
struct LoadedStructures {
  // The list GetTables hands back. It is kept apart from the model's own list, taken after the
  // call, because added structures must reach both.
  schema::ArrayOfTables out;
  schema::ArrayOfTables tables;
  std::string log;
};

// The folder of the structure files, made.
std::filesystem::path structureFolder(const ProgramFolder& folder) {
  const auto uds = folder.dir() / "Data" / "UDS";
  std::filesystem::create_directories(uds);
  return uds;
}

// The connection, reader and generator live only in this function, and the reader is declared
// before the generator that points to it, so it is destroyed after it. The results are copied out
// for that reason. Structure files must be written before the call.
LoadedStructures loadStructures(ProgramFolder& folder) {
  schema::MetadataConnection connection(folder.dir());
  schema::SchemaReader reader(connection);
  const auto gen =
      folder.generator({table("Orders", {field("ID", "int")}), table("Rec", {field("A", "int")}, 'U')});
  gen->Model.SetDataModule(&reader);
  // One table and no view, matching the document, where Orders is the only object that is not a
  // structure.
  reader.LastTableCount = 1;
  reader.LastViewCount = 0;

  LoadedStructures loaded;
  ::testing::internal::CaptureStdout();
  // A throw is caught and reported here, so the next line still ends the capture. GoogleTest
  // allows only one capture of standard output at a time, and one left open would break the next
  // test that starts its own.
  EXPECT_NO_THROW(gen->Model.GetTables(loaded.out));
  loaded.log = ::testing::internal::GetCapturedStdout();
  loaded.tables = gen->Model.Tables;
  return loaded;
}

TEST(GeneratorModel, StructuresAddedAfterLoading) {
  ProgramFolder folder;
  const auto uds = structureFolder(folder);
  ProgramFolder::writeFile(uds / "UDS.dat", "Rec\r\nNew Thing\r\n");
  // The first line gives five columns and three rows: the titles and two members. Cell lines read
  // column, row, text, so "1,2,When" names the second member. The type text "DatetTime" is spelled
  // the way the reader expects it and comes back as datetime.
  ProgramFolder::writeFile(uds / "New Thing.dat",
                           "5,3\r\ncw 0,20\r\ncw 1,160\r\ncw 2,72\r\ncw 3,44\r\ncw 4,160\r\n"
                           "1,0,Name\r\n2,0,Type\r\n3,0,Length\r\n4,0,Comment\r\n"
                           "1,1,Label\r\n2,1,String\r\n3,1,64\r\n1,2,When\r\n2,2,DatetTime\r\n3,2,0\r\n");
  const auto [out, tables, log] = loadStructures(folder);
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[1].ObjName, "Rec");
  EXPECT_EQ(out[1].ObjID, 1);
  EXPECT_TRUE(out[1].Selected);
  EXPECT_EQ(out[1].Fields.size(), 1u);  // kept from the document
  EXPECT_EQ(out[2].ObjName, "New Thing");
  EXPECT_EQ(out[2].ObjType, 'U');
  // Numbering goes on after the document's objects 0 and 1. The new structure starts unselected,
  // since the document never chose it.
  EXPECT_EQ(out[2].ObjID, 2);
  EXPECT_FALSE(out[2].Selected);
  EXPECT_EQ(out[2].ObjClassName, "CNew_Thing");
  EXPECT_EQ(out[2].ObjModuleName, "New_Thing");
  ASSERT_EQ(out[2].Fields.size(), 2u);
  EXPECT_EQ(out[2].Fields[1].FieldType, "datetime");
  EXPECT_EQ(tables, out);
  // The new structure has an ObjID of its own: choosing the first object
  // does not choose it too.
  GeneratorModel model;
  model.Tables = tables;
  model.SetSelected(2, true);
  model.SetSelected(0, false);
  EXPECT_TRUE(model.IsSelected(2));
  EXPECT_FALSE(model.IsSelected(0));
}

TEST(GeneratorModel, StructuresWithoutAReadableGridFileJoinWithoutMembers) {
  ProgramFolder folder;
  const auto uds = structureFolder(folder);
  // "Gone" has no grid file, "Broken" one whose Length cell is no number;
  // "Fine" after them is read as usual.
  ProgramFolder::writeFile(uds / "UDS.dat", "Rec\r\nGone\r\nBroken\r\nFine\r\n");
  ProgramFolder::writeFile(uds / "Broken.dat", kMemberGridHead + "1,1,B\r\n2,1,String\r\n3,1,many\r\n");
  ProgramFolder::writeFile(uds / "Fine.dat", kMemberGridHead + "1,1,F\r\n2,1,Integer\r\n3,1,4\r\n");
  const auto [out, tables, log] = loadStructures(folder);

  // Turns each object into one line of ObjID, type letter, name, class name and field count, so a
  // mismatch prints readably. "3 U Broken CBroken 0" shows that a bad Length costs the structure
  // its members but not its place or number.
  const auto describe = [](const schema::ArrayOfTables& model) {
    std::vector<std::string> objects;
    for (const auto& object : model) {
      objects.push_back(std::to_string(object.ObjID) + " " + object.ObjType + " " + object.ObjName + " " +
                        object.ObjClassName + " " + std::to_string(object.Fields.size()));
    }
    return objects;
  };
  const std::vector<std::string> expected = {"0 T Orders COrders 1", "1 U Rec CRec 1", "2 U Gone CGone 0",
                                             "3 U Broken CBroken 0", "4 U Fine CFine 1"};
  EXPECT_EQ(describe(out), expected);
  EXPECT_EQ(describe(tables), expected);
  EXPECT_EQ(tables, out);
  // The log names each structure and its file.
  EXPECT_EQ(log, "Structure \"Gone\": Cannot open file " + (uds / "Gone.dat").string() +
                     "\nStructure \"Broken\": member 1 \"B\" of " + (uds / "Broken.dat").string() +
                     ", Length: 'many' is not a valid integer value\n");
}

TEST(GeneratorModel, StructureFilesAreFoundInTheirFolderOnly) {
  ProgramFolder folder;
  const auto uds = structureFolder(folder);
  // "Shop" is stored as "shop.dat" (a file system that ignored letter case
  // wrote it); "../Secret" names a grid file outside the folder, which must
  // not be read.
  ProgramFolder::writeFile(uds / "UDS.dat", "Rec\r\nShop\r\n../Secret\r\n");
  ProgramFolder::writeFile(uds / "shop.dat", kMemberGridHead + "1,1,Item\r\n2,1,String\r\n3,1,30\r\n");
  // This file exists and is well formed, and "../Secret" taken from the UDS folder would lead to
  // it. An empty field list below therefore means the name was refused, not that the file was
  // missing.
  ProgramFolder::writeFile(folder.dir() / "Data" / "Secret.dat",
                           kMemberGridHead + "1,1,Leak\r\n2,1,Integer\r\n3,1,4\r\n");
  const schema::ArrayOfTables out = loadStructures(folder).out;

  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(out[2].ObjName, "Shop");
  EXPECT_EQ(out[2].Fields, (schema::ArrayOfFields{{"Item", "varchar", 30, false, false, ""}}));
  // The refused name still joins the list, just without members, like a structure whose grid file
  // cannot be read.
  EXPECT_EQ(out[3].ObjName, "../Secret");
  EXPECT_EQ(out[3].Fields, schema::ArrayOfFields{});
}

TEST(SqlTypeMap, TheShippedMapCoversTheSchemaSources) {
  SqlTypeMap map;
  // Reads the map from the source tree rather than the small one ProgramFolder sets up, so
  // removing or renumbering a line in the shipped data shows up here.
  map.LoadFromFile(std::filesystem::path(QUILLMAR_SOURCE_DIR) / "data" / "Data" / "Yvor_SQLTypes.txt");
  // Structure and data-source names, and the types of the test servers.
  const std::pair<const char*, int> names[] = {{"varchar", 12},
                                               {"int", 4},
                                               {"float", 6},
                                               {"datetime", 93},
                                               {"bit", -7},
                                               {"char", 1},
                                               {"uniqueidentifier", 1},
                                               {"character varying", 12},
                                               {"integer", 4},
                                               {"double precision", 8},
                                               {"timestamp without time zone", 93},
                                               {"boolean", -7},
                                               {"bytea", -3},
                                               {"numeric", 2},
                                               {"decimal", 3},
                                               {"VARCHAR2", 12},
                                               {"NUMBER", 2},
                                               {"TIMESTAMP(6)", 93},
                                               {"long varchar", -1},
                                               {"tinyint", -6},
                                               {"mediumint", 4},
                                               {"varbinary", -3},
                                               {"text", -1},
                                               {"nvarchar", -9}};
  // Names are looked up whole, blanks and brackets included: "TIMESTAMP(6)" and "long varchar"
  // need lines of their own in the map.
  for (const auto& [name, code] : names) EXPECT_EQ(map.Code(name), code) << name;
}

TEST(SqlTypeMap, FirstLineWinsAndNonNumbersFail) {
  SqlTypeMap map;
  // One text mixes the three line endings LF, CR and CR LF. Of the two lines for int the first
  // gives 4. A plus sign is accepted in "+7", while a trailing blank and the form "$1F" are not
  // numbers here.
  map.LoadFromText("Int=4\nint=5\rname with blank=12\r\nempty=\nx=+7\nbad=7 \nhex=$1F");
  EXPECT_EQ(map.Code("INT"), 4);
  EXPECT_EQ(map.Code("name with blank"), 12);
  EXPECT_EQ(map.Code("x"), 7);
  EXPECT_THROW(map.Code("empty"), schema::ConversionError);
  EXPECT_THROW(map.Code("bad"), schema::ConversionError);
  EXPECT_THROW(map.Code("hex"), schema::ConversionError);
  try {
    map.Code("missing");
    FAIL();
  } catch (const schema::ConversionError& error) {
    // A name that is not in the map is treated as one with an empty value, so the message quotes
    // an empty text and does not say which name was asked for.
    EXPECT_STREQ(error.what(), "'' is not a valid integer value");
  }
}

}  // namespace
}  // namespace quillmar::codegen
