/*
 * Writes REALbasic source, each line wrapped in a SourceLine element, for three purposes:
 * declaring a structure's members, turning a record into XML, and filling a record array from an
 * XML reply. The list builders look up the type code of each field, let the field's class choose
 * the block, and drop a field whose block is empty. The writing and the reading side must agree on
 * the element names, which are the member names with dashes for underscores. Escaping happens line
 * by line in RbSourceLine.
 */
#include "codegen/realbasic_emitters.h"

#include <utility>
#include <vector>

#include "text/windows1252.h"
#include "codegen/code_names.h"
#include "codegen/emitter_text.h"
#include "codegen/web_util.h"

namespace quillmar::codegen::realbasic {

namespace {

// Turns a member name into its XML element name: sz_order_no becomes sz-order-no. Both the XML
// writer and the queries of the fill blocks use it, so a change here changes both sides together.
std::string dashName(std::string_view name) { return ReplaceChar(name, '_', "-"); }

// HtmlEscape of a line whose characters may lie outside Windows-1252 (names
// from the database are UTF-8): each character is escaped on its own, and
// one that Windows-1252 cannot hold, or a byte that is not UTF-8, is kept as
// it is, so that one such character does not stop the whole fill.
std::string escapeEachCharacter(std::string_view line) {
  std::string out;
  std::size_t i = 0;
  while (i < line.size()) {
    const auto lead = static_cast<unsigned char>(line[i]);
    // The lead byte gives the length of the UTF-8 character: 0xC3 means 2 bytes, 0xE2 means 3 and
    // 0xF0 means 4. A stray continuation byte such as 0x82 counts as a character of its own.
    const std::size_t length = lead < 0x80           ? 1
                               : (lead >> 5) == 0x6  ? 2
                               : (lead >> 4) == 0xE  ? 3
                               : (lead >> 3) == 0x1E ? 4
                                                     : 1;
    const std::string_view character = line.substr(i, length);
    try {
      out.append(HtmlEscape(character));
    } catch (const windows1252::TextConversionError&) {
      out.append(character);
    }
    // Advances by the bytes really taken, since substr shortens a character that is cut off at the
    // end of the line.
    i += character.size();
  }
  return out;
}

std::string sourceLines(const std::vector<std::string>& lines) {
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Breaks stand between the lines and not after the last, so the caller adds the one that ends
    // the block.
    if (i > 0) out.append(kCrLf);
    out.append(RbSourceLine(lines[i]));
  }
  return out;
}

const std::string kDashLine = "// " + std::string(80, '-');

// The array that the reply is read into: the class tail's identifier form
// and "RecArray", a valid REALbasic name whatever the tail.
std::string recordArray(std::string_view classTail) {
  return TokenIdentifier(CodeLanguage::RealBasic, "", classTail, "RecArray") + "RecArray";
}

// The opening lines of a member block (up to the loop's first line) and the
// array element the block fills, all in identifier forms.
struct MemberBlock {
  std::vector<std::string> lines;
  std::string target;  // <tail>RecArray(i).<member>
};

MemberBlock openBlock(std::string_view classTail, int fieldPosition, std::string_view member,
                      std::string_view querySuffix) {
  // The member comes with its class prefix. For the tail Orders and the member sz_name, the query
  // asks for the element sz-name and the target is OrdersRecArray(i).sz_name. The loop opened here
  // is left open, and the caller has to write its "next".
  const std::string array = recordArray(classTail);
  const std::string memberName = IdentifierForm(member);
  MemberBlock block;
  block.lines = {kDashLine, Cat({"// ", memberName}), kDashLine,
                 Cat({"xnl = sr.document.Xql(\"//item/", dashName(memberName), querySuffix, "\")"})};
  // The blocks of one record fill the same array, so the line that sizes it belongs to the block
  // at position 0 alone.
  if (fieldPosition == 0) block.lines.push_back(Cat({"Redim ", array, "(xnl.Length)"}));
  block.lines.emplace_back("for i=0 to xnl.Length-1");
  block.lines.emplace_back("  xn=  xnl.Item(i)");
  block.target = Cat({array, "(i).", memberName});
  return block;
}

// The end of a block: the two assignments of a missing and a present
// element, then the loop's end.
void closeWithNilCheck(std::vector<std::string>& lines, std::string whenNil, std::string otherwise) {
  // An element without content has no first child, so its value is read in the other branch only.
  lines.emplace_back("  if xn.FirstChild=nil then");
  lines.push_back(std::move(whenNil));
  lines.emplace_back("  else");
  lines.push_back(std::move(otherwise));
  lines.emplace_back("  end if");
  lines.emplace_back("next");
}

using MemberText = std::string (*)(const schema::Field_record&, int code);

// CR LF, then for each field with a non-empty text "  ", the text and CR LF.
std::string buildMembers(const schema::TableView_record& table, const SqlTypeMap& typeMap,
                         MemberText member) {
  std::string out(kCrLf);
  for (const auto& field : table.Fields) {
    const std::string text = member(field, typeMap.Code(field.FieldType));
    if (!text.empty()) out.append("  ").append(text).append(kCrLf);
  }
  return out;
}

}  // namespace

