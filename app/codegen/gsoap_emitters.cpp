/*
 * Writes the statements that copy a record's members between the C record and the gSOAP record.
 * Both public builders share one routine, which chooses the statement by copy direction and field
 * class, and pass its text on to the indenter. Dates go through a call of a copy function, while
 * numbers and booleans are plain assignments.
 */
#include "codegen/gsoap_emitters.h"

#include <algorithm>
#include <vector>

#include "codegen/cpp_emitters.h"
#include "codegen/emitter_text.h"
#include "codegen/field_type_class.h"

namespace quillmar::codegen::gsoap {

namespace {

enum class CopyDirection { IntoReply, FromRequest };

std::string buildWsCopy(const schema::TableView_record& table, const SqlTypeMap& typeMap,
                        CopyDirection direction) {
  // The first pass keeps each type code for the second and measures the longest member name, which
  // must be known before the first line can be padded.
  std::vector<int> codes;
  codes.reserve(table.Fields.size());
  std::size_t width = 0;
  for (const auto& field : table.Fields) {
    codes.push_back(typeMap.Code(field.FieldType));
    width = std::max(width, cpp::FieldMemberName(field.FieldName, codes.back(), false).size());
  }
  std::string out(kCrLf);
  for (std::size_t i = 0; i < table.Fields.size(); ++i) {
    const std::string member = cpp::FieldMemberName(table.Fields[i].FieldName, codes[i], true);
    if (member.empty()) continue;
    // Lines up the equals signs: with a width of 10, a member of 7 characters gets 5 blanks and
    // one of 10 gets 2. No member may be longer than the width, as the unsigned subtraction would
    // wrap.
    const std::string blanks(width - member.size() + 2, ' ');
    const FieldTypeClass typeClass = ClassOfTypeCode(codes[i]);
    if (direction == CopyDirection::IntoReply) {
      if (typeClass == FieldTypeClass::Date)
        out.append(Cat({"copy_dsx_date(result->__ptr[j].", member, ", rec_ptr[j].", member, ");"}));
      else out.append(Cat({"result->__ptr[j].", member, blanks, " = rec_ptr[j].", member, ";"}));
    } else {
      if (typeClass == FieldTypeClass::Date)
        out.append(Cat({"copy_ns_date(rec_ptr.", member, ", m_RecPtr->", member, ");"}));
      else if (typeClass == FieldTypeClass::String)
        out.append(
            Cat({"if (m_RecPtr->", member, "!=NULL) strcpy(rec_ptr.", member, ", m_RecPtr->", member, ");"}));
      else out.append(Cat({"rec_ptr.", member, blanks, " = m_RecPtr->", member, ";"}));
    }
    out.append(kCrLf);
  }
  return out;
}

}  // namespace

std::string BuildWsCopyMembers(const schema::TableView_record& table, const SqlTypeMap& typeMap,
                               std::string_view indentation) {
  // The copy text begins with CR LF, so the unindented first line is the empty one and every
  // statement gets the indentation.
  return IndentLines(buildWsCopy(table, typeMap, CopyDirection::IntoReply), indentation);
}

std::string BuildWsCopyMembers2(const schema::TableView_record& table, const SqlTypeMap& typeMap,
                                std::string_view indentation) {
  return IndentLines(buildWsCopy(table, typeMap, CopyDirection::FromRequest), indentation);
}

std::string IndentLines(std::string_view text, std::string_view indentation) {
  if (indentation.empty()) return std::string(text);
  std::string out;
  std::size_t start = 0;
  bool first = true;
  while (start < text.size()) {
    // CR LF, a lone CR and a lone LF each end one line.
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    if (!first) out.append(indentation);
    out.append(text.substr(start, end - start)).append(kCrLf);
    first = false;
    start = end;
    if (start < text.size() && text[start] == '\r') ++start;
    if (start < text.size() && text[start] == '\n') ++start;
  }
  return out;
}

}  // namespace quillmar::codegen::gsoap
