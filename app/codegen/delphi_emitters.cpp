/*
 * Turns the fields of a table into Delphi source: two record layouts and the assignments that
 * carry a row between them. A builder walks the fields in order, looks up the type code and hands
 * name, code and length to a per-field function, whose empty answer drops the field. Because the
 * four per-field functions drop the same classes, the copies never name a member that the layouts
 * lack. The date copies use variables such as y, mo, ms and dt__, which the surrounding Delphi
 * routine must declare.
 */
#include "codegen/delphi_emitters.h"

#include <utility>
#include <vector>

#include "codegen/code_names.h"
#include "codegen/emitter_text.h"
#include "codegen/field_type_class.h"

namespace quillmar::codegen::delphi {

namespace {

using MemberText = std::string (*)(std::string_view, int, std::int32_t);

// CR LF, then for each field with a non-empty text the indentation, the
// text and CR LF.
std::string buildMembers(const schema::TableView_record& table, const SqlTypeMap& typeMap, MemberText member,
                         std::string_view indentation) {
  std::string out(kCrLf);
  for (const auto& field : table.Fields) {
    const std::string text = member(field.FieldName, typeMap.Code(field.FieldType), field.FieldLength);
    // The indentation goes before the first line only; a date block of several lines carries its
    // own blanks for the rest.
    if (!text.empty()) out.append(indentation).append(text).append(kCrLf);
  }
  return out;
}

}  // namespace

std::string DelphiRecordMember(std::string_view fieldName, int code, std::int32_t /*length*/) {
  const std::string name = IdentifierForm(fieldName);
  switch (ClassOfTypeCode(code)) {
    case FieldTypeClass::String:
      // UpTo pads but never cuts, so a long name runs straight up to the type. The colon still
      // separates them and the line stays valid Pascal.
      return UpTo(Cat({"str_", name, ":"}), 36) + "String;";
    case FieldTypeClass::Integer:
      return UpTo(Cat({"i_", name, ":"}), 36) + "Integer;";
    case FieldTypeClass::Float:
      return UpTo(Cat({"f_", name, ":"}), 36) + "Single;";
    case FieldTypeClass::Date:
      return UpTo(Cat({"d_", name, ":"}), 36) + "pq7_date_delphi;";
    case FieldTypeClass::Boolean:
      return UpTo(Cat({"b_", name, ":"}), 36) + "Boolean;";
    default:
      return {};
  }
}

std::string DelphiStructMember(std::string_view fieldName, int code, std::int32_t length) {
  const std::string name = IdentifierForm(fieldName);
  // The padding counts the name without its prefix. "sz_" is one character longer than the other
  // prefixes, which is why the other types below start with an extra blank.
  const std::string blanks(name.size() < 24 ? 24 - name.size() : 0, ' ');
  switch (ClassOfTypeCode(code)) {
    case FieldTypeClass::String:
      // The bounds 0..length make length + 1 elements, the same count as the C array: length 50
      // gives [0..50] here and [51] there. Field order and types must follow CFieldDeclaration
      // too, since both describe one record.
      return Cat({"sz_", name, ":", blanks, "Array [0..", std::to_string(length), "] of Char;"});
    case FieldTypeClass::Integer:
      return Cat({"i_", name, ":", blanks, " Integer;"});
    case FieldTypeClass::Float:
      return Cat({"f_", name, ":", blanks, " Single;"});
    case FieldTypeClass::Date:
      return Cat({"d_", name, ":", blanks, " pq7_date_t;"});
    case FieldTypeClass::Boolean:
      return Cat({"b_", name, ":", blanks, " Boolean;"});
    default:
      return {};
  }
}

std::string DelphiToCMember(std::string_view fieldName, int code, std::int32_t length) {
  const std::string name = IdentifierForm(fieldName);
  const FieldTypeClass typeClass = ClassOfTypeCode(code);
  switch (typeClass) {
    case FieldTypeClass::String: {
      // Length 1 is kept at 1, because subtracting would give 0 and StrPLCopy would copy nothing.
      // The 64-bit type keeps the subtraction from overflowing.
      const std::int64_t maximum = length == 1 ? 1 : static_cast<std::int64_t>(length) - 1;
      return UpTo(Cat({"StrPLCopy(pC_DataRecord.sz_", name}), 44) +
             UpTo(Cat({", Delphi_DataRecord.str_", name}), 44) + ", " + std::to_string(maximum) + ");";
    }
    case FieldTypeClass::Integer:
    case FieldTypeClass::Float:
    case FieldTypeClass::Boolean: {
      // The prefix comes from MemberPrefix, as in FieldMemberName, so both sides use the member
      // name of the C record. Only strings differ, with str_ in Delphi and sz_ in C.
      const std::string member = Cat({MemberPrefix(typeClass), name});
      return UpTo(Cat({" pC_DataRecord.", member}), 32) + Cat({":=Delphi_DataRecord.", member, ";"});
    }
    case FieldTypeClass::Date: {
      std::vector<std::string> lines = {
          Cat({" if Delphi_DataRecord.d_", name, ".valid=1 then"}), "  begin",
          Cat({"   DecodeDateTime(Delphi_DataRecord.d_", name, ".date_time, y, mo, d, h, m, s, ms);"})};
      // DecodeDateTime yields the full year and months from 1, and these go into the tm_ members
      // without an offset: March 2024 is stored as 2024 and 3, just as the generated C++ readers
      // store it. The milliseconds are decoded but have no member to go to.
      for (const auto& [part, variable] : {std::pair<std::string_view, std::string_view>{"year", "y"},
                                           {"mon", "mo"},
                                           {"mday", "d"},
                                           {"hour", "h"},
                                           {"min", "m"},
                                           {"sec", "s"}})
        lines.push_back(UpTo(Cat({"   pC_DataRecord.d_", name, ".date_time.tm_", part}), 48) +
                        Cat({":=", variable, ";"}));
      lines.push_back(UpTo(Cat({"   pC_DataRecord.d_", name, ".valid"}), 48) +
                      Cat({":= Delphi_DataRecord.d_", name, ".valid;"}));
      lines.emplace_back("  end;");
      return JoinLines(lines);
    }
    default:
      return {};
  }
}

std::string CToDelphiMember(std::string_view fieldName, int code, std::int32_t /*length*/) {
  const std::string name = IdentifierForm(fieldName);
  const FieldTypeClass typeClass = ClassOfTypeCode(code);
  switch (typeClass) {
    case FieldTypeClass::String:
      // Trim also removes blanks and control characters at the start of the value, not only
      // padding at its end.
      return UpTo(Cat({"Delphi_DataRecord.str_", name}), 36) + Cat({":=Trim(pC_DataRecord.sz_", name, ");"});
    case FieldTypeClass::Integer:
    case FieldTypeClass::Float:
    case FieldTypeClass::Boolean: {
      const std::string member = Cat({MemberPrefix(typeClass), name});
      return UpTo(Cat({"Delphi_DataRecord.", member}), 36) + Cat({":=pC_DataRecord.", member, ";"});
    }
    case FieldTypeClass::Date:
      return JoinLines({Cat({"if pC_DataRecord.d_", name, ".valid=1 then"}), "  begin",
                        Cat({"   with pC_DataRecord.d_", name, ".date_time do"}),
                        "    dt__:=EncodeDateTime(tm_year, tm_mon, tm_mday, tm_hour,tm_min, tm_sec, ms);",
                        UpTo(Cat({"   Delphi_DataRecord.d_", name, ".date_time"}), 44) + ":= dt__;",
                        UpTo(Cat({"   Delphi_DataRecord.d_", name, ".valid"}), 44) +
                            Cat({":=pC_DataRecord.d_", name, ".valid;"}),
                        "  end;"});
    default:
      return {};
  }
}

std::string BuildDelphiRecord(const schema::TableView_record& table, const SqlTypeMap& typeMap) {
  return buildMembers(table, typeMap, DelphiRecordMember, "  ");
}

std::string BuildDelphiStructure(const schema::TableView_record& table, const SqlTypeMap& typeMap) {
  return buildMembers(table, typeMap, DelphiStructMember, "  ");
}

std::string BuildCToDelphi(const schema::TableView_record& table, const SqlTypeMap& typeMap) {
  return buildMembers(table, typeMap, CToDelphiMember, " ");
}

std::string BuildDelphiToC(const schema::TableView_record& table, const SqlTypeMap& typeMap) {
  std::string out(kCrLf);
  std::string stringCopies;
  for (const auto& field : table.Fields) {
    const std::string line =
        DelphiToCMember(field.FieldName, typeMap.Code(field.FieldType), field.FieldLength);
    if (line.empty()) continue;
    // The copies are sorted by their text, so this literal must match the start of the string line
    // in DelphiToCMember exactly. If one is changed alone, string copies land among the scalar
    // ones.
    if (line.find("StrPLCopy(pC_DataRecord.sz_") != std::string::npos)
      stringCopies.append(" ").append(line).append(kCrLf);
    else out.append(" ").append(line).append(kCrLf);
  }
  // The empty line is written even when there are no string copies.
  out.append(kCrLf).append(stringCopies);
  return out;
}

}  // namespace quillmar::codegen::delphi