std::string RbSourceLine(std::string_view line) {
  std::string escaped;
  try {
    // The whole line is tried first; the slower way, character by character, is taken just when
    // the conversion fails.
    escaped = HtmlEscape(line);
  } catch (const windows1252::TextConversionError&) {
    escaped = escapeEachCharacter(line);
  }
  // Quotes need no escape in element text, so they are turned back and the REALbasic string
  // literals stay readable, while the escaped angle brackets remain.
  return "<SourceLine>" + ReplaceText(escaped, "&quot;", "\"") + "</SourceLine>";
}

std::string RbStructMember(std::string_view fieldName, int code, std::int32_t length) {
  const FieldTypeClass typeClass = ClassOfTypeCode(code);
  if (!IsSupportedClass(typeClass)) return {};
  std::string_view type;
  switch (typeClass) {
    // Returns from inside the switch because its type text carries the field length: 40 gives
    // String *40. The other classes set a fixed type name and share the line at the end.
    case FieldTypeClass::String:
      return RbSourceLine(
          Cat({"sz_", IdentifierForm(fieldName), " As ", " String *", std::to_string(length)}));
    case FieldTypeClass::Integer:
      type = "Integer";
      break;
    case FieldTypeClass::Float:
      type = "Double";
      break;
    case FieldTypeClass::Date:
      type = "pq7_date_time";
      break;
    // Reached by booleans alone, as the unsupported classes have already returned.
    default:
      type = "Boolean";
      break;
  }
  return RbSourceLine(Cat({MemberPrefix(typeClass), IdentifierForm(fieldName), " As ", " ", type}));
}

std::string BuildRbStructMembers(const schema::TableView_record& table, const SqlTypeMap& typeMap) {
  // The lambda must stay without captures, because buildMembers takes a plain function pointer.
  return buildMembers(table, typeMap, [](const schema::Field_record& field, int code) {
    return RbStructMember(field.FieldName, code, field.FieldLength);
  });
}

std::string RbDateToXmlLines(std::string_view fieldName) {
  // The lines carry two markers until the escape is done. For the name due_date, %%Caption%%
  // becomes due_date and %%rbCaptoin%% becomes due-date. Both spellings must match the
  // replacements at the end to the letter, or the marker stays in the generated source.
  std::vector<std::string> lines = {"+Chr(13)+\"<d-%%rbCaptoin%%>\"_", "+Chr(13)+\"<valid>1</valid>\"_",
                                    "+Chr(13)+\"<date-time>\"_"};
  for (const std::string_view part : {"sec", "min", "hour", "mday", "mon", "year"})
    lines.push_back(Cat({"+Chr(13)+\"<tm-", part, ">\"+CStr(Rec.d_%%Caption%%.date_time.tm_", part,
                         ")+\"</tm-", part, ">\"_"}));
  // These three parts are written as a constant 0 and are not read from the record.
  for (const char* line : {"+Chr(13)+\"<tm-wday>0</tm-wday>\"_", "+Chr(13)+\"<tm-yday>0</tm-yday>\"_",
                           "+Chr(13)+\"<tm-isdst>0</tm-isdst>\"_", "+Chr(13)+\"</date-time>\"_",
                           "+Chr(13)+\"</d-%%rbCaptoin%%>\"_"})
    lines.emplace_back(line);
  std::string out;
  // Each line ends with a break, the last one too, so buildMembers adding its own leaves an empty
  // line after a date.
  for (const std::string& line : lines) out.append(RbSourceLine(line)).append(kCrLf);
  // The name goes in after the escape; its identifier form needs none.
  const std::string name = IdentifierForm(fieldName);
  out = ReplaceText(out, "%%Caption%%", name);
  return ReplaceText(out, "%%rbCaptoin%%", dashName(name));
}

std::string RbRecordToXmlMember(std::string_view fieldName, int code) {
  const FieldTypeClass typeClass = ClassOfTypeCode(code);
  const std::string name = IdentifierForm(fieldName);
  // An integer field order_no gives the element i-order-no around the value Rec.i_order_no.
  const std::string element = dashName(Cat({MemberPrefix(typeClass), name}));
  switch (typeClass) {
    case FieldTypeClass::String:
      return RbSourceLine(Cat({"+Chr(13)+\"<", element, ">\"+Rec.sz_", name, "+\"</", element, ">\"_"}));
    // These values are not text, so the generated line converts them with CStr before joining them
    // to the XML string.
    case FieldTypeClass::Integer:
    case FieldTypeClass::Float:
    case FieldTypeClass::Boolean:
      return RbSourceLine(Cat({"+Chr(13)+\"<", element, ">\"+CStr(Rec.", MemberPrefix(typeClass), name,
                               ")+\"</", element, ">\"_"}));
    case FieldTypeClass::Date:
      return RbDateToXmlLines(fieldName);
    default:
      return {};
  }
}

