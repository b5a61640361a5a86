// Column and table names that try to break out of the generated code, run
// through the emitters of every language as free functions over a record and
// the type map (no program folder). Where a name lands in an identifier or a
// comment, the text must equal the text for the name's identifier form; where
// it lands in a string literal or SQL text, the exact escaped text is checked.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "codegen/code_names.h"
#include "codegen/cpp_emitters.h"
#include "codegen/delphi_emitters.h"
#include "codegen/gsoap_emitters.h"
#include "codegen/java_emitters.h"
#include "codegen/member_lists.h"
#include "codegen/realbasic_emitters.h"
#include "codegen/sql_type_map.h"
#include "generator_fixture.h"

namespace quillmar::codegen {
namespace {

using testing::field;

// Closes a double-quoted literal, ends the statement, adds a call and hides the rest of the line
// behind a line comment. It is 29 characters long, which the padding in the defines test counts
// on.
const char* const kInjection = "x\"; system(\"touch pwned\"); //";
// The line break ends a line comment or a #define, and the comment end closes a block comment. The
// opening mark at its tail would keep the emitter's own comment end matched. It is 31 characters
// long, with CR and LF counted apart.
const char* const kLineBreak = "q\r\n*/ system(\"touch pwned\"); /*";

SqlTypeMap typeMap() {
  SqlTypeMap map;
  map.LoadFromText(testing::kTestTypeMap);
  return map;
}

// A table with the hostile names in every field type class (one identity
// column, one unsupported column), named hostile itself.
schema::TableView_record hostileTable() {
  // Each name aims at a different syntax: quotes and comment ends at C and Java, the apostrophe
  // and braces at Pascal strings and comments, angle brackets and the ampersand at markup. The
  // blank in "First Name" is harmless text that still cannot stand in an identifier.
  return testing::table(
      "t<\"*/\r\n>", {field("id", "int", 4, true), field(kInjection, "varchar", 20), field(kLineBreak, "int"),
                      field("a&b<c>", "float"), field("when \"*/", "datetime"), field("ok'}{", "bit"),
                      field("blob\r\n//", "varbinary", 10), field("First Name", "varchar", 5)});
}

// The same table with every name in its identifier form.
schema::TableView_record identifierTable() {
  // Starts from a copy so that types, lengths, the identity flag and the column order stay equal.
  // Any difference in the emitted text then comes from the names alone.
  schema::TableView_record table = hostileTable();
  table.ObjName = IdentifierForm(table.ObjName);
  table.ObjClassName = IdentifierForm(table.ObjClassName);
  table.ObjModuleName = IdentifierForm(table.ObjModuleName);
  for (auto& f : table.Fields) f.FieldName = IdentifierForm(f.FieldName);
  return table;
}

using Emitter = std::function<std::string(const schema::TableView_record&)>;

struct NamedEmitter {
  const char* name;
  Emitter emit;
};

// The lambdas keep a reference to the map, so the caller's map must outlive the returned list. Add
// an emitter here only if it writes names solely as identifiers or in comments; those that write
// literals or SQL have exact-text tests below.
std::vector<NamedEmitter> identifierOnlyEmitters(const SqlTypeMap& map) {
  std::vector<NamedEmitter> emitters = {
      {"cpp struct", [&](const auto& t) { return cpp::BuildStructMembers(t, map, false, "ns1"); }},
      {"cpp gsoap struct", [&](const auto& t) { return cpp::BuildStructMembers(t, map, true, "ns1"); }},
      {"cpp fill record", [&](const auto& t) { return cpp::BuildFillGetRecord(t, map); }},
      {"cpp list members", [&](const auto& t) { return cpp::BuildListRecordMembers(t, map); }},
      {"cpp param binding", [&](const auto& t) { return cpp::BuildParamBinding(t, map); }},
      {"cpp col position", [&](const auto& t) { return cpp::BuildGetColPosition(t, map); }},
      {"cpp fill record set", [&](const auto& t) { return cpp::BuildFillGetRecordSet(t, map); }},
      {"cpp col name type", [&](const auto& t) { return cpp::BuildColNameTypeStruct(t, map); }},
      {"delphi record", [&](const auto& t) { return delphi::BuildDelphiRecord(t, map); }},
      {"delphi to c", [&](const auto& t) { return delphi::BuildDelphiToC(t, map); }},
      {"c to delphi", [&](const auto& t) { return delphi::BuildCToDelphi(t, map); }},
      {"delphi structure", [&](const auto& t) { return delphi::BuildDelphiStructure(t, map); }},
      {"gsoap copy", [&](const auto& t) { return gsoap::BuildWsCopyMembers(t, map, ""); }},
      {"gsoap copy 2", [&](const auto& t) { return gsoap::BuildWsCopyMembers2(t, map, "  "); }},
      {"realbasic struct", [&](const auto& t) { return realbasic::BuildRbStructMembers(t, map); }},
      {"realbasic to xml", [&](const auto& t) { return realbasic::BuildRbRecordToXml(t, map); }},
      {"realbasic fill",
       [&](const auto& t) { return realbasic::BuildRbFillRecordSet(t, map, t.ObjClassName.substr(1)); }},
  };
  // The language is captured by value because the loop variable is gone by the time the emitter
  // runs; the map is still taken by reference.
  for (const char language : {'+', 'c', 'C', 'V', 'D', 'd', 'J', 'R'})
    emitters.push_back(
        {"member list", [&map, language](const auto& t) { return BuildMemberList(t, map, language); }});
  return emitters;
}

TEST(HostileNames, IdentifiersAndCommentsTakeTheIdentifierForm) {
  const SqlTypeMap map = typeMap();
  const schema::TableView_record hostile = hostileTable();
  const schema::TableView_record plain = identifierTable();
  for (const NamedEmitter& emitter : identifierOnlyEmitters(map)) {
    SCOPED_TRACE(emitter.name);
    const std::string text = emitter.emit(hostile);
    // Equality alone would also hold if IdentifierForm returned names unchanged, since both tables
    // would then be the same. The searches that follow rule that out by looking for pieces of the
    // hostile names themselves.
    EXPECT_EQ(text, emitter.emit(plain));
    // Nothing of the hostile names survives: no quote from them, no comment
    // end, no line break inside a line.
    EXPECT_EQ(text.find("pwned\""), std::string::npos);
    EXPECT_EQ(text.find("*/"), std::string::npos);
    EXPECT_EQ(text.find("a&b"), std::string::npos);
    // The two loops check both directions: an LF needs a CR before it and a CR needs an LF after
    // it. The index tests come first so that a break at either end of the text fails instead of
    // reading outside it.
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1))
      EXPECT_TRUE(at > 0 && text[at - 1] == '\r') << "bare LF at " << at;
    for (std::size_t at = text.find('\r'); at != std::string::npos; at = text.find('\r', at + 1))
      EXPECT_TRUE(at + 1 < text.size() && text[at + 1] == '\n') << "bare CR at " << at;
  }
}

