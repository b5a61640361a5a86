/*
 * Writes sample source lines that touch each member of a record variable, in the syntax of a
 * chosen target language. EmitMembers picks the emitter by language number, and each emitter hands
 * walkFields a callback that receives the member name, the field type and whether the member is a
 * date. Plain members become one line with an optional comment, while date members become a block
 * that marks the date valid and sets it, mostly from the clock in the options. All emitters append
 * to the caller's list and leave the lines already there alone.
 */
#include "tollery/member_emitters.h"

#include <string_view>

#include "codegen/code_names.h"
#include "text/ascii.h"

namespace quillmar::tollery {

namespace {

// The six clock values in the order seconds, minutes, hours, day, month
// (1 to 12), full year.
struct ClockValues {
  std::string second, minute, hour, day, month, year;
};

// Calls the clock once, so the six values belong to the same moment. The C library counts months
// from 0 and years from 1900: a tm_mon of 11 and a tm_year of 124 give "12" and "2024".
ClockValues readClock(const LocalClock& clock) {
  const std::tm now = clock();
  return {std::to_string(now.tm_sec),  std::to_string(now.tm_min),     std::to_string(now.tm_hour),
          std::to_string(now.tm_mday), std::to_string(now.tm_mon + 1), std::to_string(now.tm_year + 1900)};
}

// The generated member name alone decides what a date is, not the SQL type, so this test depends
// on the prefix that MemberName gives.
bool isDateMember(std::string_view member) { return member.starts_with("d_"); }

// Removes one underscore and keeps later ones: "sz_last_name" becomes "szlast_name". A name
// without an underscore is returned unchanged.
std::string withoutFirstUnderscore(std::string_view member) {
  std::string out(member);
  const auto at = out.find('_');
  if (at != std::string::npos) out.erase(at, 1);
  return out;
}

// Calls emit(member, typeText, isDate) for every field in order.
template <class Emit>
void walkFields(const schema::ArrayOfFields& fields, const codegen::TWebServiceCodeGen& generator,
                Emit emit) {
  for (const schema::Field_record& field : fields) {
    // The type code is needed first because the member name is built from both the field name and
    // the code. The emitters receive the original type text, which they show in their comments.
    const int code = generator.SqlTypeCode(field.FieldType);
    const std::string member = generator.MemberName(field.FieldName, code, false);
    emit(member, field.FieldType, isDateMember(member));
  }
}

// Begins with a space so that a comment mark of either kind can be put directly before it.
const std::string kRule = " --------------------------------------------";
constexpr std::string_view kDefaultDateNote =
    " (set valid = 0 if you want date to default to current date/time)";

// The six clock lines: blank, variable, member, part, value, terminator.
void appendClockLines(Lines& lines, const std::string& prefix, const std::string_view parts[6],
                      const ClockValues& clock, std::string_view terminator) {
  // This order must match the order of the parts arrays, because index i picks both the member
  // text and its value. Changing one without the other would, for example, assign minutes to the
  // hour member.
  const std::string* values[6] = {&clock.second, &clock.minute, &clock.hour,
                                  &clock.day,    &clock.month,  &clock.year};
  for (int i = 0; i < 6; ++i)
    lines.push_back(prefix + std::string(parts[i]) + *values[i] + std::string(terminator));
}

constexpr std::string_view kCParts[6] = {".date_time.tm_sec=",  ".date_time.tm_min=", ".date_time.tm_hour=",
                                         ".date_time.tm_mday=", ".date_time.tm_mon=", ".date_time.tm_year="};
constexpr std::string_view kDelphiParts[6] = {
    ".date_time.tm_sec:=",  ".date_time.tm_min:=", ".date_time.tm_hour:=",
    ".date_time.tm_mday:=", ".date_time.tm_mon:=", ".date_time.tm_year:="};
constexpr std::string_view kDotNetParts[6] = {".datetime.tmsec=",  ".datetime.tmmin=", ".datetime.tmhour=",
                                              ".datetime.tmmday=", ".datetime.tmmon=", ".datetime.tmyear="};

// The comment line (when switched on) and the member line of a plain member.
void appendPlain(Lines& lines, const MemberOptions& options, std::string_view mark,
                 const std::string& commentName, const std::string& type, std::string memberLine) {
  // The name in the comment is passed separately from the finished member line, so each language
  // can build its own line, as Java does with a setter call.
  if (options.Comments) lines.push_back(std::string(mark) + " " + commentName + "(" + type + ")");
  lines.push_back(std::move(memberLine));
}

// The validity line and the six clock lines of C and REALbasic.
void appendCDate(Lines& lines, const std::string& prefix, const LocalClock& clock,
                 std::string_view terminator) {
  lines.push_back(prefix + ".valid=1" + std::string(terminator));
  appendClockLines(lines, prefix, kCParts, readClock(clock), terminator);
}

}  // namespace

std::tm SystemLocalTime() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // localtime_r fills the caller's own structure, so the result does not depend on the static
  // buffer that localtime shares between calls.
  localtime_r(&now, &local);
  return local;
}

