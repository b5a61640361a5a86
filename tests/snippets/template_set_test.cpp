// The shipped code and members templates of the snippet tool and its type
// categories: which templates exist, each template filled for one table of
// a fixture document against its golden file, hostile names and settings,
// and a category for every type name of the SQL type map.
//
// QUILLMAR_UPDATE_GOLDEN=1 rewrites the golden files from the current
// output (the tests still compare, so the run shows what changed).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "codegen/web_service_code_gen.h"
#include "ini/ini_file.h"
#include "snippet_support.h"

namespace {

namespace fs = std::filesystem;
using quillmar::codegen::TWebServiceCodeGen;
using namespace quillmar::snippets;

const fs::path kSource = QUILLMAR_SOURCE_DIR;
const fs::path kData = kSource / "data" / "Data";
const fs::path kTemplates = kData / "CodeTemplates";
const fs::path kFixtures = kSource / "tests" / "snippets" / "fixtures";
const fs::path kGolden = kSource / "tests" / "snippets" / "golden";
// The generator looks for Data/ beside the program file.
const fs::path kProgram = kSource / "data" / "vordex";

const std::vector<std::string> kOperations = {"GetRecords", "DelRecords", "InsertRecord", "UpdateRecord"};
const std::vector<std::string> kAllExtensions = {".CPP", ".PAS", ".CS", ".VB", ".JAVA", ".RB"};
// The desktop samples use the generated table class (C/C++) or its Delphi
// wrapper; the other languages are web-service clients only.
const std::vector<std::string> kDesktopExtensions = {".CPP", ".PAS"};

bool isDesktopLanguage(const std::string& extension) { return extension == ".CPP" || extension == ".PAS"; }

// Every template file name the program may ask for, and whether it ships.
struct TemplateName {
  std::string file;
  bool ships;
};

std::vector<TemplateName> allTemplateNames() {
  std::vector<TemplateName> names;
  for (const std::string prefix : {"TWS_", "TDT_"})
    for (const std::string& extension : kAllExtensions) {
      const bool ships = prefix == std::string("TWS_") || isDesktopLanguage(extension);
      for (const std::string& operation : kOperations)
        names.push_back({prefix + operation + extension, ships});
      names.push_back({prefix + "Members" + extension, ships});
    }
  return names;
}

// The index of the object of that name in the generator's model.
int objectIndex(const TWebServiceCodeGen& generator, const std::string& name) {
  for (std::size_t i = 0; i < generator.Model.Tables.size(); ++i)
    if (generator.Model.Tables[i].ObjName == name) return static_cast<int>(i);
  ADD_FAILURE() << "no object " << name;
  return -1;
}

// A members template as the snippet tool fills it before its member lines:
// "[VAR_NAME]" replaced by the variable.
std::string membersTemplateText(const fs::path& file, const std::string& variable) {
  std::string text = readFile(file);
  for (std::size_t at = text.find("[VAR_NAME]"); at != std::string::npos; at = text.find("[VAR_NAME]", at))
    text.replace(at, 10, variable), at += variable.size();
  return text;
}

// The template filled by the engine for the object; members templates with
// their variable set first.
std::string fillTemplate(TWebServiceCodeGen& generator, const std::string& file, int index) {
  if (file.find("Members") != std::string::npos)
    return generator.ProcessTemplateText(membersTemplateText(kTemplates / file, "rec"), index);
  return generator.ProcessTemplate(kTemplates / file, index);
}

TEST(SnippetTemplates, EveryShippedCombinationExistsAndNoOther) {
  for (const TemplateName& name : allTemplateNames()) {
    SCOPED_TRACE(name.file);
    EXPECT_EQ(fs::is_regular_file(kTemplates / name.file), name.ships);
  }
  std::size_t files = 0;
  for (const auto& entry : fs::directory_iterator(kTemplates)) files += entry.is_regular_file() ? 1 : 0;
  EXPECT_EQ(files, 24u + 6u + 8u + 2u);
}

TEST(SnippetTemplates, FilledTemplatesMatchTheirGoldenFiles) {
  TWebServiceCodeGen generator("", kProgram, nullptr, kFixtures / "snippet_orders.Xml");
  const int orders = objectIndex(generator, "Orders");
  ASSERT_EQ(orders, 1);
  for (const TemplateName& name : allTemplateNames()) {
    if (!name.ships) continue;
    SCOPED_TRACE(name.file);
    const std::string text = fillTemplate(generator, name.file, orders);
    const fs::path golden = kGolden / "filled" / (name.file + ".txt");
    if (updatingGolden()) writeFile(golden, text);
    ASSERT_TRUE(fs::is_regular_file(golden)) << golden;
    EXPECT_EQ(text, readFile(golden));
    // Only the members marker and the source-line tags are left for the
    // snippet tool; no other marker survives the fill.
    std::string rest = text;
    for (std::size_t at = rest.find("{{__TOLLERY_MEMBERS__}}"); at != std::string::npos;
         at = rest.find("{{__TOLLERY_MEMBERS__}}"))
      rest.erase(at, 23);
    EXPECT_EQ(rest.find("{{"), std::string::npos);
    EXPECT_EQ(rest.find("[VAR_NAME]"), std::string::npos);
  }
}

// Field names and every free-text setting of the hostile document try to
// break out of the generated code. The templates place field names only
// through the engine's identifier forms and no free-text setting at all, so
// each filled template equals the fill of the twin document whose field
// names are those identifier forms and whose settings are harmless.
TEST(SnippetTemplates, HostileNamesAndSettingsGiveTheTextOfTheirIdentifierForms) {
  TWebServiceCodeGen hostile("", kProgram, nullptr, kFixtures / "snippet_hostile.Xml");
  TWebServiceCodeGen plain("", kProgram, nullptr, kFixtures / "snippet_hostile_plain.Xml");
  ASSERT_NE(hostile.RealDatabaseName, plain.RealDatabaseName);
  ASSERT_NE(hostile.DefaultServiceURL, plain.DefaultServiceURL);
  ASSERT_NE(hostile.Model.Tables[1].Fields[1].FieldName, plain.Model.Tables[1].Fields[1].FieldName);
  for (const TemplateName& name : allTemplateNames()) {
    if (!name.ships) continue;
    SCOPED_TRACE(name.file);
    const std::string text = fillTemplate(hostile, name.file, 1);
    EXPECT_EQ(text, fillTemplate(plain, name.file, 1));
    EXPECT_EQ(text.find("pwned\""), std::string::npos);
    EXPECT_EQ(text.find("); evil("), std::string::npos);
    EXPECT_EQ(text.find("rm -rf"), std::string::npos);
    EXPECT_EQ(text.find("passwd"), std::string::npos);
  }
}

// The VB.NET and REALbasic samples of the tables of snippet_names.Xml, whose
// names try to break out of the code or make keywords with the templates'
// text: no compiler of these languages runs here, so each template filled
// for every table (one after the other) is checked against its golden file.
TEST(SnippetTemplates, NamedTablesInVisualBasicAndRealBasicMatchTheirGoldenFiles) {
  TWebServiceCodeGen generator("", kProgram, nullptr, kFixtures / "snippet_names.Xml");
  ASSERT_EQ(generator.Model.Tables.size(), 9u);
  for (const std::string extension : {".VB", ".RB"})
    for (const std::string operation :
         {"GetRecords", "DelRecords", "InsertRecord", "UpdateRecord", "Members"}) {
      const std::string file = "TWS_" + operation + extension;
      SCOPED_TRACE(file);
      std::string text;
      for (int index = 0; index < static_cast<int>(generator.Model.Tables.size()); ++index)
        text += "---- table " + std::to_string(index) + "\r\n" + fillTemplate(generator, file, index);
      const fs::path golden = kGolden / "names" / (file + ".txt");
      if (updatingGolden()) writeFile(golden, text);
      ASSERT_TRUE(fs::is_regular_file(golden)) << golden;
      EXPECT_EQ(text, readFile(golden));
      EXPECT_EQ(text.find("(puts("), std::string::npos);
      EXPECT_EQ(text.find("*/ it"), std::string::npos);
    }
}

TEST(SnippetTypeCategories, EveryTypeNameOfTheMapHasACategory) {
  const quillmar::ini::IniFile types(kData / "Tollery_DataTypes.ini");
  std::ifstream map(kData / "Yvor_SQLTypes.txt");
  std::size_t names = 0;
  for (std::string line; std::getline(map, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    const std::string name = line.substr(0, line.find('='));
    ++names;
    SCOPED_TRACE(name);
    EXPECT_TRUE(types.ValueExists("TLY_DT", name));
    const int category = types.ReadInteger("TLY_DT", name, -1);
    EXPECT_GE(category, 0);
    EXPECT_LE(category, 37);
  }
  EXPECT_GT(names, 150u);
  EXPECT_EQ(types.ReadSection("TLY_DT").size(), names);
}

TEST(SnippetTypeCategories, CategoriesOfTheMainTypes) {
  const quillmar::ini::IniFile types(kData / "Tollery_DataTypes.ini");
  struct Case {
    const char* type;
    int category;
  };
  const Case cases[] = {
      {"varchar", 1}, {"VARCHAR", 1},   {"smallint", 2},        {"int", 3},
      {"integer", 3}, {"float", 6},     {"double", 6},          {"date", 9},
      {"time", 10},   {"datetime", 11}, {"timestamp", 11},      {"bit", 5},
      {"boolean", 5}, {"bigint", 25},   {"money", 7},           {"decimal", 8},
      {"numeric", 8}, {"text", 16},     {"longtext", 16},       {"blob", 15},
      {"bytea", 13},  {"image", 17},    {"char", 23},           {"nvarchar", 24},
      {"uuid", 35},   {"\"char\"", 23}, {"unsigned bigint", 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    EXPECT_EQ(types.ReadInteger("TLY_DT", c.type, -1), c.category);
  }
}

}  // namespace
