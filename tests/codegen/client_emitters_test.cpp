// The Delphi, gSOAP, REALbasic, .NET and Java emitters against exact texts
// built from their rules.

#include <gtest/gtest.h>

#include "codegen/delphi_emitters.h"
#include "codegen/gsoap_emitters.h"
#include "codegen/java_emitters.h"
#include "codegen/member_lists.h"
#include "codegen/realbasic_emitters.h"
#include "generator_fixture.h"

namespace quillmar::codegen {
namespace {

using testing::field;
using testing::ProgramFolder;
using testing::table;

// The text followed by blanks up to width characters.
std::string upTo(std::string text, std::size_t width) {
  // A text already at or past the width comes back unchanged, never cut.
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

const std::string kDashes = "// " + std::string(80, '-');

// Gives each test a generator over four tables, reached by index: 0 is Abc, 1 Orders, 2 Copy, 3
// Empty. Tests append further tables at the end, so these indexes hold, and GoogleTest builds a
// new fixture object for each test.
class ClientEmitters : public ::testing::Test {
 protected:
  void SetUp() override {
    // Abc puts a string between two integers, which shows whether an emitter reorders members.
    // Orders mixes supported types with the unsupported varbinary Photo.
    gen = folder.generator({
        table("Abc", {field("A", "int"), field("B", "varchar", 20), field("C", "int")}),
        table("Orders",
              {field("Order_ID", "int", 4, true), field("Note", "varchar", 1), field("When", "datetime"),
               field("Photo", "varbinary", 10), field("Paid", "bit"), field("Total", "float")}),
        table("Copy", {field("ID", "int"), field("Name", "varchar", 10), field("Photo", "varbinary", 5),
                       field("When", "datetime")}),
        table("Empty", {}),
    });
  }

  // The generator's object at an index, as the template filling hands it
  // to the emitters.
  const schema::TableView_record& object(int index) const {
    return gen->Model.Tables.at(static_cast<std::size_t>(index));
  }

  // Declared before gen, which is made from it: members are destroyed in reverse order, so the
  // folder outlives the generator.
  ProgramFolder folder;
  std::unique_ptr<TWebServiceCodeGen> gen;
};

// B stands between A and C in the table, yet its copy comes after both assignments and a blank
// line.
TEST_F(ClientEmitters, DelphiToCListsStringCopiesLast) {
  EXPECT_EQ(delphi::BuildDelphiToC(object(0), gen->TypeMap),
            "\r\n"
            " " +
                upTo(" pC_DataRecord.i_A", 32) +
                ":=Delphi_DataRecord.i_A;\r\n"
                " " +
                upTo(" pC_DataRecord.i_C", 32) +
                ":=Delphi_DataRecord.i_C;\r\n"
                "\r\n"
                " " +
                upTo("StrPLCopy(pC_DataRecord.sz_B", 44) + upTo(", Delphi_DataRecord.str_B", 44) +
                ", 19);\r\n");
  // Without fields two line breaks remain: the opening one and the one that sets the string copies
  // apart.
  EXPECT_EQ(delphi::BuildDelphiToC(object(3), gen->TypeMap), "\r\n\r\n");
}

// The limit given to StrPLCopy leaves out the closing zero character, so size 20 gives 19. Size 1
// stays 1, since 1 - 1 would copy nothing; the matching structure member has room for two, Array
// [0..1].
TEST_F(ClientEmitters, DelphiStringMaxima) {
  EXPECT_EQ(delphi::DelphiToCMember("S", 12, 1),
            upTo("StrPLCopy(pC_DataRecord.sz_S", 44) + upTo(", Delphi_DataRecord.str_S", 44) + ", 1);");
  EXPECT_EQ(delphi::DelphiToCMember("S", 12, 20),
            upTo("StrPLCopy(pC_DataRecord.sz_S", 44) + upTo(", Delphi_DataRecord.str_S", 44) + ", 19);");
}

// Both directions put the whole copy, the valid flag included, inside a test of the source's flag,
// so the target date stays as it was unless that flag is 1.
TEST_F(ClientEmitters, DelphiDateIsCopiedOnlyWhenValid) {
  const std::string name = "When";
  std::string expected =
      " if Delphi_DataRecord.d_When.valid=1 then\r\n"
      "  begin\r\n"
      "   DecodeDateTime(Delphi_DataRecord.d_When.date_time, y, mo, d, h, m, s, ms);\r\n";
  // The variables follow the argument order of DecodeDateTime. The month needs mo because m holds
  // the minutes; ms is decoded too but has no tm_ part to go to.
  for (const auto& [part, variable] : {std::pair<std::string, std::string>{"year", "y"},
                                       {"mon", "mo"},
                                       {"mday", "d"},
                                       {"hour", "h"},
                                       {"min", "m"},
                                       {"sec", "s"}})
    expected += upTo("   pC_DataRecord.d_When.date_time.tm_" + part, 48) + ":=" + variable + ";\r\n";
  expected += upTo("   pC_DataRecord.d_When.valid", 48) + ":= Delphi_DataRecord.d_When.valid;\r\n  end;";
  EXPECT_EQ(delphi::DelphiToCMember(name, 93, 0), expected);

  // The with statement lets the tm_ names stand bare, and the columns are 44 wide, not 48.
  EXPECT_EQ(delphi::CToDelphiMember(name, 93, 0),
            "if pC_DataRecord.d_When.valid=1 then\r\n"
            "  begin\r\n"
            "   with pC_DataRecord.d_When.date_time do\r\n"
            "    dt__:=EncodeDateTime(tm_year, tm_mon, tm_mday, tm_hour,tm_min, tm_sec, ms);\r\n" +
                upTo("   Delphi_DataRecord.d_When.date_time", 44) + ":= dt__;\r\n" +
                upTo("   Delphi_DataRecord.d_When.valid", 44) +
                ":=pC_DataRecord.d_When.valid;\r\n"
                "  end;");
}

TEST_F(ClientEmitters, DelphiRecordStructureAndBackCopy) {
  EXPECT_EQ(delphi::BuildDelphiRecord(object(1), gen->TypeMap),
            "\r\n"
            "  " +
                upTo("i_Order_ID:", 36) +
                "Integer;\r\n"
                "  " +
                upTo("str_Note:", 36) +
                "String;\r\n"
                "  " +
                upTo("d_When:", 36) +
                "pq7_date_delphi;\r\n"
                "  " +
                upTo("b_Paid:", 36) +
                "Boolean;\r\n"
                "  " +
                upTo("f_Total:", 36) + "Single;\r\n");
  // Types begin in one column: name and colon are filled to 27 characters and a blank follows, so
  // i_Order_ID: takes 11 + 16 and f_Total: 8 + 19. The array type has no blank in front, hence 8 +
  // 20 for sz_Note:.
  EXPECT_EQ(delphi::BuildDelphiStructure(object(1), gen->TypeMap),
            "\r\n"
            "  i_Order_ID:" +
                std::string(16, ' ') +
                " Integer;\r\n"
                "  sz_Note:" +
                std::string(20, ' ') +
                "Array [0..1] of Char;\r\n"
                "  d_When:" +
                std::string(20, ' ') +
                " pq7_date_t;\r\n"
                "  b_Paid:" +
                std::string(20, ' ') +
                " Boolean;\r\n"
                "  f_Total:" +
                std::string(19, ' ') + " Single;\r\n");
  // Name and colon take 33 characters, past the 27 of the column, so just the one blank is left.
  EXPECT_EQ(delphi::DelphiStructMember(std::string(30, 'x'), 4, 0),
            "i_" + std::string(30, 'x') + ": Integer;");
  // Unlike the forward copy, this one keeps the table's order, and its strings go through Trim
  // without a length limit.
  const std::string back = delphi::BuildCToDelphi(object(0), gen->TypeMap);
  EXPECT_EQ(back,
            "\r\n"
            " " +
                upTo("Delphi_DataRecord.i_A", 36) +
                ":=pC_DataRecord.i_A;\r\n"
                " " +
                upTo("Delphi_DataRecord.str_B", 36) +
                ":=Trim(pC_DataRecord.sz_B);\r\n"
                " " +
                upTo("Delphi_DataRecord.i_C", 36) + ":=pC_DataRecord.i_C;\r\n");
}

// Assignments are filled to the longest length plus two, here 22: i_ID takes 4 + 18 and sz_Name 7
// + 15. The unsupported Photo counts for this width although it yields no line; the date call is
// not aligned.
TEST_F(ClientEmitters, GsoapCopiesAlignOnTheLongestMember) {
  // Longest member: "// UNSUPPORTED Photo", 20 characters.
  EXPECT_EQ(gsoap::BuildWsCopyMembers(object(2), gen->TypeMap,
                                      gen->BlockPlaceholders.Value("{{__WS_COPY_STRUCT_MEMBERS__}}")),
            "\r\n"
            "result->__ptr[j].i_ID" +
                std::string(18, ' ') +
                " = rec_ptr[j].i_ID;\r\n"
                "result->__ptr[j].sz_Name" +
                std::string(15, ' ') +
                " = rec_ptr[j].sz_Name;\r\n"
                "copy_dsx_date(result->__ptr[j].d_When, rec_ptr[j].d_When);\r\n");
  // In this direction the source string is a pointer that may be NULL, so the emitted line tests
  // it before strcpy and is not aligned.
  EXPECT_EQ(gsoap::BuildWsCopyMembers2(object(2), gen->TypeMap,
                                       gen->BlockPlaceholders.Value("{{__WS_COPY_STRUCT_MEMBERS2__}}")),
            "\r\n"
            "rec_ptr.i_ID" +
                std::string(18, ' ') +
                " = m_RecPtr->i_ID;\r\n"
                "if (m_RecPtr->sz_Name!=NULL) strcpy(rec_ptr.sz_Name, m_RecPtr->sz_Name);\r\n"
                "copy_ns_date(rec_ptr.d_When, m_RecPtr->d_When);\r\n");
  EXPECT_EQ(gsoap::IndentLines("a\r\nb\r\n", ""), "a\r\nb\r\n");
  // The indent goes after a line break that has more text behind it: the first line and the empty
  // end of the text get none.
  EXPECT_EQ(gsoap::IndentLines("a\r\nb\r\n", "  "), "a\r\n  b\r\n");
}

TEST_F(ClientEmitters, RealBasicStructureAndRequest) {
  // A string's length becomes part of its type, and float maps to Double where Delphi gets Single.
  EXPECT_EQ(realbasic::BuildRbStructMembers(object(1), gen->TypeMap),
            "\r\n"
            "  <SourceLine>i_Order_ID As  Integer</SourceLine>\r\n"
            "  <SourceLine>sz_Note As  String *1</SourceLine>\r\n"
            "  <SourceLine>d_When As  pq7_date_time</SourceLine>\r\n"
            "  <SourceLine>b_Paid As  Boolean</SourceLine>\r\n"
            "  <SourceLine>f_Total As  Double</SourceLine>\r\n");
  // The emitted code is itself stored as XML, so angle brackets inside its string literals are
  // written as entities. Underscores of the member name become hyphens in the element name but
  // stay in Rec.i_Order_ID. The leading + and the closing _ chain the lines into one expression.
  EXPECT_EQ(realbasic::RbRecordToXmlMember("Order_ID", 4),
            "<SourceLine>+Chr(13)+\"&lt;i-Order-ID&gt;\"+CStr(Rec.i_Order_ID)+\"&lt;/i-Order-ID&gt;\"_</"
            "SourceLine>");
  EXPECT_EQ(realbasic::RbRecordToXmlMember("Paid", -7),
            "<SourceLine>+Chr(13)+\"&lt;b-Paid&gt;\"+CStr(Rec.b_Paid)+\"&lt;/b-Paid&gt;\"_</SourceLine>");
  // The valid element is a constant 1, not read from the record. The block's last line ends with a
  // line break too, which the texts of the other members do not.
  std::string date =
      "<SourceLine>+Chr(13)+\"&lt;d-Due-At&gt;\"_</SourceLine>\r\n"
      "<SourceLine>+Chr(13)+\"&lt;valid&gt;1&lt;/valid&gt;\"_</SourceLine>\r\n"
      "<SourceLine>+Chr(13)+\"&lt;date-time&gt;\"_</SourceLine>\r\n";
  // Seconds come first and the year last, followed by tm-wday, tm-yday and tm-isdst as constant
  // zeros: the member order of C's struct tm.
  for (const std::string part : {"sec", "min", "hour", "mday", "mon", "year"})
    date += "<SourceLine>+Chr(13)+\"&lt;tm-" + part + "&gt;\"+CStr(Rec.d_Due_At.date_time.tm_" + part +
            ")+\"&lt;/tm-" + part + "&gt;\"_</SourceLine>\r\n";
  date +=
      "<SourceLine>+Chr(13)+\"&lt;tm-wday&gt;0&lt;/tm-wday&gt;\"_</SourceLine>\r\n"
      "<SourceLine>+Chr(13)+\"&lt;tm-yday&gt;0&lt;/tm-yday&gt;\"_</SourceLine>\r\n"
      "<SourceLine>+Chr(13)+\"&lt;tm-isdst&gt;0&lt;/tm-isdst&gt;\"_</SourceLine>\r\n"
      "<SourceLine>+Chr(13)+\"&lt;/date-time&gt;\"_</SourceLine>\r\n"
      "<SourceLine>+Chr(13)+\"&lt;/d-Due-At&gt;\"_</SourceLine>\r\n";
  EXPECT_EQ(realbasic::RbRecordToXmlMember("Due_At", 93), date);
  const std::string body = realbasic::BuildRbRecordToXml(object(1), gen->TypeMap);
  EXPECT_EQ(body.substr(0, 2), "\r\n");
  // The date block ends with its own line break; the builder adds another.
  EXPECT_NE(body.find("&lt;/d-When&gt;\"_</SourceLine>\r\n\r\n  <SourceLine>+Chr(13)+\"&lt;b-Paid"),
            std::string::npos);
}

TEST_F(ClientEmitters, NamesBecomeIdentifiersInEveryRealBasicLine) {
  // A name that is no identifier would break the REALbasic code, the XML
  // element of the request and, where the date lines insert it, the XML of
  // the project file: it is written in its identifier form everywhere.
  EXPECT_EQ(realbasic::RbRecordToXmlMember("A&B<", 12),
            "<SourceLine>+Chr(13)+\"&lt;sz-A-B-&gt;\"+Rec.sz_A_B_+\"&lt;/sz-A-B-&gt;\"_</SourceLine>");
  const std::string date = realbasic::RbRecordToXmlMember("A&B", 93);
  EXPECT_EQ(date.substr(0, date.find("\r\n")), "<SourceLine>+Chr(13)+\"&lt;d-A-B&gt;\"_</SourceLine>");
  EXPECT_NE(date.find("CStr(Rec.d_A_B.date_time.tm_sec)"), std::string::npos);
  EXPECT_EQ(date.find("A&B"), std::string::npos);
  // The replacement counts UTF-8 bytes, not characters: one for &, then three and two, which makes
  // the six underscores after A.
  EXPECT_EQ(realbasic::RbStructMember("A&\xe8\xa1\xa8\xc3\xa9", 12, 5),
            "<SourceLine>sz_A______ As  String *5</SourceLine>");
}

TEST_F(ClientEmitters, NamesOutsideWindows1252AreKeptAsTheyAre) {
  // "表" has no Windows-1252 byte; "é" has one and becomes its entity.
  EXPECT_EQ(realbasic::RbSourceLine("sz_A&\xe8\xa1\xa8\xc3\xa9 As  String *5"),
            "<SourceLine>sz_A&amp;\xe8\xa1\xa8&eacute; As  String *5</SourceLine>");
  // After the n come two underscores for the accented letter, the one already in the name and
  // three for the last character. The line break in the result comes from the filling, as the
  // template text has none.
  gen->Model.Tables.push_back(
      table("unicode_\xc3\x9cn\xc3\xaf_\xe8\xa1\xa8", {field("\xe8\xa1\xa8", "varchar", 5)}));
  // The fill does not stop at such a name either; the marker gives its
  // identifier form.
  EXPECT_EQ(
      gen->ProcessTemplateText("{{__NAKED_CLASS_NAME__}}", static_cast<int>(gen->Model.Tables.size()) - 1),
      "unicode___n______\r\n");
}

// The emitted parser works field by field, not record by record: a block queries the nodes of one
// member and writes node i into element i of the array. The Redim line sizes that array, so it has
// to stand before the first loop.
TEST_F(ClientEmitters, RealBasicParsing) {
  // Order_ID (position 0) carries the Redim line; the unsupported Photo gives no block.
  EXPECT_EQ(realbasic::RbFillMember("Orders", 0, "Order_ID", 4),
            "<SourceLine>" + kDashes +
                "</SourceLine>\r\n"
                "<SourceLine>// i_Order_ID</SourceLine>\r\n"
                "<SourceLine>" +
                kDashes +
                "</SourceLine>\r\n"
                "<SourceLine>xnl = sr.document.Xql(\"//item/i-Order-ID\")</SourceLine>\r\n"
                "<SourceLine>Redim OrdersRecArray(xnl.Length)</SourceLine>\r\n"
                "<SourceLine>for i=0 to xnl.Length-1</SourceLine>\r\n"
                "<SourceLine>  xn=  xnl.Item(i)</SourceLine>\r\n"
                "<SourceLine>  OrdersRecArray(i).i_Order_ID=val(xn.FirstChild.Value.Trim)</SourceLine>\r\n"
                "<SourceLine>next</SourceLine>");
  // An empty element has no child node, so the string form checks FirstChild for nil before it
  // reads Value.
  EXPECT_EQ(realbasic::RbFillMember("Orders", 1, "Note", 12),
            "<SourceLine>" + kDashes +
                "</SourceLine>\r\n"
                "<SourceLine>// sz_Note</SourceLine>\r\n"
                "<SourceLine>" +
                kDashes +
                "</SourceLine>\r\n"
                "<SourceLine>xnl = sr.document.Xql(\"//item/sz-Note\")</SourceLine>\r\n"
                "<SourceLine>for i=0 to xnl.Length-1</SourceLine>\r\n"
                "<SourceLine>  xn=  xnl.Item(i)</SourceLine>\r\n"
                "<SourceLine>  if xn.FirstChild=nil then</SourceLine>\r\n"
                "<SourceLine>   OrdersRecArray(i).sz_Note=\"\"</SourceLine>\r\n"
                "<SourceLine>  else</SourceLine>\r\n"
                "<SourceLine>   OrdersRecArray(i).sz_Note=xn.FirstChild.Value.Trim</SourceLine>\r\n"
                "<SourceLine>  end if</SourceLine>\r\n"
                "<SourceLine>next</SourceLine>");
  EXPECT_EQ(realbasic::RbFillMember("Orders", 4, "Paid", -7),
            "<SourceLine>" + kDashes +
                "</SourceLine>\r\n"
                "<SourceLine>// b_Paid</SourceLine>\r\n"
                "<SourceLine>" +
                kDashes +
                "</SourceLine>\r\n"
                "<SourceLine>xnl = sr.document.Xql(\"//item/b-Paid\")</SourceLine>\r\n"
                "<SourceLine>for i=0 to xnl.Length-1</SourceLine>\r\n"
                "<SourceLine>  xn=  xnl.Item(i)</SourceLine>\r\n"
                "<SourceLine>if xn.FirstChild.Value.Trim=\"true\" then</SourceLine>\r\n"
                "<SourceLine>  OrdersRecArray(i).b_Paid=true</SourceLine>\r\n"
                "<SourceLine>else</SourceLine>\r\n"
                "<SourceLine>  OrdersRecArray(i).b_Paid=false</SourceLine>\r\n"
                "<SourceLine>end</SourceLine>\r\n"
                "<SourceLine>next</SourceLine>");
  // A date takes seven loops under one heading, one for valid and six for the parts. No line break
  // separates them: the closing tag of one touches the opening tag of the next.
  std::string date =
      "<SourceLine>" + kDashes +
      "</SourceLine>\r\n"
      "<SourceLine>// d_When</SourceLine>\r\n"
      "<SourceLine>" +
      kDashes +
      "</SourceLine>\r\n"
      "<SourceLine>xnl = sr.document.Xql(\"//item/d-When/valid\")</SourceLine>\r\n"
      "<SourceLine>for i=0 to xnl.Length-1</SourceLine>\r\n"
      "<SourceLine>  xn=  xnl.Item(i)</SourceLine>\r\n"
      "<SourceLine>  if xn.FirstChild=nil then</SourceLine>\r\n"
      "<SourceLine>   OrdersRecArray(i).d_When.valid=0</SourceLine>\r\n"
      "<SourceLine>  else</SourceLine>\r\n"
      "<SourceLine>  OrdersRecArray(i).d_When.valid=val(xn.FirstChild.Value.Trim)</SourceLine>\r\n"
      "<SourceLine>  end if</SourceLine>\r\n"
      "<SourceLine>next</SourceLine>";
  // The year comes first here, while the request starts with the seconds; the parser finds a part
  // by its path, so the orders need not agree.
  for (const std::string part : {"year", "mon", "mday", "hour", "min", "sec"})
    date += "<SourceLine>xnl = sr.document.Xql(\"//item/d-When/date-time/tm-" + part +
            "\")</SourceLine>\r\n"
            "<SourceLine>for i=0 to xnl.Length-1</SourceLine>\r\n"
            "<SourceLine>  xn=  xnl.Item(i)</SourceLine>\r\n"
            "<SourceLine>  if xn.FirstChild=nil then</SourceLine>\r\n"
            "<SourceLine>   OrdersRecArray(i).d_When.date_time.tm_" +
            part +
            "=0</SourceLine>\r\n"
            "<SourceLine>  else</SourceLine>\r\n"
            "<SourceLine>   OrdersRecArray(i).d_When.date_time.tm_" +
            part +
            "=val(xn.FirstChild.Value.Trim)</SourceLine>\r\n"
            "<SourceLine>  end if</SourceLine>\r\n"
            "<SourceLine>next</SourceLine>";
  EXPECT_EQ(realbasic::RbFillMember("Orders", 2, "When", 93), date);
  EXPECT_EQ(realbasic::RbFillMember("Orders", 0, "Photo", -3), "");

  const std::string all =
      realbasic::BuildRbFillRecordSet(object(1), gen->TypeMap, gen->Model.ClassNameTail(1));
  // The 16 characters are the line break, the two blanks of the indent and the opening tag, which
  // has 12.
  EXPECT_EQ(all.substr(0, 2 + 2 + 12), "\r\n  <SourceLine>");
  std::size_t redims = 0;
  for (std::size_t pos = all.find("Redim "); pos != std::string::npos; pos = all.find("Redim ", pos + 1))
    ++redims;
  EXPECT_EQ(redims, 1u);
  // When the field at position 0 is unsupported, no block holds the Redim line.
  gen->Model.Tables.push_back(table("P", {field("Photo", "varbinary", 5), field("Name", "varchar", 10)}));
  EXPECT_EQ(realbasic::BuildRbFillRecordSet(
                object(static_cast<int>(gen->Model.Tables.size()) - 1), gen->TypeMap,
                gen->Model.ClassNameTail(static_cast<int>(gen->Model.Tables.size()) - 1))
                .find("Redim"),
            std::string::npos);
}

TEST_F(ClientEmitters, MemberLists) {
  // The character argument of BuildMemberList selects the output form, and its case counts: D and
  // d differ, as do C and c.
  gen->Model.Tables.push_back(table(
      "L", {field("Order_ID", "varchar", 10), field("Photo", "varbinary"), field("Odd", "sql_variant")}));
  const int l = static_cast<int>(gen->Model.Tables.size()) - 1;
  const std::string tabs = "\t\t\t\t";
  // Both unsupported fields leave a comment and no statement. The text for Photo brings its own
  // slashes, hence the doubled marker; the sql_variant has no text, so its comment is blank.
  const std::string rest = "\r\n" + tabs + "// // UNSUPPORTED Photo\r\n" + "\r\n" + tabs + "// \r\n";
  // The comment keeps the member name sz_Order_ID, while the statement drops its underscores. The
  // Java getter below also capitalizes the prefix.
  EXPECT_EQ(
      BuildMemberList(object(l), gen->TypeMap, 'C'),
      "\r\n" + tabs + "// sz_Order_ID\r\n" + tabs + "li.SubItems.Add(rs[i].szOrderID.ToString());" + rest);
  EXPECT_EQ(
      BuildMemberList(object(l), gen->TypeMap, 'J'),
      "\r\n" + tabs + "// sz_Order_ID\r\n" + tabs + "r.addElement((String) rec.getSzOrderID());" + rest);
  EXPECT_EQ(BuildMemberList(object(l), gen->TypeMap, 'V'),
            "\r\n" + tabs + "' sz_Order_ID\r\n" + tabs + "li.SubItems.Add(r.szOrderID.ToString)" + "\r\n" +
                tabs + "' // UNSUPPORTED Photo\r\n" + "\r\n" + tabs + "' \r\n");
  // The closing printf follows the last field even when that field gave no statement.
  EXPECT_EQ(BuildMemberList(object(l), gen->TypeMap, '+'), "\r\n" + tabs + "// sz_Order_ID\r\n" + tabs +
                                                               "printf(\"%s,\", p[i].sz_Order_ID);" + rest +
                                                               "  printf(\"\\n\");");
  // This form has no opening line break, and the second argument of Cell counts the columns from
  // 1.
  EXPECT_EQ(BuildMemberList(object(l), gen->TypeMap, 'R'),
            "    <SourceLine>' sz_Order_ID</SourceLine>\r\n"
            "    <SourceLine>lvData.Cell(r, 1)=rs(i).sz_Order_ID</SourceLine>\r\n"
            "    <SourceLine>' // UNSUPPORTED Photo</SourceLine>\r\n"
            "    <SourceLine>' </SourceLine>\r\n");

  // Every class in every language, for Orders (Order_ID, Note, When, Photo, Paid, Total).
  const auto lines = [&](char language) {
    std::vector<std::string> out;
    const std::string text = BuildMemberList(object(1), gen->TypeMap, language);
    for (std::size_t start = 0; start < text.size();) {
      std::size_t end = text.find("\r\n", start);
      // The last line may have no line break behind it; start then moves past the end of the text
      // and the loop stops.
      if (end == std::string::npos) end = text.size();
      // Lines without a tab and comments of either style are dropped, among them the comment that
      // stands for Photo, which leaves five statements for the six fields of Orders.
      if (end > start && text[start] == '\t' && text.compare(start + 4, 2, "//") != 0 &&
          text.compare(start + 4, 1, "'") != 0)
        out.push_back(text.substr(start + 4, end - start - 4));
      start = end + 2;
    }
    return out;
  };
  // The closing printf shares a line with the last field, because a statement brings no line break
  // after it.
  EXPECT_EQ(lines('c'), (std::vector<std::string>{"printf(\"%d,\", rec_ptr[j].i_Order_ID);",
                                                  "printf(\"%s,\", rec_ptr[j].sz_Note);",
                                                  "printf(\"%s,\", DateToString(rec_ptr[j].d_When));",
                                                  "printf(\"%s,\", rec_ptr[j].b_Paid?\"True\":\"False\");",
                                                  "printf(\"%f,\", rec_ptr[j].f_Total);  printf(\"\\n\");"}));
  // D reads rs with the structure's names, such as sz_Note, while d reads DataRecord with the
  // Delphi record's names, such as str_Note.
  EXPECT_EQ(lines('D'),
            (std::vector<std::string>{
                "li.SubItems.Add(IntToStr(rs[i].i_Order_ID));", "li.SubItems.Add(rs[i].sz_Note);",
                "li.SubItems.Add(DateTimeToStr(ConvertDate(rs[i].d_When)));",
                "li.SubItems.Add(BoolToStr(rs[i].b_Paid));", "li.SubItems.Add(FloatToStr(rs[i].f_Total));"}));
  EXPECT_EQ(lines('d'),
            (std::vector<std::string>{"li.SubItems.Add(IntToStr(DataRecord[i].i_Order_ID));",
                                      "li.SubItems.Add(DataRecord[i].str_Note);",
                                      "li.SubItems.Add(DateTimeToStr(DataRecord[i].d_When.date_time));",
                                      "li.SubItems.Add(BoolToStr(DataRecord[i].b_Paid));",
                                      "li.SubItems.Add(FloatToStr(DataRecord[i].f_Total));"}));
  // A getter name is the member name without underscores and with a capital prefix, so i_Order_ID
  // becomes getIOrderID. A boolean is read through is instead of get.
  EXPECT_EQ(lines('J'),
            (std::vector<std::string>{"r.addElement( (String) new Integer(rec.getIOrderID()).toString() );",
                                      "r.addElement((String) rec.getSzNote());",
                                      "r.addElement( (String) dateTimeToString(rec.getDWhen()) );",
                                      "r.addElement( (String) new Boolean(rec.isBPaid()).toString() );",
                                      "r.addElement( (String) new Float(rec.getFTotal()).toString() );"}));
  EXPECT_EQ(lines('C')[2], "li.SubItems.Add(dateToString(rs[i].dWhen));");
  EXPECT_EQ(lines('V')[2], "li.SubItems.Add(dateToString(r.dWhen))");
  EXPECT_NE(
      BuildMemberList(object(1), gen->TypeMap, 'R')
          .find("<SourceLine>lvData.Cell(r, 3)=CStr(pq7DateTimeToRBDateTime(rs(i).d_When))</SourceLine>"),
      std::string::npos);
  EXPECT_EQ(BuildMemberList(object(3), gen->TypeMap, 'C'), "");
  // This form writes its closing printf even for a table without fields.
  EXPECT_EQ(BuildMemberList(object(3), gen->TypeMap, '+'), "  printf(\"\\n\");");
}

TEST_F(ClientEmitters, JavaNames) {
  EXPECT_EQ(java::CapitalizeParts("order_id"), "OrderId");
  EXPECT_EQ(java::CapitalizeParts("customerName"), "CustomerName");
  // Runs of underscores and blanks count as one break, and those at either end leave nothing.
  EXPECT_EQ(java::CapitalizeParts("__a  b_"), "AB");
  // Of the 201 characters 129 come back, the capital and 128 more.
  EXPECT_EQ(java::CapitalizeParts("x" + std::string(200, 'y')), "X" + std::string(128, 'y'));
  // Here the remaining capitals are lowered as well, unlike the N kept in customerName.
  EXPECT_EQ(java::JavaRecordName("ORDER_DETAILS"), "OrderDetails");
  EXPECT_EQ(java::FieldPropertyName("order_id", 12, false), "SzOrderId");
  // For an unsupported type the last argument chooses the result: false gives the comment text,
  // true an empty name.
  EXPECT_EQ(java::FieldPropertyName("Photo", -4, false), "// UNSUPPORTED Photo");
  EXPECT_EQ(java::FieldPropertyName("Photo", -4, true), "");
  // Photo stands between two usable fields, so a comma left behind by the skipped column would
  // show.
  gen->Model.Tables.push_back(
      table("J", {field("First Name", "varchar", 10), field("Photo", "varbinary"), field("Age", "int")}));
  // The double quotes around a name with a blank are escaped inside its
  // Java literal.
  EXPECT_EQ(java::BuildJavaColumns(object(static_cast<int>(gen->Model.Tables.size()) - 1), gen->TypeMap),
            "\"\\\"First Name\\\"\", \"Age\"");
  // A table without fields still gives one empty literal, not an empty text.
  EXPECT_EQ(java::BuildJavaColumns(object(3), gen->TypeMap), "\"\"");
}

}  // namespace
}  // namespace quillmar::codegen
