// The rules by which names from the database are written into generated
// code: identifier form and whole-token identifiers per language, string
// literals of C, Java, C#, Pascal, VB.NET and REALbasic, SQL delimited
// identifiers, inert text. Each hostile name is checked against the exact
// text of every rule; the C, Java, C# and Pascal literals are also compiled
// by the real compilers (where installed) and must give back the name.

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
      // A name that holds a template marker: no literal may give it back
      // as one.
      {"{{__CPP_MEMBERS__}}", "____CPP_MEMBERS____", "\\173\\173__CPP_MEMBERS__\\175\\175",
       "\\u007B\\u007B__CPP_MEMBERS__\\u007D\\u007D", "[{{__CPP_MEMBERS__}}]", "`{{__CPP_MEMBERS__}}`",
       "\"{{__CPP_MEMBERS__}}\""},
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

// The names as the elements of an array initializer, one a line after the
// indent: the literal text of each between double quotes, then a comma.
std::string quotedNames(const std::string& indent, std::string (*literalText)(std::string_view)) {
  std::string lines;
  for (const HostileName& hostile : hostileNames())
    lines += indent + "\"" + literalText(hostile.name) + "\",\n";
  return lines;
}

// Every name, each followed by a NUL, as the program printed them.
std::string expectedOutput() {
  std::string out;
  for (const HostileName& hostile : hostileNames()) out.append(hostile.name).push_back('\0');
  return out;
}

// Every name as UTF-8 text: an invalid byte taken as its Latin-1 character.
std::string expectedUtf8Output() {
  std::string expected = expectedOutput();
  const std::string invalid =
      "bad\xff"
      "byte\x01";
  expected.replace(expected.find(invalid), invalid.size(),
                   "bad\xc3\xbf"
                   "byte\x01");
  return expected;
}

// Writes the program's source file and compiles it with the command.
void compileProgram(const std::filesystem::path& source, const std::string& program,
                    const std::string& compile) {
  writeFile(source, program);
  ASSERT_EQ(std::system(compile.c_str()), 0) << program;
}

// Runs the compiled program (the command writes the names to folder/out),
// compares what it printed and removes the folder.
void expectPrinted(const std::filesystem::path& folder, const std::string& run, const std::string& expected) {
  ASSERT_EQ(std::system(run.c_str()), 0) << run;
  EXPECT_EQ(readFile(folder / "out"), expected);
  std::filesystem::remove_all(folder);
}

TEST(CodeNames, CLiteralsCompileToTheNamesBytes) {
  const auto folder = scratchFolder("c");
  std::string program = "#include <stdio.h>\n#include <string.h>\nstatic const char* names[] = {\n";
  program += quotedNames("  ", CStringLiteralText);
  program +=
      "};\nint main(void) {\n  unsigned i;\n  for (i = 0; i < sizeof names / sizeof names[0]; ++i)\n"
      "    fwrite(names[i], 1, strlen(names[i]) + 1, stdout);\n  return 0;\n}\n";
  ASSERT_NO_FATAL_FAILURE(compileProgram(folder / "names.c", program,
                                         "cc -std=gnu89 -trigraphs -Werror -o '" +
                                             (folder / "names").string() + "' '" +
                                             (folder / "names.c").string() + "'"));
  expectPrinted(folder, "'" + (folder / "names").string() + "' > '" + (folder / "out").string() + "'",
                expectedOutput());
}

TEST(CodeNames, JavaLiteralsCompileToTheNamesCharacters) {
  const auto folder = scratchFolder("java");
  // The class prints each name in UTF-8 followed by a NUL; an invalid byte
  // of a name was taken as its Latin-1 character, which UTF-8 writes as two
  // bytes, so that name is compared in that form.
  std::string program = "public class Names {\n  static final String[] NAMES = {\n";
  program += quotedNames("    ", JavaStringLiteralText);
  program +=
      "  };\n  public static void main(String[] args) throws Exception {\n"
      "    java.io.OutputStream out = System.out;\n"
      "    for (String name : NAMES) { out.write(name.getBytes(\"UTF-8\")); out.write(0); }\n"
      "    out.flush();\n  }\n}\n";
  ASSERT_NO_FATAL_FAILURE(compileProgram(
      folder / "Names.java", program,
      "javac -encoding US-ASCII -d '" + folder.string() + "' '" + (folder / "Names.java").string() + "'"));
  expectPrinted(folder, "java -cp '" + folder.string() + "' Names > '" + (folder / "out").string() + "'",
                expectedUtf8Output());
}

// ---- whole-token identifiers ------------------------------------------------------