// Drops every underscore and raises the first letter that is left: "sz_last_name" becomes
// "setSzlastname".
std::string JavaSetterName(std::string_view member) {
  std::string name;
  for (char c : member)
    if (c != '_') name += c;
  // A member without characters other than underscores leaves nothing to capitalise, and name[0]
  // below needs at least one character.
  if (name.empty()) return "set";
  // At most 128 characters follow the raised first one, so a longer member name is cut. For a name
  // of one character substr(1, 128) starts at the end and gives an empty text.
  return "set" + std::string(1, ascii::upper(name[0])) + name.substr(1, 128);
}

void EmitMembersC(Lines& lines, const schema::ArrayOfFields& fields,
                  const codegen::TWebServiceCodeGen& generator, const MemberOptions& options) {
  const std::string& v = options.VarName;
  walkFields(fields, generator, [&](const std::string& m, const std::string& type, bool date) {
    // Plain members start at the margin, while the lines of a date block are indented by one space
    // through their prefix.
    if (!date) return appendPlain(lines, options, "//", m, type, v + "." + m + ";");
    if (options.Comments) lines.push_back("// " + m + std::string(kDefaultDateNote));
    appendCDate(lines, " " + v + "." + m, options.Clock, ";");
  });
}

// Has the same shape as the C output, but statements end without a semicolon and date members get
// no note about the default date.
void EmitMembersRealBasic(Lines& lines, const schema::ArrayOfFields& fields,
                          const codegen::TWebServiceCodeGen& generator, const MemberOptions& options) {
  const std::string& v = options.VarName;
  walkFields(fields, generator, [&](const std::string& m, const std::string& type, bool date) {
    if (!date) return appendPlain(lines, options, "//", m, type, v + "." + m);
    appendCDate(lines, " " + v + "." + m, options.Clock, "");
  });
}

void EmitMembersDelphiService(Lines& lines, const schema::ArrayOfFields& fields,
                              const codegen::TWebServiceCodeGen& generator, const MemberOptions& options) {
  const std::string& v = options.VarName;
  walkFields(fields, generator, [&](const std::string& m, const std::string& type, bool date) {
    if (!date) return appendPlain(lines, options, "//", m, type, v + "." + m + ";");
    const std::string prefix = " " + v + "." + m;
    // These comment lines are part of the date block and do not depend on options.Comments.
    lines.push_back("//" + kRule);
    lines.push_back("// date/time field must be created");
    lines.push_back("//" + kRule);
    // The generated code must create the date object before its inner tm object, and both before
    // the assignments below, because those reach through the two objects.
    lines.push_back(prefix + ":=date_t.Create;");
    lines.push_back(prefix + ".date_time:=tm.Create;");
    lines.push_back("//" + kRule);
    lines.push_back(prefix + ".valid:=1;");
    appendClockLines(lines, prefix, kDelphiParts, readClock(options.Clock), ";");
  });
}

void EmitMembersDelphiDesktop(Lines& lines, const schema::ArrayOfFields& fields,
                              const codegen::TWebServiceCodeGen& generator, const MemberOptions& options) {
  const std::string& v = options.VarName;
  walkFields(fields, generator, [&](const std::string& m, const std::string& type, bool date) {
    // The desktop form names text members with "str_" in place of "sz_": "sz_name" becomes
    // "str_name". Date members begin with "d_", so this step leaves them alone.
    const std::string name = m.starts_with("sz_") ? "str_" + m.substr(3) : m;
    if (!date) return appendPlain(lines, options, "//", name, type, v + "." + name + ";");
    if (options.Comments) lines.push_back("// " + name + std::string(kDefaultDateNote));
    lines.push_back(" " + v + "." + name + ".valid:=1;");
    // The generated program takes the time itself through now when it runs, so options.Clock is
    // not used here.
    lines.push_back(" " + v + "." + name + ".date_time:=now;");
  });
}

