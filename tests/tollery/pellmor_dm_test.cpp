/*
 * Exercises the reading of project documents and of the data type file from a temporary program
 * folder. Each test writes its input there, calls TPellmorDM and checks the result, including what
 * is left behind when the input cannot be read. Loading a model reports no error: a missing file
 * leaves the caller's array as it was, while an unreadable one empties it. Node texts and type
 * categories fall back to an empty text and to category 1 instead.
 */
#include <gtest/gtest.h>

#include "schema/metadata_document.h"
#include "tollery/pellmor_dm.h"
#include "tollery_fixture.h"

namespace quillmar::tollery {
namespace {

using testing::documentText;
using testing::fieldXml;
using testing::objectXml;
using testing::ProgramFolder;
using testing::writeProject;

// An array that already holds an entry, so that a test can tell "left alone" from "emptied"; an
// array that began empty would look the same in both cases.
schema::ArrayOfTables oneObject() {
  schema::ArrayOfTables model(1);
  model[0].ObjName = "left over";
  return model;
}

// Items sits inside a Group element and is still found, after Orders, with an ObjID equal to its
// index. The same document is then read by two readers that treat a length of -1 differently:
// LoadDataModel keeps it, and ReadDataModel turns it into 512 for this text column.
TEST(PellmorDataModel, ReadsObjectsAtAnyDepthAndKeepsNegativeLengths) {
  ProgramFolder folder;
  const std::string text = documentText(
      objectXml("Orders", fieldXml("id", "int") + fieldXml("memo", "text", "-1")) + "    <Group>\r\n" +
      objectXml("Items", fieldXml("name", "varchar", "40")) + "    </Group>\r\n");
  const auto path = writeProject(folder, "Shop", text);

  schema::ArrayOfTables tools;
  TPellmorDM::LoadDataModel(path, tools);
  // The checks below index the array, so a wrong count must end the test here.
  ASSERT_EQ(tools.size(), 2u);
  EXPECT_EQ(tools[0].ObjName, "Orders");
  EXPECT_EQ(tools[0].ObjClassName, "COrders");
  EXPECT_EQ(tools[1].ObjName, "Items");
  EXPECT_EQ(tools[1].ObjID, 1);
  EXPECT_TRUE(tools[1].Selected);
  ASSERT_EQ(tools[0].Fields.size(), 2u);
  EXPECT_EQ(tools[0].Fields[1].FieldName, "memo");
  EXPECT_EQ(tools[0].Fields[1].FieldLength, -1);

  // The generator's reader turns the same length into a buffer size.
  schema::ArrayOfTables generator;
  schema::ReadDataModel(path, generator, {});
  ASSERT_EQ(generator.size(), 2u);
  EXPECT_EQ(generator[0].Fields[1].FieldLength, 512);
}

TEST(PellmorDataModel, MissingFileLeavesTheArrayAlone) {
  ProgramFolder folder;
  schema::ArrayOfTables model = oneObject();
  TPellmorDM::LoadDataModel(folder.dir() / "vntlProjects" / "absent.xml", model);
  ASSERT_EQ(model.size(), 1u);
  EXPECT_EQ(model[0].ObjName, "left over");
}

// Something does exist at this path, so it counts as an unreadable document and not as a missing
// one: the array is emptied, unlike in the test above.
TEST(PellmorDataModel, AFolderOfTheDocumentsNameIsUnreadable) {
  ProgramFolder folder;
  const std::filesystem::path path = folder.dir() / "vntlProjects" / "Folder.xml";
  std::filesystem::create_directories(path);
  schema::ArrayOfTables model = oneObject();
  TPellmorDM::LoadDataModel(path, model);
  EXPECT_TRUE(model.empty());
}

// Each text has a single defect and is otherwise sound, so the case shows that this defect alone
// rejects the document. One bad attribute discards the whole model, not just its object, and "4x"
// is not accepted as 4.
TEST(PellmorDataModel, UnreadableDocumentsEmptyTheArray) {
  const std::string field = fieldXml("id", "int");
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"not well-formed", "<VntlClient><DataObj"},
      {"DataObj without ObjType",
       documentText("    <DataObj ObjName=\"a\" ReadOnly=\"0\">\r\n" + field + "    </DataObj>\r\n")},
      {"empty ObjType", documentText(objectXml("a", field, ""))},
      {"ReadOnly not a boolean",
       documentText("    <DataObj ObjType=\"T\" ObjName=\"a\" ReadOnly=\"yes\">\r\n" + field +
                    "    </DataObj>\r\n")},
      {"ReadOnly missing",
       documentText("    <DataObj ObjType=\"T\" ObjName=\"a\">\r\n" + field + "    </DataObj>\r\n")},
      {"FieldLength empty", documentText(objectXml("a", fieldXml("id", "int", "")))},
      {"FieldLength not an integer", documentText(objectXml("a", fieldXml("id", "int", "4x")))},
  };
  for (const auto& c : cases) {
    ProgramFolder folder;
    const auto path = writeProject(folder, "Bad", c.text);
    schema::ArrayOfTables model = oneObject();
    TPellmorDM::LoadDataModel(path, model);
    EXPECT_TRUE(model.empty()) << c.what;
  }
}

