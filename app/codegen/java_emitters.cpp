/*
 * Builds Java record and property names and the list of column names. Names are cut at underscores
 * and blanks and joined again with capitals; a property name starts from the identifier form and
 * gets letters for the field's class in front. The column list keeps the field names as they are,
 * apart from quoting and escaping.
 */
#include "codegen/java_emitters.h"

#include "codegen/code_names.h"
#include "codegen/emitter_text.h"
#include "codegen/field_type_class.h"
#include "text/ascii.h"

namespace quillmar::codegen::java {

namespace {

std::string capitalizeParts(std::string_view text, bool lowerRest) {
  std::string out;
  std::size_t start = 0;
  // A trailing separator leaves start equal to the size, which gives an empty part that is
  // dropped. "ORDER_item" becomes ORDERItem, or OrderItem when the rest is lowered.
  while (start <= text.size()) {
    std::size_t end = text.find_first_of("_ ", start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view part = text.substr(start, end - start);
    if (!part.empty()) {
      out.append(ascii::uppered(part.substr(0, 1)));
      const std::string_view rest = part.substr(1, 128);
      out.append(lowerRest ? ascii::lowered(rest) : std::string(rest));
    }
    start = end + 1;
  }
  return out;
}

}  // namespace

std::string CapitalizeParts(std::string_view text) { return capitalizeParts(text, false); }

std::string JavaRecordName(std::string_view text) { return capitalizeParts(text, true); }

std::string FieldPropertyName(std::string_view name, int code, bool skipUnsupported) {
  const std::string parts = CapitalizeParts(IdentifierForm(name));
  switch (ClassOfTypeCode(code)) {
    case FieldTypeClass::String:
      return "Sz" + parts;
    case FieldTypeClass::Integer:
      return "I" + parts;
    case FieldTypeClass::Float:
      return "F" + parts;
    case FieldTypeClass::Date:
      return "D" + parts;
    case FieldTypeClass::Boolean:
      return "B" + parts;
    case FieldTypeClass::Unsupported:
      return skipUnsupported ? std::string() : "// UNSUPPORTED " + parts;
    default:
      return {};
  }
}

std::string BuildJavaColumns(const schema::TableView_record& table, const SqlTypeMap& typeMap) {
  std::string out;
  bool any = false;
  for (const auto& field : table.Fields) {
    if (!IsSupportedClass(ClassOfTypeCode(typeMap.Code(field.FieldType)))) continue;
    std::string name = field.FieldName;
    // The quotes go on before the escape, so that they are escaped along with the name and become
    // part of the string's value.
    if (name.find(' ') != std::string::npos) name = "\"" + name + "\"";
    if (any) out.append(", ");
    out.append("\"").append(JavaStringLiteralText(name)).append("\"");
    any = true;
  }
  return any ? out : std::string("\"\"");
}

}  // namespace quillmar::codegen::java