void EmitMembersDotNet(Lines& lines, const schema::ArrayOfFields& fields,
                       const codegen::TWebServiceCodeGen& generator, const MemberOptions& options,
                       int language) {
  const std::string& v = options.VarName;
  // Language 4 is written as Visual Basic, with an apostrophe for comments and no statement end;
  // any other number gets the C# forms.
  const std::string mark = language == 4 ? "'" : "//";
  const std::string end = language == 4 ? "" : ";";
  walkFields(fields, generator, [&](const std::string& m, const std::string& type, bool date) {
    // A property is a whole token, kept off the language's keywords (an
    // integer column "f" would give "if"); the comment of an unsupported
    // field stays as it is.
    std::string name = withoutFirstUnderscore(m);
    // A name that begins with "//" is comment text, which the identifier step would turn into
    // something else.
    if (!name.starts_with("//"))
      name = codegen::TokenIdentifier(
          language == 4 ? codegen::CodeLanguage::VisualBasic : codegen::CodeLanguage::CSharp, "", name, "");
    // The date flag was taken from the member name before its underscore was removed. It could not
    // be found from name, where "d_born" has already become "dborn".
    if (!date) return appendPlain(lines, options, mark, name, type, v + "." + name + end);
    const std::string prefix = " " + v + "." + name;
    lines.push_back(mark + kRule);
    lines.push_back(mark + " date/time field must be created");
    lines.push_back(mark + kRule);
    // As in the Delphi service form, the generated code creates the outer object, then the inner
    // one, and only then sets values on them.
    lines.push_back(prefix + "= new datet()" + end);
    lines.push_back(prefix + ".datetime= new tm()" + end);
    lines.push_back(mark + kRule);
    lines.push_back(prefix + ".valid=1" + end);
    appendClockLines(lines, prefix, kDotNetParts, readClock(options.Clock), end);
  });
}

void EmitMembersJava(Lines& lines, const schema::ArrayOfFields& fields,
                     const codegen::TWebServiceCodeGen& generator, const MemberOptions& options) {
  const std::string& v = options.VarName;
  walkFields(fields, generator, [&](const std::string& m, const std::string& type, bool date) {
    if (!date) return appendPlain(lines, options, "//", m, type, v + "." + JavaSetterName(m) + "();");
    // Read once for the whole block, so that all the setter lines below show the same moment.
    const ClockValues clock = readClock(options.Clock);
    // The lines use dt and tm without declaring them, so the Java code around them has to provide
    // both variables.
    lines.push_back(" dt.setValid(1);");
    lines.push_back("  tm.setTmSec(" + clock.second + ");");
    lines.push_back("  tm.setTmMin(" + clock.minute + ");");
    lines.push_back("  tm.setTmHour(" + clock.hour + ");");
    lines.push_back("  tm.setTmYear(" + clock.year + ");");
    lines.push_back("  tm.setTmMon(" + clock.month + ");");
    lines.push_back("  tm.setTmMday(" + clock.day + ");");
    lines.push_back(" dt.setDateTime(tm);");
    // A date member begins with "d_", so substr(2) is in range and leaves the bare name: "d_born"
    // gives "setDborn". Later underscores stay, unlike in JavaSetterName.
    lines.push_back(v + ".setD" + m.substr(2) + "(dt);");
  });
}

// The application kind matters for language 2 only, where 1 selects the service form and every
// other value the desktop form. Languages 3 and 4 share one emitter, which needs the number to
// tell them apart.
void EmitMembers(Lines& lines, const schema::ArrayOfFields& fields,
                 const codegen::TWebServiceCodeGen& generator, const MemberOptions& options, int language,
                 int appKind) {
  switch (language) {
    case 1:
      EmitMembersC(lines, fields, generator, options);
      break;
    case 2:
      if (appKind == 1) EmitMembersDelphiService(lines, fields, generator, options);
      else EmitMembersDelphiDesktop(lines, fields, generator, options);
      break;
    case 3:
    case 4:
      EmitMembersDotNet(lines, fields, generator, options, language);
      break;
    case 5:
      EmitMembersJava(lines, fields, generator, options);
      break;
    case 6:
      EmitMembersRealBasic(lines, fields, generator, options);
      break;
    // An unknown language number adds no lines and reports no error.
    default:
      break;
  }
}

}  // namespace quillmar::tollery