std::string BuildRbRecordToXml(const schema::TableView_record& table, const SqlTypeMap& typeMap) {
  return buildMembers(table, typeMap, [](const schema::Field_record& field, int code) {
    return RbRecordToXmlMember(field.FieldName, code);
  });
}

std::string RbFillStringMember(std::string_view classTail, int fieldPosition, std::string_view member) {
  auto [lines, target] = openBlock(classTail, fieldPosition, member, "");
  closeWithNilCheck(lines, Cat({"   ", target, "=\"\""}), Cat({"   ", target, "=xn.FirstChild.Value.Trim"}));
  return sourceLines(lines);
}

std::string RbFillScalarMember(std::string_view classTail, int fieldPosition, std::string_view member,
                               FieldTypeClass typeClass) {
  auto [lines, target] = openBlock(classTail, fieldPosition, member, "");
  // A boolean is compared with the text "true" and any other text gives false, whereas integers
  // and floats are both read with val.
  if (typeClass == FieldTypeClass::Boolean) {
    lines.emplace_back("if xn.FirstChild.Value.Trim=\"true\" then");
    lines.push_back(Cat({"  ", target, "=true"}));
    lines.emplace_back("else");
    lines.push_back(Cat({"  ", target, "=false"}));
    lines.emplace_back("end");
  } else {
    lines.push_back(Cat({"  ", target, "=val(xn.FirstChild.Value.Trim)"}));
  }
  // Closes the loop that openBlock began, which closeWithNilCheck does for the other blocks.
  lines.emplace_back("next");
  return sourceLines(lines);
}

std::string RbFillDatePart(std::string_view classTail, std::string_view member, std::string_view part) {
  const std::string memberName = IdentifierForm(member);
  // The member d_due and the part mon give a target ending in d_due.date_time.tm_mon and a query
  // for d-due/date-time/tm-mon. Each part has a query and a loop of its own.
  const std::string target = Cat({recordArray(classTail), "(i).", memberName, ".date_time.tm_", part});
  std::vector<std::string> lines = {
      Cat({"xnl = sr.document.Xql(\"//item/", dashName(memberName), "/date-time/tm-", part, "\")"}),
      "for i=0 to xnl.Length-1", "  xn=  xnl.Item(i)"};
  closeWithNilCheck(lines, Cat({"   ", target, "=0"}),
                    Cat({"   ", target, "=val(xn.FirstChild.Value.Trim)"}));
  return sourceLines(lines);
}

std::string RbFillDateMember(std::string_view classTail, int fieldPosition, std::string_view member) {
  // The valid block comes before the date parts because at position 0 it holds the line that sizes
  // the array they write to.
  auto [lines, target] = openBlock(classTail, fieldPosition, member, "/valid");
  closeWithNilCheck(lines, Cat({"   ", target, ".valid=0"}),
                    Cat({"  ", target, ".valid=val(xn.FirstChild.Value.Trim)"}));
  std::string out = sourceLines(lines);
  for (const std::string_view part : {"year", "mon", "mday", "hour", "min", "sec"})
    out.append(RbFillDatePart(classTail, member, part));
  return out;
}

std::string RbFillMember(std::string_view classTail, int fieldPosition, std::string_view name, int code) {
  const FieldTypeClass typeClass = ClassOfTypeCode(code);
  // The fill functions expect the full member name, so the prefix goes on here: qty as an integer
  // becomes i_qty.
  const std::string member = Cat({MemberPrefix(typeClass), IdentifierForm(name)});
  switch (typeClass) {
    case FieldTypeClass::String:
      return RbFillStringMember(classTail, fieldPosition, member);
    case FieldTypeClass::Integer:
    case FieldTypeClass::Float:
    case FieldTypeClass::Boolean:
      return RbFillScalarMember(classTail, fieldPosition, member, typeClass);
    case FieldTypeClass::Date:
      return RbFillDateMember(classTail, fieldPosition, member);
    default:
      return {};
  }
}

std::string BuildRbFillRecordSet(const schema::TableView_record& table, const SqlTypeMap& typeMap,
                                 std::string_view classTail) {
  // Has its own loop instead of using buildMembers, since a fill block also needs the class tail
  // and the field's position, which the function pointer there does not pass.
  std::string out(kCrLf);
  for (std::size_t i = 0; i < table.Fields.size(); ++i) {
    const auto& field = table.Fields[i];
    const std::string block =
        RbFillMember(classTail, static_cast<int>(i), field.FieldName, typeMap.Code(field.FieldType));
    if (!block.empty()) out.append("  ").append(block).append(kCrLf);
  }
  return out;
}

}  // namespace quillmar::codegen::realbasic