TEST(CodeNames, TokenIdentifiersAreValidTokensOfTheirLanguage) {
  struct Case {
    CodeLanguage language;
    const char* before;
    const char* identifier;
    const char* after;
    const char* expected;
  };
  using L = CodeLanguage;
  const Case cases[] = {
      // Plain identifiers stay, also inside a longer token.
      {L::C, "", "Orders", "", "Orders"},
      {L::Java, "get", "Orders", "Records", "Orders"},
      // Characters outside the identifier set become "_".
      {L::C, "", "order-lines", "_t", "order_lines"},
      {L::CSharp, "", "t\"+(puts(\"x\"))", "", "t___puts__x___"},
      // A leading digit: "N" in front where the name begins the token only.
      {L::C, "", "2010sales", "_t", "N2010sales"},
      {L::Pascal, "T", "2010sales", "", "2010sales"},
      {L::Java, "", "2010", "GetRecords", "N2010"},
      // VB.NET: nothing but underscores is no identifier; REALbasic begins
      // with a letter.
      {L::VisualBasic, "", "__", "", "N__"},
      {L::VisualBasic, "", "_x", "", "_x"},
      {L::RealBasic, "", "_x", "Rec", "N_x"},
      {L::C, "", "_x", "", "_x"},
      // Keywords, alone or made with the template's text, get "_" after the
      // name: letter case counts in C, C# and Java only.
      {L::C, "", "class", "", "class_"},
      {L::C, "", "Class", "", "Class"},
      {L::CSharp, "", "in", "t", "in_"},
      {L::CSharp, "", "objec", "t", "objec_"},
      {L::VisualBasic, "", "no", "t", "no_"},
      {L::VisualBasic, "", "CLASS", "", "CLASS_"},
      {L::Pascal, "T", "o", "", "o_"},
      {L::Pascal, "", "Begin", "", "Begin_"},
      {L::Java, "", "_", "", "__"},
      {L::Java, "", "var", "", "var_"},
      {L::RealBasic, "", "nil", "", "nil_"},
      {L::C, "", "2", "", "N2"},
      // An empty name stays empty whatever stands around it.
      {L::C, "get_", "", "_record", ""},
      {L::C, "", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.before) + "|" + c.identifier + "|" + c.after);
    EXPECT_EQ(TokenIdentifier(c.language, c.before, c.identifier, c.after), c.expected);
  }
  EXPECT_TRUE(IsKeyword(CodeLanguage::C, "xor_eq"));
  EXPECT_TRUE(IsKeyword(CodeLanguage::VisualBasic, "nothing"));
  EXPECT_FALSE(IsKeyword(CodeLanguage::Java, "Class"));
  EXPECT_FALSE(IsKeyword(CodeLanguage::Pascal, ""));
}

// ---- literals of the other languages and inert text -------------------------------

