// The rules by which names from the database are written into generated
// code: identifier form, C and Java string literals, SQL delimited
// identifiers. Each hostile name is checked against the exact text of every
// rule; the C and Java literals are also compiled by the real compilers and
// must give back the name's bytes.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "codegen/code_names.h"

namespace quillmar::codegen {
namespace {

struct HostileName {
  std::string name;
  std::string identifier;
  std::string cLiteral;
  std::string javaLiteral;
  std::string bracketed;   // SQL Server, Access
  std::string backticked;  // MySQL
  std::string quoted;      // standard
};

const std::vector<HostileName>& hostileNames() {
  static const std::vector<HostileName> names = {
      {"x\"; system(\"touch pwned\"); //", "x___system__touch_pwned______",
       "x\\\"; system(\\\"touch pwned\\\"); //", "x\\\"; system(\\\"touch pwned\\\"); //",
       "[x\"; system(\"touch pwned\"); //]", "`x\"; system(\"touch pwned\"); //`",
       "\"x\"\"; system(\"\"touch pwned\"\"); //\""},
      {"a\r\nsystem(\"x\");//", "a__system__x_____", "a\\015\\012system(\\\"x\\\");//",
       "a\\r\\nsystem(\\\"x\\\");//", "[a\r\nsystem(\"x\");//]", "`a\r\nsystem(\"x\");//`",
       "\"a\r\nsystem(\"\"x\"\");//\""},
      {"c */ int pwned; /* d", "c____int_pwned_____d", "c */ int pwned; /* d", "c */ int pwned; /* d",
       "[c */ int pwned; /* d]", "`c */ int pwned; /* d`", "\"c */ int pwned; /* d\""},
      {"back\\slash\\", "back_slash_", "back\\\\slash\\\\", "back\\\\slash\\\\", "[back\\slash\\]",
       "`back\\slash\\`", "\"back\\slash\\\""},
      {"q\?\?/x", "q___x", "q\\?\\?/x", "q\?\?/x", "[q\?\?/x]", "`q\?\?/x`", "\"q\?\?/x\""},
      {"x]y`z", "x_y_z", "x]y`z", "x]y`z", "[x]]y`z]", "`x]y``z`", "\"x]y`z\""},
      {"tab\there\x7f", "tab_here_", "tab\\011here\\177", "tab\\there\\177", "[tab\there\x7f]",
       "`tab\there\x7f`", "\"tab\there\x7f\""},
      {"gr\xc3\xb6\xc3\x9f"
       "e",
       "gr____e", "gr\\303\\266\\303\\237e", "gr\\u00F6\\u00DFe",
       "[gr\xc3\xb6\xc3\x9f"
       "e]",
       "`gr\xc3\xb6\xc3\x9f"
       "e`",
       "\"gr\xc3\xb6\xc3\x9f"
       "e\""},
      {"\\u0022 smile \xf0\x9f\x98\x80", "_u0022_smile_____", "\\\\u0022 smile \\360\\237\\230\\200",
       "\\\\u0022 smile \\uD83D\\uDE00", "[\\u0022 smile \xf0\x9f\x98\x80]",
       "`\\u0022 smile \xf0\x9f\x98\x80`", "\"\\u0022 smile \xf0\x9f\x98\x80\""},
      {"bad\xff"
       "byte\x01",
       "bad_byte_", "bad\\377byte\\001", "bad\\u00FFbyte\\001",
       "[bad\xff"
       "byte\x01]",
       "`bad\xff"
       "byte\x01`",
       "\"bad\xff"
       "byte\x01\""},
      {"2nd", "2nd", "2nd", "2nd", "[2nd]", "`2nd`", "\"2nd\""},
      {"", "", "", "", "[]", "``", "\"\""},
  };
  return names;
}

TEST(CodeNames, PlainIdentifiers) {
  for (const char* plain : {"a", "OrderID", "_x9", "Column_199"}) {
    EXPECT_TRUE(IsPlainIdentifier(plain)) << plain;
    EXPECT_EQ(IdentifierForm(plain), plain);
    EXPECT_EQ(CStringLiteralText(plain), plain);
    EXPECT_EQ(JavaStringLiteralText(plain), plain);
    for (int serverType = -1; serverType <= 7; ++serverType)
      EXPECT_EQ(SqlColumnName(plain, serverType), plain);
  }
  for (const HostileName& hostile : hostileNames())
    EXPECT_FALSE(IsPlainIdentifier(hostile.name)) << hostile.name;
}

TEST(CodeNames, EveryRuleOnHostileNames) {
  for (const HostileName& hostile : hostileNames()) {
    SCOPED_TRACE(hostile.name);
    EXPECT_EQ(IdentifierForm(hostile.name), hostile.identifier);
    EXPECT_EQ(CStringLiteralText(hostile.name), hostile.cLiteral);
    EXPECT_EQ(JavaStringLiteralText(hostile.name), hostile.javaLiteral);
    for (const int serverType : {0, 1, 5})
      EXPECT_EQ(SqlColumnName(hostile.name, serverType), hostile.bracketed);
    EXPECT_EQ(SqlColumnName(hostile.name, 2), hostile.backticked);
    for (const int serverType : {3, 4, 6, -1})
      EXPECT_EQ(SqlColumnName(hostile.name, serverType), hostile.quoted);
  }
}

// ---- the literals through the real compilers ------------------------------------

std::filesystem::path scratchFolder(const std::string& what) {
  const auto folder = std::filesystem::temp_directory_path() /
                      ("quillmar_code_names_" + what + "_" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

void writeFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every name, each followed by a NUL, as the program printed them.
std::string expectedOutput() {
  std::string out;
  for (const HostileName& hostile : hostileNames()) out.append(hostile.name).push_back('\0');
  return out;
}

TEST(CodeNames, CLiteralsCompileToTheNamesBytes) {
  const auto folder = scratchFolder("c");
  std::string program = "#include <stdio.h>\n#include <string.h>\nstatic const char* names[] = {\n";
  for (const HostileName& hostile : hostileNames())
    program += "  \"" + CStringLiteralText(hostile.name) + "\",\n";
  program +=
      "};\nint main(void) {\n  unsigned i;\n  for (i = 0; i < sizeof names / sizeof names[0]; ++i)\n"
      "    fwrite(names[i], 1, strlen(names[i]) + 1, stdout);\n  return 0;\n}\n";
  writeFile(folder / "names.c", program);
  const std::string compile = "cc -std=gnu89 -trigraphs -Werror -o '" + (folder / "names").string() + "' '" +
                              (folder / "names.c").string() + "'";
  ASSERT_EQ(std::system(compile.c_str()), 0) << program;
  ASSERT_EQ(
      std::system(("'" + (folder / "names").string() + "' > '" + (folder / "out").string() + "'").c_str()),
      0);
  EXPECT_EQ(readFile(folder / "out"), expectedOutput());
  std::filesystem::remove_all(folder);
}

TEST(CodeNames, JavaLiteralsCompileToTheNamesCharacters) {
  const auto folder = scratchFolder("java");
  // The class prints each name in UTF-8 followed by a NUL; an invalid byte
  // of a name was taken as its Latin-1 character, which UTF-8 writes as two
  // bytes, so that name is compared in that form.
  std::string program = "public class Names {\n  static final String[] NAMES = {\n";
  for (const HostileName& hostile : hostileNames())
    program += "    \"" + JavaStringLiteralText(hostile.name) + "\",\n";
  program +=
      "  };\n  public static void main(String[] args) throws Exception {\n"
      "    java.io.OutputStream out = System.out;\n"
      "    for (String name : NAMES) { out.write(name.getBytes(\"UTF-8\")); out.write(0); }\n"
      "    out.flush();\n  }\n}\n";
  writeFile(folder / "Names.java", program);
  ASSERT_EQ(std::system(("javac -encoding US-ASCII -d '" + folder.string() + "' '" +
                         (folder / "Names.java").string() + "'")
                            .c_str()),
            0)
      << program;
  ASSERT_EQ(
      std::system(("java -cp '" + folder.string() + "' Names > '" + (folder / "out").string() + "'").c_str()),
      0);
  std::string expected = expectedOutput();
  const std::string invalid =
      "bad\xff"
      "byte\x01";
  expected.replace(expected.find(invalid), invalid.size(),
                   "bad\xc3\xbf"
                   "byte\x01");
  EXPECT_EQ(readFile(folder / "out"), expected);
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace quillmar::codegen
