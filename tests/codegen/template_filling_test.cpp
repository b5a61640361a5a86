// Template filling: marker lists, line forms, marker cases, values holding
// markers, failures, large inputs, and the fast replacement against the
// plain join-replace-split rule.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <random>

#include "codegen/pseudo_random.h"
#include "codegen/template_text.h"
#include "codegen/cpp_emitters.h"
#include "generator_fixture.h"
#include "schema/grid_file.h"

namespace quillmar::codegen {
namespace {

using testing::field;
using testing::ProgramFolder;
using testing::table;

// Fills templates through a loaded generator and compares the whole text that comes out, CR LF
// line ends included. The fixture holds two objects: Order_Items with five fields of different
// types, at index 0, and Nothing without fields, at index 1. Markers are replaced one after
// another in list order, which explains the checks on list positions and on values that hold
// markers. The last tests leave the generator out and call ReplaceMarkers directly, measured
// against plainReplace, a slow but simple form of the same rule.
class TemplateFilling : public ::testing::Test {
 protected:
  void SetUp() override {
    gen = folder.generator({
        table("Order_Items", {field("A", "int"), field("B", "varchar", 5), field("C", "float"),
                              field("D", "datetime"), field("E", "bit")}),
        table("Nothing", {}),
    });
  }

  std::string fill(const std::string& text, int index = 0) { return gen->ProcessTemplateText(text, index); }

