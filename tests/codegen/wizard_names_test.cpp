// The wizard's rules that need no window: the illegal-name count and its
// message, the naming commands over a generator, and the texts that stand
// for rows, data sources and document files.
#include "codegen/wizard_names.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "../ini/temp_folder.h"
#include "codegen/web_service_code_gen.h"
#include "generator_fixture.h"
#include "schema/metadata_document.h"

namespace {

namespace codegen = quillmar::codegen;
namespace schema = quillmar::schema;
using quillmar::codegen::TWebServiceCodeGen;

// The count is of distinct illegal characters, not of their occurrences: "a.b$c" holds '.' and '$'
// and gives 2, while "##a##b##" holds six '#' and gives 1.
TEST(WizardNames, CountIllegalCharsCountsEachCharacterOnce) {
  struct Case {
    std::string name;
    int expected;
  };
  const std::vector<Case> cases = {
      {"", 0},          {"plain_name", 0}, {"minus-sign", 0},  // the minus is allowed
      {"tab\there", 0}, {"a..b", 1},                           // one character, however often
      {"a.b$c", 2},     {"$", 1},          {"\" .:;}{[]!@$%^&*()`#", 20},
      {"##a##b##", 1},  {"O'Brien", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(codegen::CountIllegalChars(c.name), c.expected) << c.name;
  // Each of the twenty alone, inside a name.
  ASSERT_EQ(codegen::kIllegalNameCharacters.size(), 20u);
  // The size check above fixes the set at twenty, and this loop shows that each member is counted
  // by itself, so one that CountIllegalChars missed is named in the failure output.
  for (const char illegal : codegen::kIllegalNameCharacters) {
    EXPECT_EQ(codegen::CountIllegalChars(std::string("ab") + illegal + "cd"), 1) << illegal;
    // Three copies and nothing else still count as one.
    EXPECT_EQ(codegen::CountIllegalChars(std::string(3, illegal)), 1) << illegal;
  }
}

// The message separates its lines with a bare carriage return, so the test splits it by hand and
// compares whole lines, including the two empty ones and the trailing spaces of the last.
TEST(WizardNames, IllegalNameMessageHasItsTenLines) {
  std::vector<std::string> lines;
  std::string line;
  for (const char c : codegen::kIllegalNameMessage) {
    if (c == '\r') {
      lines.push_back(line);
      line.clear();
    } else {
      // A line feed ends the test at once. Otherwise it would stay hidden at the start of the next
      // line.
      ASSERT_NE(c, '\n');
      line += c;
    }
  }
  // The last line has no carriage return after it, so the loop leaves it in the buffer. Without
  // this push only nine of the ten lines would be compared.
  lines.push_back(line);
  const std::vector<std::string> expected = {
      "The database you are trying to submit contains illegal character(s) in the name of one of the "
      "following",
      " - Database",
      " - Tables",
      " - Views",
      " - Column of table or view.",
      "",
      "The following characters are illegal:",
      " space . # \" : ; } { [ ] ! @ $ % ^ & * ( ) `'",
      "",
      "This application cannot process a database with any of these characters in the objects listed above. "
      "Please correct the problem and try again.   ",
  };
  EXPECT_EQ(lines, expected);
}

// A generator over a small model read from a metadata document.
class NamingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::filesystem::path data(QUILLMAR_SOURCE_DATA_DIR);
    std::filesystem::create_directories(folder.path() / "Data");
    // The types file is put in place before the generator is constructed, in a Data folder beside
    // the "vordex" path that the generator is given.
    std::filesystem::copy_file(data / "Data" / "Yvor_SQLTypes.txt",
                               folder.path() / "Data" / "Yvor_SQLTypes.txt");
    schema::ArrayOfTables model;
    // The names mix upper case, lower case and underscores so that the commands give different
    // results. The order here is not the model's order: the expected lists below start with
    // Ab_cD_ef.
    for (const auto& [name, type] : std::vector<std::pair<std::string, char>>{
             {"customer_ORDERS", 'T'}, {"Ab_cD_ef", 'V'}, {"point_xY", 'U'}})
      model.push_back(codegen::testing::table(name, {{"id", "int", 4, false, false, ""}}, type));
    schema::MetadataDocumentValues values;
    values.DatabaseName = "naming";
    values.ServicePort = "80";
    int illegal = 0;
    // The document must be on disk before the next statement, because the generator reads its
    // model from it.
    schema::WriteMetadataXml(folder.path() / "naming.Xml", values, model, illegal);
    generator = std::make_unique<TWebServiceCodeGen>("naming", folder.path() / "vordex", nullptr,
                                                     folder.path() / "naming.Xml");
    // A fatal failure in SetUp keeps the test body from running. It also guards the insert below,
    // which needs at least two tables for begin() + 2 to be a valid position.
    ASSERT_EQ(generator->Model.Tables.size(), 3u);
    // A system name stays in a model read from a database; no document
    // carries one.
    schema::TableView_record system;
    system.ObjName = "sysThing";
    system.ObjModuleName = "sysThing";
    system.ObjClassName = "CsysThing";
    system.ObjType = 'T';
    system.ObjID = 3;
    // Position 2 puts the system object between customer_ORDERS and point_xY. A command therefore
    // has to pass over it and still change the object that follows.
    generator->Model.Tables.insert(generator->Model.Tables.begin() + 2, system);
  }

  // "class/module" of every object, in model order.
  std::vector<std::string> names() const {
    // Class and module name are joined into one text so that a single comparison covers both names
    // and the order of the objects.
    std::vector<std::string> result;
    for (const auto& object : generator->Model.Tables)
      result.push_back(object.ObjClassName + "/" + object.ObjModuleName);
    return result;
  }

  // The folder is declared before the generator, so it is destroyed after it: members go in
  // reverse order of declaration, and the files outlast the object that was built from them.
  quillmar::testing::TempFolder folder;
  std::unique_ptr<TWebServiceCodeGen> generator;
};

// Every command leaves sysThing alone, and every class name is a capital C in front of the module
// name, even after LowercaseAll. The capitalizing commands differ in what they do to the other
// letters: CapitalizeAndRemoveUnderscores turns customer_ORDERS into CustomerOrders, lowering the
// rest of each part, while CapitalizeFirstLetter gives Customer_ORDERS and touches one letter
// only.
TEST_F(NamingTest, EachCommandRunsItsOperations) {
  struct Case {
    codegen::NamingCommand command;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {codegen::NamingCommand::CapitalizeAndRemoveUnderscores,
       {"CAbCdEf/AbCdEf", "CCustomerOrders/CustomerOrders", "CsysThing/sysThing", "CPointXy/PointXy"}},
      {codegen::NamingCommand::UppercaseAll,
       {"CAB_CD_EF/AB_CD_EF", "CCUSTOMER_ORDERS/CUSTOMER_ORDERS", "CsysThing/sysThing",
        "CPOINT_XY/POINT_XY"}},
      {codegen::NamingCommand::LowercaseAll,
       {"Cab_cd_ef/ab_cd_ef", "Ccustomer_orders/customer_orders", "CsysThing/sysThing",
        "Cpoint_xy/point_xy"}},
      {codegen::NamingCommand::CapitalizeFirstLetter,
       {"CAb_cD_ef/Ab_cD_ef", "CCustomer_ORDERS/Customer_ORDERS", "CsysThing/sysThing",
        "CPoint_xY/Point_xY"}},
      {codegen::NamingCommand::CapitalizeAfterUnderscore,
       {"CAb_CD_Ef/Ab_CD_Ef", "Ccustomer_ORDERS/customer_ORDERS", "CsysThing/sysThing",
        "Cpoint_XY/point_XY"}},
      {codegen::NamingCommand::RemoveUnderscores,
       {"CAbcDef/AbcDef", "CcustomerORDERS/customerORDERS", "CsysThing/sysThing", "CpointxY/pointxY"}},
      {codegen::NamingCommand::ResetNames,
       {"CAb_cD_ef/Ab_cD_ef", "Ccustomer_ORDERS/customer_ORDERS", "CsysThing/sysThing",
        "Cpoint_xY/point_xY"}},
  };
  for (const Case& c : cases) {
    // Each case starts from the reset names. Otherwise a command would work on what the one before
    // it left, for example names whose underscores CapitalizeAndRemoveUnderscores has already
    // taken out.
    generator->Model.ResetNames();
    codegen::ApplyNaming(generator->Model, c.command);
    // The command is printed as a number because a scoped enumeration does not convert to one by
    // itself.
    EXPECT_EQ(names(), c.expected) << static_cast<int>(c.command);
  }
  // Reset brings back the names after any change.
  codegen::ApplyNaming(generator->Model, codegen::NamingCommand::UppercaseAll);
  // AB_CD_EF no longer tells which letters were small, so the reset cannot work from the changed
  // name and has to take Ab_cD_ef from somewhere else in the model.
  codegen::ApplyNaming(generator->Model, codegen::NamingCommand::ResetNames);
  EXPECT_EQ(names(), (std::vector<std::string>{"CAb_cD_ef/Ab_cD_ef", "Ccustomer_ORDERS/customer_ORDERS",
                                               "CsysThing/sysThing", "Cpoint_xY/point_xY"}));
}

// A leading "@" marks an entry whose name follows it: the mark is dropped and at most 128
// characters are kept, so "@" and 200 letters give 128. An "@" further inside is part of the name,
// and "@" alone gives an empty name.
TEST(WizardNames, AccessDataSourceName) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Sample", "Sample"},
      {"@Sample", "Sample"},
      {"@", ""},
      {"", ""},
      {"a@b", "a@b"},
      {"@" + std::string(200, 'x'), std::string(128, 'x')},
      {std::string(200, 'y'), std::string(200, 'y')},  // only an "@" entry is cut
  };
  for (const auto& [entry, expected] : cases)
    EXPECT_EQ(codegen::AccessDataSourceName(entry), expected) << entry;
}