// The same text goes into ReadOnly, FieldPrimaryKey and FieldIdentity, so all three must follow
// one rule: words match in any letter case, and numbers other than 0, such as -1 and 2, are true.
// The document says ObjType "T" throughout; a true ReadOnly overrides it with 'V'.
TEST(PellmorDataModel, BooleansInWordsAndNumbers) {
  const struct {
    const char* text;
    bool value;
  } cases[] = {{"True", true},   {"tRUE", true},   {"-1", true}, {"2", true},
               {"False", false}, {"FALSE", false}, {"0", false}};
  for (const auto& c : cases) {
    ProgramFolder folder;
    const std::string objects = "    <DataObj ObjType=\"T\" ObjName=\"a\" ReadOnly=\"" + std::string(c.text) +
                                "\">\r\n      <FieldObj FieldName=\"id\" FieldType=\"int\" FieldLength=\"4\" "
                                "FieldPrimaryKey=\"" +
                                c.text + "\" FieldIdentity=\"" + c.text + "\"/>\r\n    </DataObj>\r\n";
    const auto path = writeProject(folder, "Flags", documentText(objects));
    schema::ArrayOfTables model;
    TPellmorDM::LoadDataModel(path, model);
    ASSERT_EQ(model.size(), 1u) << c.text;
    EXPECT_EQ(model[0].ReadOnly, c.value) << c.text;
    // A read-only object is a view.
    EXPECT_EQ(model[0].ObjType, c.value ? 'V' : 'T') << c.text;
    ASSERT_EQ(model[0].Fields.size(), 1u);
    EXPECT_EQ(model[0].Fields[0].FieldPrimaryKey, c.value) << c.text;
    EXPECT_EQ(model[0].Fields[0].FieldIdentity, c.value) << c.text;
  }
}

// The Name inside A wins over the one directly below Root because its start tag comes earlier,
// whatever the depth. An empty element, an absent one and an unreadable document all give an empty
// text, so a caller cannot tell them apart.
TEST(PellmorNodeText, FirstElementDepthFirstInDocumentOrder) {
  ProgramFolder folder;
  const auto path = writeProject(folder, "Nodes",
                                 "<Root><A><Name>deep first</Name></A><Name>second</Name>"
                                 "<Service>a &amp; b</Service><Empty/></Root>");
  EXPECT_EQ(TPellmorDM::ReadNodeText(path, "Name"), "deep first");
  EXPECT_EQ(TPellmorDM::ReadNodeText(path, "Service"), "a & b");
  EXPECT_EQ(TPellmorDM::ReadNodeText(path, "Empty"), "");
  EXPECT_EQ(TPellmorDM::ReadNodeText(path, "name"), "");  // names match in their exact case
  EXPECT_EQ(TPellmorDM::ReadNodeText(path, "Absent"), "");

  // Root is never closed. The Name element itself is complete, yet its text is not returned,
  // because the document as a whole is not well-formed.
  const auto broken = writeProject(folder, "Broken", "<Root><Name>text</Name>");
  EXPECT_EQ(TPellmorDM::ReadNodeText(broken, "Name"), "");
  EXPECT_EQ(TPellmorDM::ReadNodeText(folder.dir() / "vntlProjects" / "absent.xml", "Name"), "");
  EXPECT_EQ(TPellmorDM::ReadNodeText(folder.dir(), "Name"), "");  // a folder
}

// The answers follow the order of the names asked for, one for each, with a repeated name answered
// again. An unreadable document still gives an empty text per name, so callers may index the
// result by position.
TEST(PellmorNodeText, SeveralNamesFromOneReading) {
  ProgramFolder folder;
  const auto path = writeProject(folder, "Nodes",
                                 "<Root><A><Name>deep first</Name></A><Name>second</Name>"
                                 "<Service>a &amp; b</Service><Empty/></Root>");
  EXPECT_EQ(TPellmorDM::ReadNodeTexts(path, {"Service", "Absent", "Name", "Empty", "name", "Name"}),
            (std::vector<std::string>{"a & b", "", "deep first", "", "", "deep first"}));
  const auto broken = writeProject(folder, "Broken", "<Root><Name>text</Name>");
  for (const auto& unreadable : {broken, folder.dir() / "vntlProjects" / "absent.xml", folder.dir()}) {
    EXPECT_EQ(TPellmorDM::ReadNodeTexts(unreadable, {"Name", "Root"}), (std::vector<std::string>{"", ""}))
        << unreadable;
  }
  EXPECT_TRUE(TPellmorDM::ReadNodeTexts(path, {}).empty());
}

// Only the section TLY_DT counts, so varchar is 1 and not the 9 of the section before it. Keys
// match in any letter case, and blanks around "=" are dropped. A value that is no number, or a
// missing key, gives 1. The result is cut to one byte: 300 - 256 = 44. A "$" marks hexadecimal, so
// $0A is 10.
TEST(PellmorTypeCategory, SectionValuesAsOneByte) {
  ProgramFolder folder;
  ProgramFolder::writeFile(folder.dir() / "Data" / "Tollery_DataTypes.ini",
                           "[Other]\r\nvarchar=9\r\n[TLY_DT]\r\nvarchar=1\r\nINT=3\r\ndatetime=11\r\n"
                           "smallint = 2\r\nbroken=three\r\nwide=300\r\nhex=$0A\r\n");
  const TPellmorDM dm(folder.dir());
  const struct {
    const char* type;
    int category;
  } cases[] = {{"varchar", 1}, {"int", 3},    {"Int", 3},   {"DateTime", 11}, {"smallint", 2},
               {"broken", 1},  {"absent", 1}, {"wide", 44}, {"hex", 10}};
  for (const auto& c : cases) EXPECT_EQ(dm.TypeCategory(c.type), c.category) << c.type;
}

// Without the file even datetime, which the previous test's file sets to 11, falls back to 1. The
// path is still known, built from the program folder.
TEST(PellmorTypeCategory, MissingFileReadsAsEmpty) {
  ProgramFolder folder;
  const TPellmorDM dm(folder.dir());
  EXPECT_EQ(dm.TypeCategory("datetime"), 1);
  EXPECT_EQ(dm.TypeFile.FileName(), folder.dir() / "Data" / "Tollery_DataTypes.ini");
}

}  // namespace
}  // namespace quillmar::tollery
