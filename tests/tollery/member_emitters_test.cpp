/*
 * Compares the member lines generated for a record variable with the exact text expected in each
 * target language. A generator built in a temporary program folder supplies the member names, and
 * the emitters append their lines to a list that the caller owns. MemberOptions carries the
 * variable's name, the comment switch and the clock, which is pinned so that date lines have known
 * values. Some tests go through EmitMembers, which picks the form by language and application
 * kind; others call the emitter of one language directly to reach its edge cases.
 */
#include <gtest/gtest.h>

#include "schema/grid_file.h"
#include "tollery/member_emitters.h"
#include "tollery_fixture.h"

namespace quillmar::tollery {
namespace {

using codegen::testing::field;
using codegen::testing::table;
using testing::pinnedTime;
using testing::ProgramFolder;

// Every line gets its own line feed, the last one too, so a comparison also catches a missing,
// extra or wrongly split line. An empty list gives an empty text.
std::string joined(const Lines& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\n";
  return text;
}

// One column for each form of output: text and integer members take one line, a date expands into
// several, and varbinary has no member, so an UNSUPPORTED note stands where its name would be.
schema::ArrayOfFields sampleFields() {
  return {field("first_name", "varchar", 40), field("id", "int"), field("created_on", "datetime"),
          field("photo", "varbinary", 100)};
}

// The number pair language and appKind selects the form of output, what labels a failure, and
// expected holds only the lines the emitter adds.
struct EmitterCase {
  const char* what;
  int language;
  int appKind;
  bool comments;
  const char* expected;
};

// Language 2 has two forms: kind 1 fills a date part by part, while kind 2 assigns now and names
// text members str_ instead of sz_. Languages 3 and 4 drop the underscore after the type prefix,
// so sz_first_name becomes szfirst_name. The banner about creating date fields is written for C#
// even with comments off. With comments on, Java and REALbasic still write none for the date
// member.
const EmitterCase kEmitterCases[] = {
    {"C", 1, 1, false,
     "rec.sz_first_name;\n"
     "rec.i_id;\n"
     " rec.d_created_on.valid=1;\n"
     " rec.d_created_on.date_time.tm_sec=9;\n"
     " rec.d_created_on.date_time.tm_min=5;\n"
     " rec.d_created_on.date_time.tm_hour=14;\n"
     " rec.d_created_on.date_time.tm_mday=7;\n"
     " rec.d_created_on.date_time.tm_mon=3;\n"
     " rec.d_created_on.date_time.tm_year=2026;\n"
     "rec.// UNSUPPORTED photo;\n"},
    {"C with comments", 1, 2, true,
     "// sz_first_name(varchar)\n"
     "rec.sz_first_name;\n"
     "// i_id(int)\n"
     "rec.i_id;\n"
     "// d_created_on (set valid = 0 if you want date to default to current date/time)\n"
     " rec.d_created_on.valid=1;\n"
     " rec.d_created_on.date_time.tm_sec=9;\n"
     " rec.d_created_on.date_time.tm_min=5;\n"
     " rec.d_created_on.date_time.tm_hour=14;\n"
     " rec.d_created_on.date_time.tm_mday=7;\n"
     " rec.d_created_on.date_time.tm_mon=3;\n"
     " rec.d_created_on.date_time.tm_year=2026;\n"
     "// // UNSUPPORTED photo(varbinary)\n"
     "rec.// UNSUPPORTED photo;\n"},
    {"Delphi web service with comments", 2, 1, true,
     "// sz_first_name(varchar)\n"
     "rec.sz_first_name;\n"
     "// i_id(int)\n"
     "rec.i_id;\n"
     "// --------------------------------------------\n"
     "// date/time field must be created\n"
     "// --------------------------------------------\n"
     " rec.d_created_on:=date_t.Create;\n"
     " rec.d_created_on.date_time:=tm.Create;\n"
     "// --------------------------------------------\n"
     " rec.d_created_on.valid:=1;\n"
     " rec.d_created_on.date_time.tm_sec:=9;\n"
     " rec.d_created_on.date_time.tm_min:=5;\n"
     " rec.d_created_on.date_time.tm_hour:=14;\n"
     " rec.d_created_on.date_time.tm_mday:=7;\n"
     " rec.d_created_on.date_time.tm_mon:=3;\n"
     " rec.d_created_on.date_time.tm_year:=2026;\n"
     "// // UNSUPPORTED photo(varbinary)\n"
     "rec.// UNSUPPORTED photo;\n"},
    {"Delphi desktop", 2, 2, false,
     "rec.str_first_name;\n"
     "rec.i_id;\n"
     " rec.d_created_on.valid:=1;\n"
     " rec.d_created_on.date_time:=now;\n"
     "rec.// UNSUPPORTED photo;\n"},
    {"Delphi desktop with comments", 2, 2, true,
     "// str_first_name(varchar)\n"
     "rec.str_first_name;\n"
     "// i_id(int)\n"
     "rec.i_id;\n"
     "// d_created_on (set valid = 0 if you want date to default to current date/time)\n"
     " rec.d_created_on.valid:=1;\n"
     " rec.d_created_on.date_time:=now;\n"
     "// // UNSUPPORTED photo(varbinary)\n"
     "rec.// UNSUPPORTED photo;\n"},
    {"C#", 3, 1, false,
     "rec.szfirst_name;\n"
     "rec.iid;\n"
     "// --------------------------------------------\n"
     "// date/time field must be created\n"
     "// --------------------------------------------\n"
     " rec.dcreated_on= new datet();\n"
     " rec.dcreated_on.datetime= new tm();\n"
     "// --------------------------------------------\n"
     " rec.dcreated_on.valid=1;\n"
     " rec.dcreated_on.datetime.tmsec=9;\n"
     " rec.dcreated_on.datetime.tmmin=5;\n"
     " rec.dcreated_on.datetime.tmhour=14;\n"
     " rec.dcreated_on.datetime.tmmday=7;\n"
     " rec.dcreated_on.datetime.tmmon=3;\n"
     " rec.dcreated_on.datetime.tmyear=2026;\n"
     "rec.// UNSUPPORTED photo;\n"},
    {"VB.NET with comments", 4, 1, true,
     "' szfirst_name(varchar)\n"
     "rec.szfirst_name\n"
     "' iid(int)\n"
     "rec.iid\n"
     "' --------------------------------------------\n"
     "' date/time field must be created\n"
     "' --------------------------------------------\n"
     " rec.dcreated_on= new datet()\n"
     " rec.dcreated_on.datetime= new tm()\n"
     "' --------------------------------------------\n"
     " rec.dcreated_on.valid=1\n"
     " rec.dcreated_on.datetime.tmsec=9\n"
     " rec.dcreated_on.datetime.tmmin=5\n"
     " rec.dcreated_on.datetime.tmhour=14\n"
     " rec.dcreated_on.datetime.tmmday=7\n"
     " rec.dcreated_on.datetime.tmmon=3\n"
     " rec.dcreated_on.datetime.tmyear=2026\n"
     "' // UNSUPPORTED photo(varbinary)\n"
     "rec.// UNSUPPORTED photo\n"},
    {"Java with comments", 5, 1, true,
     "// sz_first_name(varchar)\n"
     "rec.setSzfirstname();\n"
     "// i_id(int)\n"
     "rec.setIid();\n"
     " dt.setValid(1);\n"
     "  tm.setTmSec(9);\n"
     "  tm.setTmMin(5);\n"
     "  tm.setTmHour(14);\n"
     "  tm.setTmYear(2026);\n"
     "  tm.setTmMon(3);\n"
     "  tm.setTmMday(7);\n"
     " dt.setDateTime(tm);\n"
     "rec.setDcreated_on(dt);\n"
     "// // UNSUPPORTED photo(varbinary)\n"
     "rec.set// UNSUPPORTED photo();\n"},
    {"REALbasic with comments", 6, 1, true,
     "// sz_first_name(varchar)\n"
     "rec.sz_first_name\n"
     "// i_id(int)\n"
     "rec.i_id\n"
     " rec.d_created_on.valid=1\n"
     " rec.d_created_on.date_time.tm_sec=9\n"
     " rec.d_created_on.date_time.tm_min=5\n"
     " rec.d_created_on.date_time.tm_hour=14\n"
     " rec.d_created_on.date_time.tm_mday=7\n"
     " rec.d_created_on.date_time.tm_mon=3\n"
     " rec.d_created_on.date_time.tm_year=2026\n"
     "// // UNSUPPORTED photo(varbinary)\n"
     "rec.// UNSUPPORTED photo\n"},
};

TEST(MemberEmitters, EveryLanguageWithAPinnedClock) {
  ProgramFolder folder;
  const auto generator = folder.generator({table("Orders", sampleFields())});
  for (const EmitterCase& c : kEmitterCases) {
    // The list starts with a line of its own, so an emitter that cleared or overwrote the caller's
    // lines would be noticed.
    Lines lines{"template line"};
    const MemberOptions options{"rec", c.comments, pinnedTime};
    EmitMembers(lines, sampleFields(), *generator, options, c.language, c.appKind);
    // front and erase are undefined on an empty list, so the test has to stop here if the lines
    // are gone.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "template line") << c.what;  // appended after what was there
    // The starting line is removed so that the rest can be compared with the expected text as a
    // whole.
    lines.erase(lines.begin());
    EXPECT_EQ(joined(lines), c.expected) << c.what;
  }
}

// The columns leave out dates on purpose: a C# date brings its banner even with the switch off, so
// "only member lines" holds just for the other types.
TEST(MemberEmitters, CommentSwitchOffLeavesOnlyMemberLines) {
  ProgramFolder folder;
  const schema::ArrayOfFields fields = {field("name", "varchar", 20), field("id", "int")};
  const auto generator = folder.generator({table("Orders", fields)});
  const struct {
    int language;
    int appKind;
    const char* expected;
  } cases[] = {{1, 1, "rec.sz_name;\nrec.i_id;\n"},  {2, 1, "rec.sz_name;\nrec.i_id;\n"},
               {2, 2, "rec.str_name;\nrec.i_id;\n"}, {3, 1, "rec.szname;\nrec.iid;\n"},
               {4, 1, "rec.szname\nrec.iid\n"},      {5, 1, "rec.setSzname();\nrec.setIid();\n"},
               {6, 1, "rec.sz_name\nrec.i_id\n"}};
  for (const auto& c : cases) {
    Lines lines;
    EmitMembers(lines, fields, *generator, MemberOptions{"rec", false, pinnedTime}, c.language, c.appKind);
    EXPECT_EQ(joined(lines), c.expected) << c.language << "/" << c.appKind;
  }
}

// Each reading returns a later second, 10 and then 11, which shows both how often the clock is
// read and which member got which reading. A Java date takes nine lines: setValid, six tm setters,
// setDateTime and the member's setter. The first date therefore fills indexes 0 to 8, the integer
// is at 9, and the second date starts at 10 with its seconds at 11.
TEST(MemberEmitters, ClockIsReadOncePerDateMember) {
  ProgramFolder folder;
  const schema::ArrayOfFields fields = {field("a", "datetime"), field("n", "int"), field("b", "datetime")};
  const auto generator = folder.generator({table("Orders", fields)});
  int reads = 0;
  // The counter is captured by reference, so setting reads back to 0 further down also restarts
  // this same clock.
  const LocalClock clock = [&reads] {
    std::tm t = pinnedTime();
    t.tm_sec = 10 + reads++;
    return t;
  };
  Lines lines;
  EmitMembersJava(lines, fields, *generator, MemberOptions{"r", false, clock});
  EXPECT_EQ(reads, 2);
  EXPECT_EQ(lines[1], "  tm.setTmSec(10);");
  EXPECT_EQ(lines[9], "r.setIn();");
  EXPECT_EQ(lines[11], "  tm.setTmSec(11);");
  EXPECT_EQ(lines.back(), "r.setDb(dt);");

  // Delphi desktop writes no clock value and does not read the clock.
  reads = 0;
  // Emitters append, so the Java lines have to go before the list is used again.
  lines.clear();
  EmitMembersDelphiDesktop(lines, fields, *generator, MemberOptions{"r", false, clock});
  EXPECT_EQ(reads, 0);
}

// The variable is written exactly as given: an empty one leaves a bare dot, and blanks around or
// inside it are kept. A column whose member name is empty still gets its line.
TEST(MemberEmitters, VariableAsTypedAndUnknownTypeCodes) {
  ProgramFolder folder;
  // sql_variant has a type code of no class: its member name is empty.
  const schema::ArrayOfFields fields = {field("v", "sql_variant"), field("x", "int")};
  const auto generator = folder.generator({table("Orders", fields)});
  Lines lines;
  EmitMembersC(lines, fields, *generator, MemberOptions{"", false, pinnedTime});
  EXPECT_EQ(joined(lines), ".;\n.i_x;\n");
  lines.clear();
  EmitMembersDotNet(lines, fields, *generator, MemberOptions{" my rec ", false, pinnedTime}, 3);
  EXPECT_EQ(joined(lines), " my rec .;\n my rec .ix;\n");
}

// A .NET member is the type prefix joined directly to the column name, so i and f make "if". A
// clash is resolved by a trailing underscore. C# compares in exact case and leaves iS alone, while
// VB.NET ignores case and needs iS_.
TEST(MemberEmitters, DotNetPropertiesThatWouldBeKeywords) {
  ProgramFolder folder;
  // The integer columns f and n give the properties if and in; "Is" is a
  // keyword of VB.NET in any letter case; the unsupported column keeps its
  // comment.
  const schema::ArrayOfFields fields = {field("f", "int"), field("n", "int"), field("S", "int"),
                                        field("fine", "int"), field("blob", "varbinary")};
  const auto generator = folder.generator({table("Orders", fields)});
  Lines lines;
  EmitMembersDotNet(lines, fields, *generator, MemberOptions{"rec", false, pinnedTime}, 3);
  EXPECT_EQ(joined(lines), "rec.if_;\nrec.in_;\nrec.iS;\nrec.ifine;\nrec.// UNSUPPORTED blob;\n");
  lines.clear();
  EmitMembersDotNet(lines, fields, *generator, MemberOptions{"rec", false, pinnedTime}, 4);
  EXPECT_EQ(joined(lines), "rec.if_\nrec.in_\nrec.iS_\nrec.ifine\nrec.// UNSUPPORTED blob\n");
}

// The exception does not undo earlier work: the line of id, written before the unknown type was
// met, stays in the list, and x after it is never reached. A caller that catches the error holds a
// partial list.
TEST(MemberEmitters, TypeMissingFromTheMapStopsTheRun) {
  ProgramFolder folder;
  const auto generator = folder.generator({table("Orders", {field("id", "int")})});
  const schema::ArrayOfFields fields = {field("id", "int"), field("odd", "nosuchtype"), field("x", "int")};
  Lines lines;
  // Default options are enough here: the line checked below shows that the variable is then "rec"
  // and that no comments are written.
  EXPECT_THROW(EmitMembersC(lines, fields, *generator, MemberOptions{}), schema::ConversionError);
  EXPECT_EQ(joined(lines), "rec.i_id;\n");
}

// Underscores are dropped and the first letter is raised: i_id becomes iid, then Iid, then setIid.
// A name with nothing left after that gives the bare "set".
TEST(MemberEmitters, JavaSetterNames) {
  const struct {
    const char* member;
    const char* setter;
  } cases[] = {{"sz_first_name", "setSzfirstname"}, {"i_id", "setIid"}, {"_", "set"}, {"", "set"}};
  for (const auto& c : cases) EXPECT_EQ(JavaSetterName(c.member), c.setter) << c.member;
  // At most 128 characters follow the capital.
  const std::string longName = "i_" + std::string(200, 'a');
  // Without its underscore the name is i and 200 letters. The i becomes the capital, the next 128
  // letters are kept and 72 are cut, so the setter has 3 + 1 + 128 = 132 characters.
  EXPECT_EQ(JavaSetterName(longName), "setI" + std::string(128, 'a'));
}

}  // namespace
}  // namespace quillmar::tollery
