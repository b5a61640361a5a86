/*
 * Fills the text forms of one language with the names of each field. The language code picks a row
 * of the form table; each field then gets the row's comment line, and a field of a supported class
 * also gets the form of its class, set into the row's value line. The row's closing text ends the
 * list. A new language needs a new row, and a new class needs a further form in every row together
 * with its index.
 */
#include "codegen/member_lists.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <string_view>
#include <utility>

#include "codegen/code_names.h"
#include "codegen/cpp_emitters.h"
#include "codegen/emitter_text.h"
#include "codegen/field_type_class.h"
#include "codegen/java_emitters.h"

namespace quillmar::codegen {

namespace {

// The text forms of one language. In the forms "$m" stands for the member,
// "$n" for the identifier form of the field name, "$s" for the member
// without "_", "$p" for the property name without "_", "$i" for the field's
// position counted from 1 and "$v" (in the value line) for the class form.
struct MemberListForms {
  // Compared exactly, so 'c' and 'C' are different languages, as are 'd' and 'D'.
  char language;
  std::string_view commentLine;
  std::string_view valueLine;
  // By class: string, integer, float, date, boolean.
  std::array<std::string_view, 5> classForms;
  // Written once after the last field, and also for an object that has no fields.
  std::string_view closing;
};

// The break at the front ends the value line of the field before, because the tabbed value line
// has no break of its own.
constexpr std::string_view kTabbedComment = "\r\n\t\t\t\t// $m\r\n";
constexpr std::string_view kTabbedValue = "\t\t\t\t$v";

// The five class forms of a row stand in the order that classIndex returns; swapping two of them
// would print a field by the wrong class. The size in the type has to grow with a new row, or the
// table does not compile.
constexpr std::array<MemberListForms, 8> kForms = {{
    {'+',
     kTabbedComment,
     kTabbedValue,
     {"printf(\"%s,\", p[i].$m);", "printf(\"%d,\", p[i].$m);", "printf(\"%f,\", p[i].$m);",
      "printf(\"%s,\", DateToString(p[i].$m));", "printf(\"%s,\", p[i].$m?\"True\":\"False\");"},
     "  printf(\"\\n\");"},
    {'c',
     kTabbedComment,
     kTabbedValue,
     {"printf(\"%s,\", rec_ptr[j].$m);", "printf(\"%d,\", rec_ptr[j].$m);", "printf(\"%f,\", rec_ptr[j].$m);",
      "printf(\"%s,\", DateToString(rec_ptr[j].$m));", "printf(\"%s,\", rec_ptr[j].$m?\"True\":\"False\");"},
     "  printf(\"\\n\");"},
    {'C',
     kTabbedComment,
     kTabbedValue,
     {"li.SubItems.Add(rs[i].$s.ToString());", "li.SubItems.Add(rs[i].$s.ToString());",
      "li.SubItems.Add(rs[i].$s.ToString());", "li.SubItems.Add(dateToString(rs[i].$s));",
      "li.SubItems.Add(rs[i].$s.ToString());"},
     ""},
    {'V',
     "\r\n\t\t\t\t' $m\r\n",
     kTabbedValue,
     {"li.SubItems.Add(r.$s.ToString)", "li.SubItems.Add(r.$s.ToString)", "li.SubItems.Add(r.$s.ToString)",
      "li.SubItems.Add(dateToString(r.$s))", "li.SubItems.Add(r.$s.ToString)"},
     ""},
    {'D',
     kTabbedComment,
     kTabbedValue,
     {"li.SubItems.Add(rs[i].$m);", "li.SubItems.Add(IntToStr(rs[i].$m));",
      "li.SubItems.Add(FloatToStr(rs[i].$m));", "li.SubItems.Add(DateTimeToStr(ConvertDate(rs[i].$m)));",
      "li.SubItems.Add(BoolToStr(rs[i].$m));"},
     ""},
    {'d',
     kTabbedComment,
     kTabbedValue,
     {"li.SubItems.Add(DataRecord[i].str_$n);", "li.SubItems.Add(IntToStr(DataRecord[i].$m));",
      "li.SubItems.Add(FloatToStr(DataRecord[i].$m));",
      "li.SubItems.Add(DateTimeToStr(DataRecord[i].$m.date_time));",
      "li.SubItems.Add(BoolToStr(DataRecord[i].$m));"},
     ""},
    {'J',
     kTabbedComment,
     kTabbedValue,
     {"r.addElement((String) rec.get$p());", "r.addElement( (String) new Integer(rec.get$p()).toString() );",
      "r.addElement( (String) new Float(rec.get$p()).toString() );",
      "r.addElement( (String) dateTimeToString(rec.get$p()) );",
      "r.addElement( (String) new Boolean(rec.is$p()).toString() );"},
     ""},
    {'R',
     "    <SourceLine>' $m</SourceLine>\r\n",
     "    <SourceLine>lvData.Cell(r, $i)=$v</SourceLine>\r\n",
     {"rs(i).$m", "CStr(rs(i).$m)", "CStr(rs(i).$m)", "CStr(pq7DateTimeToRBDateTime(rs(i).$m))",
      "CStr(rs(i).$m)"},
     ""},
}};

struct FormValues {
  // These are views, so the strings behind them must live until the last fill that uses them.
  std::string_view member;
  std::string_view name;
  std::string_view squeezedMember;
  std::string_view squeezedProperty;
  std::string_view position;
  std::string_view value;
};

// The "$" pieces of a form and the values they stand for.
constexpr std::pair<char, std::string_view FormValues::*> kPieces[] = {
    {'m', &FormValues::member},           {'n', &FormValues::name},     {'s', &FormValues::squeezedMember},
    {'p', &FormValues::squeezedProperty}, {'i', &FormValues::position}, {'v', &FormValues::value},
};

// The form with its "$" pieces filled in one pass (inserted text is not
// looked into again).
std::string fill(std::string_view form, const FormValues& values) {
  std::string out;
  for (std::size_t i = 0; i < form.size(); ++i) {
    // A "$" at the very end has no letter after it and is kept as text. An unknown letter is
    // written back with its "$", so "$x" stays "$x".
    if (form[i] != '$' || i + 1 == form.size()) {
      out.push_back(form[i]);
      continue;
    }
    const char letter = form[++i];
    const auto piece = std::find_if(std::begin(kPieces), std::end(kPieces),
                                    [letter](const auto& listed) { return listed.first == letter; });
    if (piece != std::end(kPieces)) out.append(values.*(piece->second));
    else out.append(1, '$').append(1, letter);
  }
  return out;
}

std::size_t classIndex(FieldTypeClass typeClass) {
  switch (typeClass) {
    case FieldTypeClass::String:
      return 0;
    case FieldTypeClass::Integer:
      return 1;
    case FieldTypeClass::Float:
      return 2;
    case FieldTypeClass::Date:
      return 3;
    // Meant for booleans, but unsupported and other classes would land here too, so the caller has
    // to sort those out first.
    default:
      return 4;
  }
}

}  // namespace

std::string BuildMemberList(const schema::TableView_record& table, const SqlTypeMap& typeMap, char language) {
  // Another code gets the comment lines alone.
  static constexpr MemberListForms kCommentsOnly = {'\0', kTabbedComment, "", {}, ""};
  // Starting from the comment-only row keeps the pointer valid for an unknown code without a
  // separate path: its value line and class forms are empty and fill to nothing.
  const MemberListForms* forms = &kCommentsOnly;
  for (const MemberListForms& candidate : kForms)
    if (candidate.language == language) forms = &candidate;
  std::string out;
  for (std::size_t i = 0; i < table.Fields.size(); ++i) {
    const auto& field = table.Fields[i];
    const int code = typeMap.Code(field.FieldType);
    const FieldTypeClass typeClass = ClassOfTypeCode(code);
    const std::string member = cpp::FieldMemberName(field.FieldName, code, false);
    // The member alone is enough here, since "$m" is the one piece that the comment lines use.
    FormValues values{member, {}, {}, {}, {}, {}};
    out.append(fill(forms->commentLine, values));
    // The comment line is already written at this point, so such a field still shows in the list,
    // without a value.
    if (!IsSupportedClass(typeClass)) continue;
    const std::string name = IdentifierForm(field.FieldName);
    // The .NET property: a whole token, kept off the language's keywords
    // (an integer column "f" would give the C# keyword "if").
    const std::string squeezedMember =
        TokenIdentifier(language == 'V' ? CodeLanguage::VisualBasic : CodeLanguage::CSharp, "",
                        ReplaceChar(member, '_', ""), "");
    const std::string squeezedProperty =
        ReplaceChar(java::FieldPropertyName(field.FieldName, code, false), '_', "");
    // Counts every field, also those skipped above: when the second of three fields is
    // unsupported, the third still gets position 3.
    const std::string position = std::to_string(i + 1);
    // The views point to strings of this loop pass and are not to be used after it.
    values = {member, name, squeezedMember, squeezedProperty, position, {}};
    // Filled in two steps, because the value line takes the finished class form as its "$v". For
    // 'R' and the integer member i_qty at position 2, the first step gives CStr(rs(i).i_qty) and
    // the second puts it behind lvData.Cell(r, 2)= in the source line.
    const std::string value = fill(forms->classForms[classIndex(typeClass)], values);
    values.value = value;
    out.append(fill(forms->valueLine, values));
  }
  out.append(forms->closing);
  return out;
}

}  // namespace quillmar::codegen