  ProgramFolder folder;
  std::unique_ptr<TWebServiceCodeGen> gen;
};

// Positions are checked as well as counts, because a marker's place in the list decides whether it
// is still searched for inside the values of others. A marker added or moved changes these
// numbers.
TEST_F(TemplateFilling, MarkerLists) {
  ASSERT_EQ(gen->TablePlaceholders.Count(), 85u);
  EXPECT_EQ(gen->TablePlaceholders.Entries().front().marker, "{{__AUTHOR__}}");
  EXPECT_EQ(gen->TablePlaceholders.Entries()[49].marker, "{{__PROJECT_GUID1_}}");
  EXPECT_EQ(gen->TablePlaceholders.Entries()[50].marker, "{{__PROJECT_GUID2__}}");
  EXPECT_EQ(gen->TablePlaceholders.Entries().back().marker, "{{__CLASS_NAME_RB_WS__}}");
  ASSERT_EQ(gen->ProjectPlaceholders.Count(), 66u);
  EXPECT_EQ(gen->ProjectPlaceholders.Entries()[42].marker, "{{__PROJECT_GUID1_}}");
  EXPECT_EQ(gen->ProjectPlaceholders.Entries()[26].marker, "{{__MSVS_CLIENT_C#_OUTPUT_FOLDER__}}");
  ASSERT_EQ(gen->BlockPlaceholders.Count(), 22u);
  EXPECT_EQ(gen->BlockPlaceholders.Entries()[7].marker, "{{__WS_COPY_STRUCT_MEMBERS__}}");
}

TEST_F(TemplateFilling, SimpleValues) {
  const std::string out = fill(
      "{{__AUTHOR__}}|{{__VERSION__}}|{{__COPYRIGHT__}}|{{__CLASS_NAME__}}|{{__TABLE_NAME__}}|"
      "{{__RECORD_STRUCTURE_NAME__}}|{{__MODULE_NAME__}}|{{__LOWERCASE_TABLE_NAME__}}|{{__C_INTERFACE_CLASS_"
      "VAR__}}|"
      "{{__UPPERCASE_MODULE_NAME__}}|{{__SQL_SERVER_TYPE__}}|{{__SERVER_PWD__}}|{{__SERVER_UID__}}|"
      "{{__REAL_DATABASE_NAME__}}|{{__DATABASE_NAME__}}|{{__LOWERCASE_MODULE_NAME__}}|{{__DELPHI_CLASS_NAME__"
      "}}|"
      "{{__NAKED_CLASS_NAME__}}|{{__RECORD_DELPHI_NAME__}}|{{__PROJECT_NAME__}}|{{__UPPER_PROJECT_NAME__}}|"
      "{{__EXAMPLE_FILENAME__}}|{{__WS_NAMESPACE__}}|{{__WS_SERVICENAME__}}|{{__WS_URL__}}|{{__WS_STRUCT_"
      "NAME__}}|"
      "{{__WS_ARRAY_CLASSNAME__}}|{{__EXAMPLE_PROJECT_NAME__}}|{{__RB_CLASS_NAME__}}|{{__RB_TABLE_REC_NAME__}"
      "}|"
      "{{__RB_USER_STRUCTS_DEF__}}|{{__LOWERCASE_TABLE_NAME_DOTNET__}}|{{__CLASS_NAME_DOTNET__}}|"
      "{{__COMPUTER_NAME__}}|{{__SQL_USER_PASSWORD__}}|{{__WINDOWS_SERVICE_PATH__}}|"
      "{{__SQL_SERVER_TYPE_NUMERIC__}}|{{__TABLE_NAME_WS__}}|{{__JAVA_REC_NAME__}}|{{__JAVA_CLASS_NAME__}}|"
      "{{__WS_SERVICENAME_JAVA__}}|{{__CLASS_NAME_RB_WS__}}|{{__JAVA_TABLE_COLUMNS__}}");
  EXPECT_EQ(
      out,
      "Harnwick "
      "Quillmar|2.1||COrder_Items|Order_Items|order_items_t|Order_Items|order_items|class_Order_Items|"
      "ORDER_ITEMS|PQ7_ST_SQLServer|pw-from-settings|shopper|Shop DB|Shop_DB|order_items|TOrder_Items|"
      "Order_Items|TOrder_Items_Record|Shop_ServiceCore|SHOP_SERVICECORE|Order_ItemsExample.CPP|shop|"
      "Shop_Service|http://shop.example|order_items_t|COrder_ItemsArray|Order_ItemsExample|Order_Items|"
      "Order_ItemsRec||orderitems|OrderItems|10.0.0.5|pw-from-settings|C:\\WebService1\\Shop_"
      "ServiceCore\\Bin\\|"
      "9|Order-Items|OrderItems|OrderItems|Shop_Service|Order-Items|\"A\", \"B\", \"C\", \"D\", \"E\"\r\n");
}

TEST_F(TemplateFilling, EmitterMarkersCarryTheirEmitters) {
  // The value ends with its own line break; the template line adds one.
  EXPECT_EQ(
      fill("{{__DEFINE_STRUCTURE__}}"),
      cpp::BuildStructMembers(gen->Model.Tables.at(0), gen->TypeMap, false, gen->ServiceNamespace) + "\r\n");
  // The insert and update markers give the same binding text. Placing them side by side after an x
  // also checks values that start in the middle of a line and follow one another directly.
  EXPECT_EQ(fill("x{{__CONSTRUCT_INSERT_PARAM__}}{{__CONSTRUCT_UPDATE_PARAM__}}"),
            NormalizeLineBreaks("x" + cpp::BuildParamBinding(gen->Model.Tables.at(0), gen->TypeMap) +
                                cpp::BuildParamBinding(gen->Model.Tables.at(0), gen->TypeMap)));
  EXPECT_EQ(fill("{{__INCLUDE_DIRECTORIES2__}}"), cpp::BuildIncludeDirs("..\\") + "\r\n");
}

TEST_F(TemplateFilling, ColumnCountIsTheHighestIndex) {
  // Five fields have the indexes 0 to 4, so the marker gives 4, not 5. For an object without
  // fields the answer is -1 and not 0, which would mean one field.
  EXPECT_EQ(fill("{{__COL_COUNT__}}"), "4\r\n");
  EXPECT_EQ(fill("{{__COL_COUNT__}}", 1), "-1\r\n");
  EXPECT_EQ(gen->Model.GetLastFieldIndex(1), -1);
}

TEST_F(TemplateFilling, ServicePorts) {
  // The second port is derived from the first and lies two above it.
  EXPECT_EQ(fill("{{__WS_PORT__}} {{__WS_PORT_WCF__}}"), "8080 8082\r\n");
}

TEST_F(TemplateFilling, MarkerFormsAndLetterCase) {
  EXPECT_EQ(fill("{{__table_name__}} {{__Table_Name__}}"), "Order_Items Order_Items\r\n");
  EXPECT_EQ(fill("{{__PROJECT_GUID1_}}"), gen->ProjectGuid1 + "\r\n");
  // The markers for the first and third GUID end in one underscore, those for the second and
  // fourth in two. Templates must use exactly these spellings: the next check shows that the first
  // one written with two underscores is left in the text.
  EXPECT_EQ(fill("{{__PROJECT_GUID3_}}|{{__PROJECT_GUID2__}}|{{__PROJECT_GUID4__}}"),
            gen->ProjectGuid3 + "|" + gen->ProjectGuid2 + "|" + gen->ProjectGuid4 + "\r\n");
  EXPECT_EQ(fill("{{__PROJECT_GUID1__}}"), "{{__PROJECT_GUID1__}}\r\n");
  EXPECT_EQ(fill("{{__AXIS_ROOT__}} {{__JAVA_HOME__}}"), "{{__AXIS_ROOT__}} {{__JAVA_HOME__}}\r\n");
  // The text of a GUID has 36 characters with its hyphens, and a pair of braces around it makes
  // 38.
  EXPECT_EQ(gen->ProjectGuid1.size(), 38u);
  EXPECT_NE(gen->ProjectGuid1, gen->ProjectGuid2);
}

TEST_F(TemplateFilling, TableOnlyTags) {
  // Only the tags go, and the text between them stays. Unlike markers, the tags are matched with
  // their letter case, so the lowercase pair remains.
  EXPECT_EQ(fill("a<TABLE_ONLY>b {{__TABLE_NAME__}}</TABLE_ONLY>c\n<table_only>d</table_only>"),
            "ab Order_Itemsc\r\n<table_only>d</table_only>\r\n");
  // Removal makes a single pass. Taking out the inner tag joins the outer pieces into a new tag,
  // which is not searched for again.
  EXPECT_EQ(TWebServiceCodeGen::RemoveTableOnlyTags("<TABLE_<TABLE_ONLY>ONLY>"), "<TABLE_ONLY>");
}

TEST_F(TemplateFilling, LineForms) {
  EXPECT_EQ(fill("a\nb"), "a\r\nb\r\n");
  EXPECT_EQ(fill("a\rb\r"), "a\r\nb\r\n");
  // LF followed by CR counts as two line breaks, CR LF as one, so this text ends in an empty line.
  EXPECT_EQ(fill("a\r\n\r\nb\n\r"), "a\r\n\r\nb\r\n\r\n");
  // Text that does not end in a line break gets one, but an empty text stays empty.
  EXPECT_EQ(fill(""), "");
  // The length 42 is given because the string would otherwise end at the NUL while being built.
  // Filling stops there itself: the rest, with its second marker, is dropped and the line is
  // closed as usual.
  EXPECT_EQ(fill(std::string("a{{__TABLE_NAME__}}\0rest{{__TABLE_NAME__}}", 42)), "aOrder_Items\r\n");
}

TEST_F(TemplateFilling, ValuesHoldingMarkers) {
  // A later marker inside a value is replaced; an earlier one stays. (Only
  // the program's own texts can hold one: names lose their braces.)
  gen->AuthorText = "by {{__rb_user_structs_def__}}";
  gen->RbUserStructs = "T{{__AUTHOR__}}";
  // Traced: the author marker gives "by {{__rb_user_structs_def__}}", whose marker comes later in
  // the list and gives "T{{__AUTHOR__}}". The author marker's turn is over by then, so it stays in
  // the output.
  EXPECT_EQ(fill("{{__AUTHOR__}}"), "by T{{__AUTHOR__}}\r\n");
  // Line breaks inside values come out as CR LF.
  gen->AuthorText = "one\ntwo\rthree";
  EXPECT_EQ(fill("[{{__AUTHOR__}}]"), "[one\r\ntwo\r\nthree]\r\n");
  // A marker formed across a value's edge is found by the later markers.
  gen->AuthorText = "{{__TABLE";
  gen->Model.Tables[0].ObjName = "X";
  EXPECT_EQ(fill("{{__AUTHOR__}}_NAME__}}"), "X\r\n");
}

TEST_F(TemplateFilling, FileAndFailures) {
  const auto path = folder.dir() / "t.cpp";
  ProgramFolder::writeFile(path, "class {{__CLASS_NAME__}};");
  EXPECT_EQ(gen->ProcessTemplate(path, 0), "class COrder_Items;\r\n");
  EXPECT_THROW(gen->ProcessTemplate(folder.dir() / "missing.tpl", 0), TemplateFileError);
  // A folder or a pipe of a template's name is no template; reading the pipe
  // would wait for a writer.
  EXPECT_THROW(gen->ProcessTemplate(folder.dir(), 0), TemplateFileError);
  const auto pipe = folder.dir() / "pipe.tpl";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  EXPECT_THROW(gen->ProcessTemplate(pipe, 0), TemplateFileError);

  // A field whose type is missing from the map fails every fill, whatever
  // the template; a type mapped to a non-number as well.
  gen->Model.Tables[0].Fields[2].FieldType = "nosuchtype";
  // The template asks only for the class name, yet the fill fails, because values are worked out
  // from the fields before it matters which markers the text uses.
  EXPECT_THROW(gen->ProcessTemplate(path, 0), schema::ConversionError);
  EXPECT_THROW(fill("plain"), schema::ConversionError);
  gen->Model.Tables[0].Fields[2].FieldType = "broken";
  EXPECT_THROW(fill("plain"), schema::ConversionError);
  // The next fill recomputes everything.
  gen->Model.Tables[0].Fields[2].FieldType = "float";
  // A failed fill must leave nothing behind that spoils the next one: with the type put right,
  // both the count and the name come out as before.
  EXPECT_EQ(fill("{{__COL_COUNT__}}{{__TABLE_NAME__}}"), "4Order_Items\r\n");
}

TEST_F(TemplateFilling, CallbackRunsBeforeEachMarker) {
  int calls = 0;
  gen->ProcessMessages = [&calls] { ++calls; };
  fill("{{__TABLE_NAME__}}");
  // The count follows the table marker list with its 85 entries, not the one marker in the text,
  // so a caller can keep its window alive even when little is replaced.
  EXPECT_EQ(calls, 85);
}

TEST_F(TemplateFilling, EveryFillDrawsOneIdentifier) {
  // Read before the first fill, since the test replays the generator from this state. Any other
  // draw from the shared state in between would shift the expected identifiers.
  const std::uint32_t before = RandSeed();
  const std::string first = fill("{{__RB_OBJID__}}");
  const std::string second = fill("{{__DATETIME__}} no identifier here");
  const std::string third = fill("{{__RB_OBJID__}}");
  // The generator: state := state * 134775813 + 1, answer high 32 bits of state * 999.
  std::uint32_t state = before;
  const auto identifier = [&state] {
    std::string digits;
    // Draws range from 0 to 998 and are appended without leading zeros, so the number of draws
    // varies. For example 7, 45, 998 and 120 give the nine digits 745998120, and the identifier is
    // 1745998120. Surplus digits are cut off.
    while (digits.size() < 9) {
      state = state * 134775813u + 1u;
      digits += std::to_string((static_cast<std::uint64_t>(state) * 999u) >> 32);
    }
    return "1" + digits.substr(0, 9);
  };
  EXPECT_EQ(first, identifier() + "\r\n");
  // Skips the identifier of the second fill. That template has no marker for it, but the fill
  // draws it all the same.
  identifier();
  EXPECT_EQ(third, identifier() + "\r\n");
  EXPECT_EQ(first.size(), 12u);
  EXPECT_NE(second.find(" no identifier here"), std::string::npos);
}

TEST_F(TemplateFilling, TwoFillsDifferOnlyInDateTimeAndIdentifier) {
  std::string all;
  for (const auto& entry : gen->TablePlaceholders.Entries())
    if (entry.marker != "{{__DATETIME__}}" && entry.marker != "{{__RB_OBJID__}}") all += entry.marker + "\n";
  // Date, time and the drawn identifier are the only values allowed to change between fills. The
  // rest of the list goes into one template, so a new marker with a changing value makes this
  // fail.
  EXPECT_EQ(fill(all), fill(all));
}

TEST_F(TemplateFilling, ObjectsOfManyFieldsAndLongNames) {
  schema::ArrayOfFields many;
  for (int i = 0; i < 500; ++i) many.push_back(field("F" + std::to_string(i), i % 2 ? "int" : "varchar", 20));
  gen->Model.Tables.push_back(table("Wide", many));
  const int wide = static_cast<int>(gen->Model.Tables.size()) - 1;
  EXPECT_EQ(fill("{{__COL_COUNT__}}", wide), "499\r\n");
  const std::string structure = fill("{{__DEFINE_STRUCTURE__}}", wide);
  // The 500 members take a line each. The two further breaks belong to the lines around them and
  // include the one that ends the template line.
  EXPECT_EQ(std::count(structure.begin(), structure.end(), '\n'), 502);

  gen->Model.Tables.push_back(table("I", {field("ID", "int", 4, true), field("ID2", "int", 4, true)}));
  // With both fields flagged, no column is left to write, so each statement shrinks to a bare line
  // break.
  EXPECT_EQ(fill("[{{__CONSTRUCT_INSERT_STATEMENT__}}][{{__CONSTRUCT_UPDATE_STATEMENT__}}]", wide + 1),
            "[\r\n][\r\n]\r\n");

  // Taken only after the last push_back, which may move the list's storage and would leave an
  // earlier reference dangling.
  auto& longOne = gen->Model.Tables.front();
  longOne.ObjClassName = "C" + std::string(300, 'a') + "_b";
  gen->ServiceName = "svc" + std::string(200, 'x');
  // The class name keeps its C and 256 characters after it, so the "_b" at the end is lost. The
  // Java and REALbasic WS names stop at 128 characters. The Java service name comes to 129: a
  // capital S and 128 more.
  EXPECT_EQ(fill("{{__CLASS_NAME__}}"), "C" + std::string(256, 'a') + "\r\n");
  EXPECT_EQ(fill("{{__JAVA_CLASS_NAME__}}"), std::string(128, 'a') + "\r\n");
  EXPECT_EQ(fill("{{__CLASS_NAME_RB_WS__}}"), std::string(128, 'a') + "\r\n");
  EXPECT_EQ(fill("{{__WS_SERVICENAME_JAVA__}}"), "Svc" + std::string(126, 'x') + "\r\n");
}

TEST_F(TemplateFilling, FiveMegabytes) {
  std::string big;
  std::string expected;
  // Both texts grow line by line in step, so they always hold the same number of lines. The second
  // marker is in lowercase, which puts the search without regard to case under the same load.
  while (big.size() < 5 * 1024 * 1024) {
    big += "line {{__TABLE_NAME__}} and {{__col_count__}}\n";
    expected += "line Order_Items and 4\r\n";
  }
  EXPECT_EQ(fill(big), expected);
}

// The plain rule: per marker, join the lines, replace every occurrence
// without regard to case, split again.
std::string plainReplace(std::string text, const std::vector<MarkerValue>& markers) {
  text = NormalizeLineBreaks(text);
  // Lines are split again after every marker, not once at the end, so line breaks that a value
  // brings in are already CR LF when the next marker is searched for.
  for (const MarkerValue& m : markers) text = NormalizeLineBreaks(ReplaceAll(text, m.marker, m.value, true));
  return text;
}

TEST(ReplaceMarkers, AgreesWithThePlainRule) {
  // "{{__A__}}" and "{{__A_}}" differ by one underscore, which tests near matches. The pieces
  // below include halves of markers and single braces, so markers can also form where a value
  // meets the text around it.
  const std::vector<std::string> markers = {"{{__A__}}", "{{__BB__}}", "{{__A_}}", "{{__C__}}"};
  const std::vector<std::string> pieces = {
      "{{__A__}}", "{{__a__}}", "{{__BB__}}", "{{__A_}}", "{{__C__}}", "{{__", "__}}", "{", "_",
      "A",         "B",         "C",          "x",        "\r",        "\n",   "\r\n", "}", " "};
  // The fixed seed makes each run use the same 10000 cases, so a failing round can be repeated.
  std::mt19937 random(20261217);
  for (int round = 0; round < 10000; ++round) {
    const auto piecesOf = [&](int count) {
      std::string s;
      for (int i = 0; i < count; ++i) s += pieces[random() % pieces.size()];
      return s;
    };
    std::vector<std::string> values;
    for (std::size_t i = 0; i < markers.size(); ++i)
      values.push_back(piecesOf(static_cast<int>(random() % 5)));
    std::vector<MarkerValue> list;
    for (std::size_t i = 0; i < markers.size(); ++i) list.push_back({markers[i], values[i]});
    const std::string text = piecesOf(static_cast<int>(random() % 12));
    // ReplaceMarkers gets text whose line breaks are already normal, while plainReplace does that
    // step itself. ASSERT stops at the first difference and prints the text and the four values
    // needed to reproduce it.
    ASSERT_EQ(ReplaceMarkers(NormalizeLineBreaks(text), list, {}), plainReplace(text, list))
        << "round " << round << " text [" << text << "] values [" << values[0] << "|" << values[1] << "|"
        << values[2] << "|" << values[3] << "]";
  }
}

TEST(ReplaceMarkers, NulInsideAValueEndsTheText) {
  const std::string value("v\0w", 3);
  const std::vector<MarkerValue> list = {{"{{__A__}}", value}, {"{{__B__}}", "b"}};
  // The value is cut at its NUL, and so is everything after it: the w, the 2 and the whole second
  // line with its marker. The line that was cut still gets its CR LF. NUL is not among the random
  // pieces above, so it is checked here.
  EXPECT_EQ(ReplaceMarkers("1{{__A__}}2\r\n{{__B__}}\r\n", list, {}), "1v\r\n");
}

}  // namespace
}  // namespace quillmar::codegen