// The whole caption must be decimal digits that fit an int. There is no partial result: "12x"
// gives nothing rather than 12.
TEST(WizardNames, ObjectIdOfCaption) {
  EXPECT_EQ(codegen::ObjectIdOfCaption("0"), 0);
  EXPECT_EQ(codegen::ObjectIdOfCaption("17"), 17);
  EXPECT_EQ(codegen::ObjectIdOfCaption("2147483647"), 2147483647);
  // Spaces, a plus sign and a hexadecimal prefix are refused, and so is 2147483648, one above the
  // largest 32-bit int.
  for (const char* bad : {"", "x", "12x", " 1", "1 ", "2147483648", "+1", "0x10"}) {
    EXPECT_EQ(codegen::ObjectIdOfCaption(bad), std::nullopt) << bad;
  }
}

TEST(WizardNames, DocumentPathStaysInsideItsFolder) {
  const std::filesystem::path folder = "/programs/vntlProjects";
  EXPECT_EQ(codegen::ProjectDocumentPath(folder, "shop"), folder / "shop.Xml");
  EXPECT_EQ(codegen::ProjectDocumentPath(folder, "my db$"), folder / "my db$.Xml");
  // The suffix is added to the name as it stands, so ".." becomes the ordinary file name "...Xml"
  // and does not lead to the parent folder.
  EXPECT_EQ(codegen::ProjectDocumentPath(folder, ".."), folder / "...Xml");
  // Both kinds of slash are refused, whatever the platform uses as separator. The last name needs
  // its explicit length of 3: without it the string would end at the zero byte and be the usable
  // name "a".
  for (const std::string& bad : {std::string(), std::string("../etc/passwd"), std::string("a/b"),
                                 std::string("a\\b"), std::string("a\0b", 3)}) {
    EXPECT_FALSE(codegen::UsableAsFileName(bad)) << bad;
    // The path function refuses the same names as UsableAsFileName, by throwing, so a caller that
    // skips the check still gets no path.
    EXPECT_THROW(codegen::ProjectDocumentPath(folder, bad), std::invalid_argument) << bad;
  }
}

}  // namespace