TEST(CodeNames, LiteralsOfEveryLanguageAndInertText) {
  struct Case {
    std::string name;
    std::string cSharp;
    std::string pascal;
    std::string visualBasic;
    std::string realBasic;
    std::string inert;
  };
  const Case cases[] = {
      {"t\"+(puts(\"INJECTED\")*0)?\"t\":\"", "t\\\"+(puts(\\\"INJECTED\\\")*0)?\\\"t\\\":\\\"",
       "t\"+(puts(\"INJECTED\")*0)?\"t\":\"", "t\"\"+(puts(\"\"INJECTED\"\")*0)?\"\"t\"\":\"\"",
       "t\"\"+(puts(\"\"INJECTED\"\")*0)?\"\"t\"\":\"\"", "t_+(puts(_INJECTED_)_0)__t_:_"},
      {"it's\r\nline\\", "it's\\u000D\\u000Aline\\\\", "it''s'#13#10'line\\",
       "it's\" & ChrW(13) & ChrW(10) & \"line\\", "it's\" + Chr(13) + Chr(10) + \"line\\", "it_s__line_"},
      {"\r'", "\\u000D'", "'#13'''", "\" & ChrW(13) & \"'", "\" + Chr(13) + \"'", "__"},
      {"end\x01", "end\\u0001", "end'#1'", "end\" & ChrW(1) & \"", "end\" + Chr(1) + \"", "end_"},
      {"say \xe2\x80\x9chi\xe2\x80\x9d", "say \\u201Chi\\u201D", "say \xe2\x80\x9chi\xe2\x80\x9d",
       "say \" & ChrW(8220) & \"hi\" & ChrW(8221) & \"", "say \" + Chr(8220) + \"hi\" + Chr(8221) + \"",
       "say ___hi___"},
      {"a<b&{{__X__}}", "a<b&{{__X__}}", "a<b&{{__X__}}", "a<b&{{__X__}}",
       "a\" + Chr(60) + \"b\" + Chr(38) + \"{{__X__}}", "a_b_____X____"},
      {"\xf0\x9f\x98\x80 \"\xff", "\\U0001F600 \\\"\\u00FF", "\xf0\x9f\x98\x80 \"\xff",
       "\" & ChrW(55357) & ChrW(56832) & \" \"\"\" & ChrW(255) & \"",
       "\" + Chr(128512) + \" \"\"\" + Chr(255) + \"", "____ __"},
      {"http://host:8080/a?b=c%20*/", "http://host:8080/a?b=c%20*/", "http://host:8080/a?b=c%20*/",
       "http://host:8080/a?b=c%20*/", "http://host:8080/a?b=c%20*/", "http://host:8080/a_b=c_20_/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CSharpStringLiteralText(c.name), c.cSharp);
    EXPECT_EQ(PascalStringLiteralText(c.name), c.pascal);
    EXPECT_EQ(VisualBasicStringLiteralText(c.name), c.visualBasic);
    EXPECT_EQ(RealBasicStringLiteralText(c.name), c.realBasic);
    EXPECT_EQ(InertText(c.name), c.inert);
    EXPECT_EQ(StringLiteralText(CodeLanguage::CSharp, c.name), c.cSharp);
    EXPECT_EQ(StringLiteralText(CodeLanguage::RealBasic, c.name), c.realBasic);
  }
  for (const char* plain : {"a", "OrderID", "_x9", "Column_199"})
    for (const CodeLanguage language :
         {CodeLanguage::C, CodeLanguage::Pascal, CodeLanguage::CSharp, CodeLanguage::VisualBasic,
          CodeLanguage::Java, CodeLanguage::RealBasic})
      EXPECT_EQ(StringLiteralText(language, plain), plain);
}

bool hasProgram(const std::string& name) {
  return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

TEST(CodeNames, CSharpLiteralsCompileToTheNamesCharacters) {
  if (!hasProgram("mcs") || !hasProgram("mono"))
    GTEST_SKIP() << "no C# compiler and runtime (mono-mcs, mono)";
  const auto folder = scratchFolder("cs");
  std::string program = "public static class Names {\n  static readonly string[] NAMES = {\n";
  program += quotedNames("    ", CSharpStringLiteralText);
  program +=
      "  };\n  public static void Main() {\n"
      "    System.IO.Stream output = System.Console.OpenStandardOutput();\n"
      "    foreach (string name in NAMES) {\n"
      "      byte[] bytes = new System.Text.UTF8Encoding(false).GetBytes(name);\n"
      "      output.Write(bytes, 0, bytes.Length); output.WriteByte(0);\n    }\n"
      "    output.Flush();\n  }\n}\n";
  ASSERT_NO_FATAL_FAILURE(compileProgram(folder / "Names.cs", program,
                                         "mcs -warnaserror+ -out:'" + (folder / "Names.exe").string() +
                                             "' '" + (folder / "Names.cs").string() + "' >/dev/null"));
  expectPrinted(folder,
                "mono '" + (folder / "Names.exe").string() + "' > '" + (folder / "out").string() + "'",
                expectedUtf8Output());
}

TEST(CodeNames, PascalLiteralsCompileToTheNamesBytes) {
  if (!hasProgram("fpc")) GTEST_SKIP() << "no Pascal compiler (fpc, package fp-compiler)";
  const auto folder = scratchFolder("pas");
  std::string program = "program names;\n{$mode delphi}\nconst\n  NAMES: array[0.." +
                        std::to_string(hostileNames().size() - 1) + "] of RawByteString = (\n";
  for (std::size_t i = 0; i < hostileNames().size(); ++i)
    program += std::string(i ? ",\n" : "") + "    '" + PascalStringLiteralText(hostileNames()[i].name) + "'";
  program +=
      ");\nvar\n  i: Integer;\n  output: file;\n  nul: Byte;\nbegin\n  Assign(output, ParamStr(1));\n"
      "  Rewrite(output, 1);\n  nul := 0;\n  for i := Low(NAMES) to High(NAMES) do\n  begin\n"
      "    if Length(NAMES[i]) > 0 then BlockWrite(output, NAMES[i][1], Length(NAMES[i]));\n"
      "    BlockWrite(output, nul, 1);\n  end;\n  Close(output);\nend.\n";
  ASSERT_NO_FATAL_FAILURE(compileProgram(
      folder / "names.pas", program, "cd '" + folder.string() + "' && fpc -Mdelphi names.pas >/dev/null"));
  expectPrinted(folder, "'" + (folder / "names").string() + "' '" + (folder / "out").string() + "'",
                expectedOutput());
}

}  // namespace
}  // namespace quillmar::codegen
