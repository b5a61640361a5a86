// The member emitters of the snippet tool: for the fields of one object,
// lines of code in the chosen language that touch every member of the
// object's record through a variable, and for date members a block that
// fills the date record with the current local date and time.
//
// Each emitter appends its lines to the given list. For every field it takes
// the type code from the generator's SQL type map, then the member name
// (TWebServiceCodeGen::MemberName with unsupported types kept). A type name
// missing from the map throws schema::ConversionError; the lines appended
// before it stay.
#pragma once

#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "codegen/web_service_code_gen.h"
#include "schema/data_model.h"

namespace quillmar::tollery {

// The local date and time as a broken-down time (tm_mon 0 to 11, tm_year
// counted from 1900).
using LocalClock = std::function<std::tm()>;

// The system's local clock.
std::tm SystemLocalTime();

// The choices of one run.
struct MemberOptions {
  std::string VarName = "rec";         // the variable, used as it is typed (untrimmed)
  bool Comments = false;               // the comment lines of the languages that have them
  LocalClock Clock = SystemLocalTime;  // read once per date member
};

using Lines = std::vector<std::string>;

// C and C++ records.
void EmitMembersC(Lines& lines, const schema::ArrayOfFields& fields,
                  const codegen::TWebServiceCodeGen& generator, const MemberOptions& options);
// Delphi web-service client records.
void EmitMembersDelphiService(Lines& lines, const schema::ArrayOfFields& fields,
                              const codegen::TWebServiceCodeGen& generator, const MemberOptions& options);
// Delphi desktop records: string members named "str_" instead of "sz_",
// dates set to now.
void EmitMembersDelphiDesktop(Lines& lines, const schema::ArrayOfFields& fields,
                              const codegen::TWebServiceCodeGen& generator, const MemberOptions& options);
// C# (language 3) or VB.NET (language 4) properties: the member name without
// its first underscore, with "_" after it where that makes a keyword.
void EmitMembersDotNet(Lines& lines, const schema::ArrayOfFields& fields,
                       const codegen::TWebServiceCodeGen& generator, const MemberOptions& options,
                       int language);
// Java setters.
void EmitMembersJava(Lines& lines, const schema::ArrayOfFields& fields,
                     const codegen::TWebServiceCodeGen& generator, const MemberOptions& options);
// REALbasic records.
void EmitMembersRealBasic(Lines& lines, const schema::ArrayOfFields& fields,
                          const codegen::TWebServiceCodeGen& generator, const MemberOptions& options);

// The emitter of a language (1 C/CPP, 2 Delphi, 3 C#, 4 VB.NET, 5 Java,
// 6 REALbasic; Delphi as a web-service client for application kind 1, as a
// desktop program otherwise). Another language number appends nothing.
void EmitMembers(Lines& lines, const schema::ArrayOfFields& fields,
                 const codegen::TWebServiceCodeGen& generator, const MemberOptions& options, int language,
                 int appKind);

// The Java setter of a plain member: the name without any "_", then "set",
// its first character in upper case and at most 128 following characters.
std::string JavaSetterName(std::string_view member);

}  // namespace quillmar::tollery