TEST(HostileNames, DefinesCarryTheNameInACLiteral) {
  schema::TableView_record table =
      testing::table("T", {field(kInjection, "varchar", 20), field(kLineBreak, "int")});
  // The macro name is padded to 48 columns: "T_" and the 29 characters of the first name make 31,
  // and the 31 of the second make 33. CR and LF become three-digit octal escapes, which cannot
  // swallow the character after them.
  EXPECT_EQ(cpp::BuildDefineFields(table),
            "\r\n"
            "  #define T_X___SYSTEM__TOUCH_PWNED______" +
                std::string(48 - 31, ' ') +
                "\"x\\\"; system(\\\"touch pwned\\\"); //\"\r\n"
                "  #define T_Q_____SYSTEM__TOUCH_PWNED______" +
                std::string(48 - 33, ' ') + "\"q\\015\\012*/ system(\\\"touch pwned\\\"); /*\"\r\n");
}

TEST(HostileNames, InsertAndUpdateDelimitTheNameInTheServerTypesQuoting) {
  const SqlTypeMap map = typeMap();
  // The identity column appears in neither statement, so numbering starts at :1 with plain, which
  // needs no quoting. The last name holds both a closing bracket and a backtick, to show that a
  // server type doubles only its own delimiter.
  const schema::TableView_record table =
      testing::table("T", {field("id", "int", 4, true), field("plain", "int"),
                           field(kInjection, "varchar", 20), field("x]`y", "bit")});
  struct Case {
    int serverType;
    std::string insert;
    std::string update;
  };
  // Two layers apply in order: SQL quoting, then C escaping. For type 3 a quote in the name is
  // first doubled and then each one gets a backslash; for types 2 and 1 it only gets the
  // backslash. The name x]`y becomes x]``y for type 2, x]]`y for type 1 and stays as it is for
  // type 3.
  const std::vector<Case> cases = {
      {2,
       "\r\nsql_stmt += \"plain, \";\r\n"
       "sql_stmt += \"`x\\\"; system(\\\"touch pwned\\\"); //`, \";\r\n"
       "sql_stmt += \"`x]``y`) values(:1, :2, :3)\";\r\n",
       "\r\nsql_stmt += \"plain=:1, \";\r\n"
       "sql_stmt += \"`x\\\"; system(\\\"touch pwned\\\"); //`=:2, \";\r\n"
       "sql_stmt += \"`x]``y`=:3 \";"},
      {3,
       "\r\nsql_stmt += \"plain, \";\r\n"
       "sql_stmt += \"\\\"x\\\"\\\"; system(\\\"\\\"touch pwned\\\"\\\"); //\\\", \";\r\n"
       "sql_stmt += \"\\\"x]`y\\\") values(:1, :2, :3)\";\r\n",
       "\r\nsql_stmt += \"plain=:1, \";\r\n"
       "sql_stmt += \"\\\"x\\\"\\\"; system(\\\"\\\"touch pwned\\\"\\\"); //\\\"=:2, \";\r\n"
       "sql_stmt += \"\\\"x]`y\\\"=:3 \";"},
      {1,
       "\r\nsql_stmt += \"plain, \";\r\n"
       "sql_stmt += \"[x\\\"; system(\\\"touch pwned\\\"); //], \";\r\n"
       "sql_stmt += \"[x]]`y]) values(:1, :2, :3)\";\r\n",
       "\r\nsql_stmt += \"plain=:1, \";\r\n"
       "sql_stmt += \"[x\\\"; system(\\\"touch pwned\\\"); //]=:2, \";\r\n"
       "sql_stmt += \"[x]]`y]=:3 \";"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.serverType);
    EXPECT_EQ(cpp::BuildInsertStatement(table, map, c.serverType), c.insert);
    EXPECT_EQ(cpp::BuildUpdateStatement(table, map, c.serverType), c.update);
  }
}

TEST(HostileNames, JavaColumnsAreJavaLiterals) {
  const schema::TableView_record table =
      testing::table("T", {field(kInjection, "varchar", 20), field("First Name", "int"),
                           field("a\\u0022", "bit"), field("blob", "varbinary")});
  // The first two names hold blanks and are put between double quotes
  // inside their literals.
  EXPECT_EQ(java::BuildJavaColumns(table, typeMap()),
            "\"\\\"x\\\"; system(\\\"touch pwned\\\"); //\\\"\", \"\\\"First Name\\\"\", \"a\\\\u0022\"");
  // 12 is the code of varchar in the test map, and the result starts with Sz. Punctuation and
  // blanks vanish, and each remaining word starts with a capital: x, system, touch, pwned.
  EXPECT_EQ(java::FieldPropertyName(kInjection, 12, false), "SzXSystemTouchPwned");
}

}  // namespace
}  // namespace quillmar::codegen
