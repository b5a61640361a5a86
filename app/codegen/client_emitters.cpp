// The per-table fragments of the other targets: the Delphi wrapper of the
// generated library, the copies between the C record and the gSOAP record,
// the REALbasic web-service client (lines of a REALbasic project file in
// XML), the member lists of the client examples, and the Java names.
// Every line break is CR LF.

#include <algorithm>
#include <string>
#include <vector>

#include "codegen/web_service_code_gen.h"
#include "cipher/windows1252.h"
#include "codegen/web_util.h"

namespace quillmar::codegen {

namespace {

constexpr std::string_view kCrLf = "\r\n";
constexpr std::string_view kTabs = "\t\t\t\t";

// Adds up the lengths first, so that the result is allocated once. The pieces are views and may
// point into temporaries such as the result of std::to_string. Those live until the end of the
// calling expression, and the returned string is a copy of its own.
std::string cat(std::initializer_list<std::string_view> pieces) {
  std::size_t size = 0;
  for (const std::string_view piece : pieces) size += piece.size();
  std::string out;
  out.reserve(size);
  for (const std::string_view piece : pieces) out.append(piece);
  return out;
}

// Blanks appended until the text holds width characters.
std::string upTo(std::string text, std::size_t width) {
  // The width aligns columns and cuts nothing: a text that has reached it comes back unchanged,
  // without a blank. The test also keeps the unsigned subtraction from wrapping round.
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

// The replacement may be longer than one character or empty. An empty one removes the character,
// which is what squeezed relies on.
std::string replaceChar(std::string_view text, char from, std::string_view to) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    if (c == from)
      out.append(to);
    else
      out.push_back(c);
  }
  return out;
}

// Turns a member name into the form used for XML element names: "sz_last_name" becomes
// "sz-last-name".
std::string dashName(std::string_view name) { return replaceChar(name, '_', "-"); }
// Drops the underscores but leaves the case alone: "sz_last_name" becomes "szlastname".
std::string squeezed(std::string_view name) { return replaceChar(name, '_', ""); }

// Searching goes on behind the text just replaced, so a replacement that contains the search text
// is not expanded again. The search text must not be empty: it would be found at the same place
// again and again, and the loop would not end.
std::string replaceText(std::string_view text, std::string_view find, std::string_view replacement) {
  std::string out;
  std::size_t start = 0;
  for (std::size_t pos = text.find(find); pos != std::string_view::npos; pos = text.find(find, start)) {
    out.append(text.substr(start, pos - start)).append(replacement);
    start = pos + find.size();
  }
  out.append(text.substr(start));
  return out;
}

// These two change ASCII letters and nothing else, whatever the locale. The bytes of a multi-byte
// UTF-8 character pass through unchanged, so a name is not broken in the middle of a character.
char upperAscii(char c) noexcept { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
char lowerAscii(char c) noexcept { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Splits at underscores and blanks, drops the separators and starts each part with a capital.
// "ORDER_id" gives "ORDERId", or "OrderId" when lowerRest is set. Separators that follow one
// another, or stand at either end, produce empty parts, which add nothing.
std::string capitalizeParts(std::string_view text, bool lowerRest) {
  std::string out;
  std::size_t start = 0;
  // The comparison includes text.size() so that a separator at the very end leads to one last
  // empty part. After the final part, start is text.size() + 1, which ends the loop.
  while (start <= text.size()) {
    std::size_t end = text.find_first_of("_ ", start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view part = text.substr(start, end - start);
    if (!part.empty()) {
      out.push_back(upperAscii(part.front()));
      // Takes up to 128 bytes after the first one, so a part longer than 129 bytes is shortened.
      for (const char c : part.substr(1, 128)) out.push_back(lowerRest ? lowerAscii(c) : c);
    }
    start = end + 1;
  }
  return out;
}

// Line breaks go between the lines and not after the last one. The builders that use the text add
// the closing break themselves.
std::string joinLines(const std::vector<std::string>& lines) {
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) out.append(kCrLf);
    out.append(lines[i]);
  }
  return out;
}

}  // namespace

// ---------------------------------------------------------------- Delphi

std::string TWebServiceCodeGen::DelphiRecordMember(std::string_view name, int code, std::int32_t /*length*/) {
  // The prefix tells the type class, and the padding puts the type name at column 37 as long as
  // the name is short enough. The length is not used, because a Delphi String carries its own. An
  // empty result stands for a class without a Delphi member, and BuildDelphiRecord leaves that
  // line out.
  switch (ClassOfTypeCode(code)) {
    case FieldTypeClass::String:
      return upTo(cat({"str_", name, ":"}), 36) + "String;";
    case FieldTypeClass::Integer:
      return upTo(cat({"i_", name, ":"}), 36) + "Integer;";
    case FieldTypeClass::Float:
      return upTo(cat({"f_", name, ":"}), 36) + "Single;";
    case FieldTypeClass::Date:
      return upTo(cat({"d_", name, ":"}), 36) + "pq7_date_delphi;";
    case FieldTypeClass::Boolean:
      return upTo(cat({"b_", name, ":"}), 36) + "Boolean;";
    default:
      return {};
  }
}

std::string TWebServiceCodeGen::DelphiStructMember(std::string_view name, int code, std::int32_t length) {
  // The guard keeps the unsigned subtraction from wrapping for names of 24 bytes or more. A name
  // of 2 bytes gets 22 blanks.
  const std::string blanks(name.size() < 24 ? 24 - name.size() : 0, ' ');
  switch (ClassOfTypeCode(code)) {
    case FieldTypeClass::String:
      // The upper bound is inclusive, so a length of 20 declares 21 characters. The other classes
      // write an extra blank before their type because their prefix is one character shorter than
      // "sz_". That keeps the types in one column.
      return cat({"sz_", name, ":", blanks, "Array [0..", std::to_string(length), "] of Char;"});
    case FieldTypeClass::Integer:
      return cat({"i_", name, ":", blanks, " Integer;"});
    case FieldTypeClass::Float:
      return cat({"f_", name, ":", blanks, " Single;"});
    case FieldTypeClass::Date:
      return cat({"d_", name, ":", blanks, " pq7_date_t;"});
    case FieldTypeClass::Boolean:
      return cat({"b_", name, ":", blanks, " Boolean;"});
    default:
      return {};
  }
}

std::string TWebServiceCodeGen::DelphiToCMember(std::string_view name, int code, std::int32_t length) {
  switch (ClassOfTypeCode(code)) {
    case FieldTypeClass::String: {
      // StrPLCopy takes the largest number of characters to copy, without the terminating zero. A
      // length of 20 gives 19, but a length of 1 stays 1, since 0 would copy nothing. The
      // subtraction is done in 64 bits so that it cannot overflow.
      const std::int64_t maximum = length == 1 ? 1 : static_cast<std::int64_t>(length) - 1;
      return upTo(cat({"StrPLCopy(pC_DataRecord.sz_", name}), 44) +
             upTo(cat({", Delphi_DataRecord.str_", name}), 44) + ", " + std::to_string(maximum) + ");";
    }
    case FieldTypeClass::Integer:
      return upTo(cat({" pC_DataRecord.i_", name}), 32) + cat({":=Delphi_DataRecord.i_", name, ";"});
    case FieldTypeClass::Float:
      return upTo(cat({" pC_DataRecord.f_", name}), 32) + cat({":=Delphi_DataRecord.f_", name, ";"});
    case FieldTypeClass::Boolean:
      return upTo(cat({" pC_DataRecord.b_", name}), 32) + cat({":=Delphi_DataRecord.b_", name, ";"});
    case FieldTypeClass::Date: {
      // The generated lines use y, mo, d, h, m, s and ms, which must be declared where the
      // fragment is placed. The date is decoded once, and its parts are then assigned one by one.
      std::vector<std::string> lines = {
          cat({" if Delphi_DataRecord.d_", name, ".valid=1 then"}), "  begin",
          cat({"   DecodeDateTime(Delphi_DataRecord.d_", name, ".date_time, y, mo, d, h, m, s, ms);"})};
      // Pairs the field of the C date with the Delphi variable that holds its value; note that mo
      // is the month and m the minute. The values are stored as DecodeDateTime returns them, with
      // the full year and months from 1. CToDelphiMember hands them to EncodeDateTime in the same
      // form, so both directions must change together.
      for (const auto& [part, variable] : {std::pair<std::string_view, std::string_view>{"year", "y"},
                                           {"mon", "mo"}, {"mday", "d"}, {"hour", "h"}, {"min", "m"}, {"sec", "s"}})
        lines.push_back(upTo(cat({"   pC_DataRecord.d_", name, ".date_time.tm_", part}), 48) +
                        cat({":=", variable, ";"}));
      lines.push_back(upTo(cat({"   pC_DataRecord.d_", name, ".valid"}), 48) +
                      cat({":= Delphi_DataRecord.d_", name, ".valid;"}));
      lines.emplace_back("  end;");
      return joinLines(lines);
    }
    default:
      return {};
  }
}

std::string TWebServiceCodeGen::CToDelphiMember(std::string_view name, int code, std::int32_t /*length*/) {
  switch (ClassOfTypeCode(code)) {
    case FieldTypeClass::String:
      // Delphi's Trim takes blanks and control characters off both ends, so padding in the C field
      // does not reach the Delphi record.
      return upTo(cat({"Delphi_DataRecord.str_", name}), 36) + cat({":=Trim(pC_DataRecord.sz_", name, ");"});
    case FieldTypeClass::Integer:
      return upTo(cat({"Delphi_DataRecord.i_", name}), 36) + cat({":=pC_DataRecord.i_", name, ";"});
    case FieldTypeClass::Float:
      return upTo(cat({"Delphi_DataRecord.f_", name}), 36) + cat({":=pC_DataRecord.f_", name, ";"});
    case FieldTypeClass::Boolean:
      return upTo(cat({"Delphi_DataRecord.b_", name}), 36) + cat({":=pC_DataRecord.b_", name, ";"});
    case FieldTypeClass::Date:
      // The with statement lets the tm_ names refer to the fields of the C date. The result goes
      // through dt__, which, like ms, has to be declared around the fragment.
      return joinLines({cat({"if pC_DataRecord.d_", name, ".valid=1 then"}), "  begin",
                        cat({"   with pC_DataRecord.d_", name, ".date_time do"}),
                        "    dt__:=EncodeDateTime(tm_year, tm_mon, tm_mday, tm_hour,tm_min, tm_sec, ms);",
                        upTo(cat({"   Delphi_DataRecord.d_", name, ".date_time"}), 44) + ":= dt__;",
                        upTo(cat({"   Delphi_DataRecord.d_", name, ".valid"}), 44) +
                            cat({":=pC_DataRecord.d_", name, ".valid;"}),
                        "  end;"});
    default:
      return {};
  }
}

std::string TWebServiceCodeGen::BuildDelphiRecord(int objectIndex) const {
  // The fragment opens with a line break, so the first member starts on a line of its own below
  // whatever precedes it. The other Delphi builders begin the same way.
  std::string out(kCrLf);
  for (const auto& field : object(objectIndex).Fields) {
    const std::string line = DelphiRecordMember(field.FieldName, SqlTypeCode(field.FieldType), field.FieldLength);
    if (!line.empty()) out.append("  ").append(line).append(kCrLf);
  }
  return out;
}

std::string TWebServiceCodeGen::BuildDelphiStructure(int objectIndex) const {
  std::string out(kCrLf);
  for (const auto& field : object(objectIndex).Fields) {
    // The column type is turned into a type code first, because the member functions choose their
    // output by the class of that code.
    const std::string line = DelphiStructMember(field.FieldName, SqlTypeCode(field.FieldType), field.FieldLength);
    if (!line.empty()) out.append("  ").append(line).append(kCrLf);
  }
  return out;
}

std::string TWebServiceCodeGen::BuildDelphiToC(int objectIndex) const {
  std::string out(kCrLf);
  std::string stringCopies;
  for (const auto& field : object(objectIndex).Fields) {
    const std::string line = DelphiToCMember(field.FieldName, SqlTypeCode(field.FieldType), field.FieldLength);
    if (line.empty()) continue;
    // Recognises string members by the text that DelphiToCMember writes for them. If that call is
    // worded differently there, this search must follow, or the string copies end up among the
    // other assignments.
    if (line.find("StrPLCopy(pC_DataRecord.sz_") != std::string::npos)
      stringCopies.append(" ").append(line).append(kCrLf);
    else
      out.append(" ").append(line).append(kCrLf);
  }
  // The string copies come last, after a blank line, in the order of the fields. The blank line is
  // written even when the table has no string field.
  out.append(kCrLf).append(stringCopies);
  return out;
}

std::string TWebServiceCodeGen::BuildCToDelphi(int objectIndex) const {
  std::string out(kCrLf);
  for (const auto& field : object(objectIndex).Fields) {
    const std::string text = CToDelphiMember(field.FieldName, SqlTypeCode(field.FieldType), field.FieldLength);
    // A date yields several lines here. The leading blank goes before the first of them, and the
    // rest keep the indentation they already carry.
    if (!text.empty()) out.append(" ").append(text).append(kCrLf);
  }
  return out;
}

// ---------------------------------------------------------------- gSOAP copies

namespace {

// IntoReply copies row j of the program's records into row j of the gSOAP result. FromRequest
// copies the single record of a request into rec_ptr.
enum class CopyDirection { IntoReply, FromRequest };

// Works in two passes: the first finds the longest member name, the second writes the copy
// statements with their equals signs in one column. The codes are kept from the first pass so that
// the column types are not looked up twice.
std::string buildWsCopy(const TWebServiceCodeGen& generator, const schema::TableView_record& table,
                        CopyDirection direction) {
  std::vector<int> codes;
  codes.reserve(table.Fields.size());
  std::size_t width = 0;
  for (const auto& field : table.Fields) {
    codes.push_back(generator.SqlTypeCode(field.FieldType));
    width = std::max(width, TWebServiceCodeGen::FieldMemberName(field.FieldName, codes.back(), false).size());
  }
  std::string out(kCrLf);
  for (std::size_t i = 0; i < table.Fields.size(); ++i) {
    const std::string member = TWebServiceCodeGen::FieldMemberName(table.Fields[i].FieldName, codes[i], true);
    // An empty name marks a field that has no member in the records, so there is nothing to copy.
    if (member.empty()) continue;
    // The subtraction is unsigned, so a member name must not be longer than the width measured in
    // the first pass. With a width of 10, a name of 4 characters gets 8 blanks.
    const std::string blanks(width - member.size() + 2, ' ');
    const FieldTypeClass typeClass = ClassOfTypeCode(codes[i]);
    // Dates are copied by a helper function in both directions, and the remaining members by
    // statements that fit their type. The blanks for alignment appear in the plain assignments
    // alone.
    if (direction == CopyDirection::IntoReply) {
      if (typeClass == FieldTypeClass::Date)
        out.append(cat({"copy_dsx_date(result->__ptr[j].", member, ", rec_ptr[j].", member, ");"}));
      else
        out.append(cat({"result->__ptr[j].", member, blanks, " = rec_ptr[j].", member, ";"}));
    } else {
      if (typeClass == FieldTypeClass::Date)
        out.append(cat({"copy_ns_date(rec_ptr.", member, ", m_RecPtr->", member, ");"}));
      else if (typeClass == FieldTypeClass::String)
        out.append(cat({"if (m_RecPtr->", member, "!=NULL) strcpy(rec_ptr.", member, ", m_RecPtr->", member, ");"}));
      else
        out.append(cat({"rec_ptr.", member, blanks, " = m_RecPtr->", member, ";"}));
    }
    out.append(kCrLf);
  }
  return out;
}

}  // namespace

std::string TWebServiceCodeGen::BuildWsCopyMembers(int objectIndex) const {
  // The block starts with a line break, so the line that IndentLines leaves without indentation is
  // the empty first one. The copy statements below it are all indented, by the text stored for
  // this placeholder.
  return IndentLines(buildWsCopy(*this, object(objectIndex), CopyDirection::IntoReply),
                     BlockPlaceholders.Value("{{__WS_COPY_STRUCT_MEMBERS__}}"));
}

std::string TWebServiceCodeGen::BuildWsCopyMembers2(int objectIndex) const {
  return IndentLines(buildWsCopy(*this, object(objectIndex), CopyDirection::FromRequest),
                     BlockPlaceholders.Value("{{__WS_COPY_STRUCT_MEMBERS2__}}"));
}

// Puts the indentation before each line except the first. With two blanks, an empty line followed
// by "a;" keeps the empty line as it is and turns the second into "  a;". An empty indentation
// returns the text untouched, including its line breaks.
std::string TWebServiceCodeGen::IndentLines(std::string_view text, std::string_view indentation) {
  if (indentation.empty()) return std::string(text);
  std::string out;
  std::size_t start = 0;
  bool first = true;
  while (start < text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    if (!first) out.append(indentation);
    // Writes CR LF whatever break the line had, so a lone CR or LF is converted, and a last line
    // without a break gains one.
    out.append(text.substr(start, end - start)).append(kCrLf);
    first = false;
    start = end;
    // The two tests together step over CR LF as one break. Two LF in a row still count as two, so
    // blank lines are kept.
    if (start < text.size() && text[start] == '\r') ++start;
    if (start < text.size() && text[start] == '\n') ++start;
  }
  return out;
}

// ---------------------------------------------------------------- REALbasic

namespace {

// HtmlEscape of a line whose characters may lie outside Windows-1252 (names
// from the database are UTF-8): each character is escaped on its own, and
// one that Windows-1252 cannot hold, or a byte that is not UTF-8, is kept as
// it is, so that one such name does not stop the whole fill.
std::string escapeEachCharacter(std::string_view line) {
  std::string out;
  std::size_t i = 0;
  while (i < line.size()) {
    const auto lead = static_cast<unsigned char>(line[i]);
    // Reads the length of the character from the high bits of its first byte. 0xC3 shifted right
    // by 5 is 6, which means two bytes. A byte that cannot start a character counts as one, so the
    // loop moves on in any case.
    const std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
    const std::string_view character = line.substr(i, length);
    try {
      out.append(HtmlEscape(character));
    } catch (const cipher::TextConversionError&) {
      out.append(character);
    }
    // Advances by the size of the piece and not by the computed length, because substr shortens a
    // character that is cut off at the end of the line.
    i += character.size();
  }
  return out;
}

}  // namespace

// The line is escaped as a whole first. The slower way, character by character, is taken when a
// character in it cannot be converted.
std::string TWebServiceCodeGen::RbSourceLine(std::string_view line) {
  std::string escaped;
  try {
    escaped = HtmlEscape(line);
  } catch (const cipher::TextConversionError&) {
    escaped = escapeEachCharacter(line);
  }
  // Quotation marks are allowed as they are in the text of an XML element, so they are put back to
  // keep the string literals of the generated source readable.
  return "<SourceLine>" + replaceText(escaped, "&quot;", "\"") + "</SourceLine>";
}

std::string TWebServiceCodeGen::RbStructMember(std::string_view name, int code, std::int32_t length) {
  switch (ClassOfTypeCode(code)) {
    case FieldTypeClass::String:
      // A REALbasic structure needs a fixed size for a string, so the length becomes part of the
      // type: a length of 30 gives "String *30".
      return RbSourceLine(cat({"sz_", name, " As ", " String *", std::to_string(length)}));
    case FieldTypeClass::Integer:
      return RbSourceLine(cat({"i_", name, " As ", " Integer"}));
    case FieldTypeClass::Float:
      return RbSourceLine(cat({"f_", name, " As ", " Double"}));
    case FieldTypeClass::Date:
      return RbSourceLine(cat({"d_", name, " As ", " pq7_date_time"}));
    case FieldTypeClass::Boolean:
      return RbSourceLine(cat({"b_", name, " As ", " Boolean"}));
    default:
      return {};
  }
}

std::string TWebServiceCodeGen::BuildRbStructMembers(int objectIndex) const {
  std::string out(kCrLf);
  for (const auto& field : object(objectIndex).Fields) {
    // The whole element is empty for an unsupported class, since RbStructMember then does not call
    // RbSourceLine. That way no empty source line is written.
    const std::string element = RbStructMember(field.FieldName, SqlTypeCode(field.FieldType), field.FieldLength);
    if (!element.empty()) out.append("  ").append(element).append(kCrLf);
  }
  return out;
}

// Builds the lines with markers in place of the name and fills these in at the end, after
// escaping. The name itself is therefore inserted without being escaped.
std::string TWebServiceCodeGen::RbDateToXmlLines(std::string_view name) {
  std::vector<std::string> lines = {"+Chr(13)+\"<d-%%rbCaptoin%%>\"_", "+Chr(13)+\"<valid>1</valid>\"_",
                                    "+Chr(13)+\"<date-time>\"_"};
  // The order of the parts is the order of the elements in the XML that the generated client
  // sends.
  for (const std::string_view part : {"sec", "min", "hour", "mday", "mon", "year"})
    lines.push_back(cat({"+Chr(13)+\"<tm-", part, ">\"+CStr(Rec.d_%%Caption%%.date_time.tm_", part, ")+\"</tm-",
                         part, ">\"_"}));
  // The weekday, the day of the year and the daylight-saving flag are written as the constant 0,
  // not read from the record.
  for (const char* line : {"+Chr(13)+\"<tm-wday>0</tm-wday>\"_", "+Chr(13)+\"<tm-yday>0</tm-yday>\"_",
                           "+Chr(13)+\"<tm-isdst>0</tm-isdst>\"_", "+Chr(13)+\"</date-time>\"_",
                           "+Chr(13)+\"</d-%%rbCaptoin%%>\"_"})
    lines.emplace_back(line);
  std::string out;
  for (const std::string& line : lines) out.append(RbSourceLine(line)).append(kCrLf);
  // The two markers take different forms of the name. For "order_date", the record member becomes
  // d_order_date and the element d-order-date. The odd spelling of the second marker must match
  // the one in the lines above.
  out = replaceText(out, "%%Caption%%", name);
  return replaceText(out, "%%rbCaptoin%%", dashName(name));
}

std::string TWebServiceCodeGen::RbRecordToXmlMember(std::string_view name, int code) {
  // XML element names use dashes while the record member keeps its underscores: "last_name" gives
  // the element sz-last-name around Rec.sz_last_name. Numbers and Booleans go through CStr because
  // the line joins strings.
  const std::string dash = dashName(name);
  switch (ClassOfTypeCode(code)) {
    case FieldTypeClass::String:
      return RbSourceLine(cat({"+Chr(13)+\"<sz-", dash, ">\"+Rec.sz_", name, "+\"</sz-", dash, ">\"_"}));
    case FieldTypeClass::Integer:
      return RbSourceLine(cat({"+Chr(13)+\"<i-", dash, ">\"+CStr(Rec.i_", name, ")+\"</i-", dash, ">\"_"}));
    case FieldTypeClass::Float:
      return RbSourceLine(cat({"+Chr(13)+\"<f-", dash, ">\"+CStr(Rec.f_", name, ")+\"</f-", dash, ">\"_"}));
    case FieldTypeClass::Boolean:
      return RbSourceLine(cat({"+Chr(13)+\"<b-", dash, ">\"+CStr(Rec.b_", name, ")+\"</b-", dash, ">\"_"}));
    case FieldTypeClass::Date:
      return RbDateToXmlLines(name);
    default:
      return {};
  }
}

std::string TWebServiceCodeGen::BuildRbRecordToXml(int objectIndex) const {
  std::string out(kCrLf);
  for (const auto& field : object(objectIndex).Fields) {
    const std::string text = RbRecordToXmlMember(field.FieldName, SqlTypeCode(field.FieldType));
    if (!text.empty()) out.append("  ").append(text).append(kCrLf);
  }
  return out;
}

namespace {

// The rule above and below the heading of a fill block, itself a comment in the generated source.
const std::string kDashLine = "// " + std::string(80, '-');

// Writes the opening shared by the fill blocks: a heading, the query for the nodes of one member,
// and the start of the loop over them. The loop is left open, so the caller must add the body and
// the closing "next".
std::vector<std::string> rbBlockHead(std::string_view classTail, int fieldPosition, std::string_view member,
                                     std::string_view querySuffix) {
  std::vector<std::string> lines = {kDashLine, cat({"// ", member}), kDashLine,
                                    cat({"xnl = sr.document.Xql(\"//item/", dashName(member), querySuffix, "\")"})};
  // The block at position 0 sizes the record array. Later blocks fill further members of the array
  // it set up, so the blocks must stay in field order.
  if (fieldPosition == 0) lines.push_back(cat({"Redim ", classTail, "RecArray(xnl.Length)"}));
  lines.emplace_back("for i=0 to xnl.Length-1");
  lines.emplace_back("  xn=  xnl.Item(i)");
  return lines;
}

// Wraps the lines one by one, with breaks between them and none at the end; BuildRbFillRecordSet
// adds the closing one.
std::string rbSourceLines(const std::vector<std::string>& lines) {
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) out.append(kCrLf);
    out.append(TWebServiceCodeGen::RbSourceLine(lines[i]));
  }
  return out;
}

}  // namespace

std::string TWebServiceCodeGen::RbFillStringMember(std::string_view classTail, int fieldPosition,
                                                   std::string_view member) {
  std::vector<std::string> lines = rbBlockHead(classTail, fieldPosition, member, "");
  const std::string target = cat({classTail, "RecArray(i).", member});
  // An empty element has no child node, so its value must not be read. The record then gets an
  // empty string.
  lines.emplace_back("  if xn.FirstChild=nil then");
  lines.push_back(cat({"   ", target, "=\"\""}));
  lines.emplace_back("  else");
  lines.push_back(cat({"   ", target, "=xn.FirstChild.Value.Trim"}));
  lines.emplace_back("  end if");
  lines.emplace_back("next");
  return rbSourceLines(lines);
}

std::string TWebServiceCodeGen::RbFillScalarMember(std::string_view classTail, int fieldPosition,
                                                   std::string_view member, FieldTypeClass typeClass) {
  std::vector<std::string> lines = rbBlockHead(classTail, fieldPosition, member, "");
  const std::string target = cat({classTail, "RecArray(i).", member});
  // A Boolean is true when the trimmed text is exactly "true" in the comparison, and false
  // otherwise. Integers and floats share the other branch, because val reads both.
  if (typeClass == FieldTypeClass::Boolean) {
    lines.emplace_back("if xn.FirstChild.Value.Trim=\"true\" then");
    lines.push_back(cat({"  ", target, "=true"}));
    lines.emplace_back("else");
    lines.push_back(cat({"  ", target, "=false"}));
    lines.emplace_back("end");
  } else {
    lines.push_back(cat({"  ", target, "=val(xn.FirstChild.Value.Trim)"}));
  }
  lines.emplace_back("next");
  return rbSourceLines(lines);
}

// Makes a complete block of its own, with query, loop and end, because the part sits in an element
// below date-time. Node i belongs to record i, and a part without a value becomes 0. There is no
// Redim here, so the array must have been sized before.
std::string TWebServiceCodeGen::RbFillDatePart(std::string_view classTail, std::string_view member,
                                               std::string_view part) {
  const std::string target = cat({classTail, "RecArray(i).", member, ".date_time.tm_", part});
  return rbSourceLines({cat({"xnl = sr.document.Xql(\"//item/", dashName(member), "/date-time/tm-", part, "\")"}),
                        "for i=0 to xnl.Length-1", "  xn=  xnl.Item(i)", "  if xn.FirstChild=nil then",
                        cat({"   ", target, "=0"}), "  else", cat({"   ", target, "=val(xn.FirstChild.Value.Trim)"}),
                        "  end if", "next"});
}

std::string TWebServiceCodeGen::RbFillDateMember(std::string_view classTail, int fieldPosition,
                                                 std::string_view member) {
  // The first loop goes over the valid elements, and it may carry the Redim. It therefore has to
  // come before the loops for the date parts, which write to the same array.
  std::vector<std::string> lines = rbBlockHead(classTail, fieldPosition, member, "/valid");
  const std::string target = cat({classTail, "RecArray(i).", member});
  lines.emplace_back("  if xn.FirstChild=nil then");
  lines.push_back(cat({"   ", target, ".valid=0"}));
  lines.emplace_back("  else");
  lines.push_back(cat({"  ", target, ".valid=val(xn.FirstChild.Value.Trim)"}));
  lines.emplace_back("  end if");
  lines.emplace_back("next");
  std::string out = rbSourceLines(lines);
  // Adds six more loops, one for each part, so a date takes seven in total. No line break is put
  // between the blocks: one SourceLine element directly follows the other.
  for (const std::string_view part : {"year", "mon", "mday", "hour", "min", "sec"})
    out.append(RbFillDatePart(classTail, member, part));
  return out;
}

std::string TWebServiceCodeGen::RbFillMember(std::string_view classTail, int fieldPosition, std::string_view name,
                                             int code) {
  const FieldTypeClass typeClass = ClassOfTypeCode(code);
  // Puts the type prefix in front of the name once, so that the functions below receive the
  // finished member name for both the query and the assignment.
  const std::string member = cat({MemberPrefix(typeClass), name});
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

std::string TWebServiceCodeGen::BuildRbFillRecordSet(int objectIndex) const {
  const auto& table = object(objectIndex);
  const std::string tail = ClassNameTail(objectIndex);
  std::string out(kCrLf);
  for (std::size_t i = 0; i < table.Fields.size(); ++i) {
    const auto& field = table.Fields[i];
    // The position passed on is that of the field in the table, counted from 0 and including
    // unsupported fields.
    const std::string block =
        RbFillMember(tail, static_cast<int>(i), field.FieldName, SqlTypeCode(field.FieldType));
    if (!block.empty()) out.append("  ").append(block).append(kCrLf);
  }
  return out;
}

// ---------------------------------------------------------------- member lists

std::string TWebServiceCodeGen::BuildTableFields(int objectIndex, char language) const {
  // Writes one comment line and one output statement per field. The language character selects the
  // syntax: '+' and 'c' print with printf, 'C' and 'V' call ToString, 'D' and 'd' use Delphi
  // conversions on two different records, 'J' calls Java getters and 'R' writes REALbasic project
  // lines. Upper and lower case are different languages here.
  const auto& table = object(objectIndex);
  std::string out;
  for (std::size_t i = 0; i < table.Fields.size(); ++i) {
    const auto& field = table.Fields[i];
    const std::string& name = field.FieldName;
    const int code = SqlTypeCode(field.FieldType);
    const FieldTypeClass typeClass = ClassOfTypeCode(code);
    // The name is asked for without skipping, so an unsupported field can still be named in the
    // comment line.
    const std::string member = FieldMemberName(name, code, false);
    if (language == 'R')
      out.append("    <SourceLine>' ").append(member).append("</SourceLine>").append(kCrLf);
    else
      out.append(kCrLf).append(kTabs).append(language == 'V' ? "' " : "// ").append(member).append(kCrLf);
    // An unsupported field keeps its comment line but gets no statement.
    if (!IsSupportedClass(typeClass)) continue;

    // The C# and Visual Basic statements address members without underscores, such as szlastname
    // for "last_name". The other languages use the prefix and the name as they are, or the Java
    // property name.
    const std::string squeezedMember = squeezed(member);
    const std::string squeezedProperty = squeezed(FieldPropertyName(name, code, false));
    std::string statement;
    switch (language) {
      case '+':
      case 'c': {
        // The two printf variants differ in nothing but the record they read from: an element of
        // p, or an element of rec_ptr.
        const std::string_view record = language == '+' ? "p[i]." : "rec_ptr[j].";
        switch (typeClass) {
          case FieldTypeClass::String:
            statement = cat({"printf(\"%s,\", ", record, "sz_", name, ");"});
            break;
          case FieldTypeClass::Integer:
            statement = cat({"printf(\"%d,\", ", record, "i_", name, ");"});
            break;
          case FieldTypeClass::Float:
            statement = cat({"printf(\"%f,\", ", record, "f_", name, ");"});
            break;
          case FieldTypeClass::Date:
            statement = cat({"printf(\"%s,\", DateToString(", record, "d_", name, "));"});
            break;
          // The classes with a case of their own are string, integer, float and date. What remains
          // here is the Boolean, as the b_ prefix shows. The other inner switches are built the
          // same way.
          default:
            statement = cat({"printf(\"%s,\", ", record, "b_", name, "?\"True\":\"False\");"});
            break;
        }
        break;
      }
      case 'C':
        // Dates go through a helper of the generated program, while the other classes share the
        // ToString call.
        statement = typeClass == FieldTypeClass::Date
                        ? cat({"li.SubItems.Add(dateToString(rs[i].", squeezedMember, "));"})
                        : cat({"li.SubItems.Add(rs[i].", squeezedMember, ".ToString());"});
        break;
      case 'V':
        statement = typeClass == FieldTypeClass::Date ? cat({"li.SubItems.Add(dateToString(r.", squeezedMember, "))"})
                                                      : cat({"li.SubItems.Add(r.", squeezedMember, ".ToString)"});
        break;
      case 'D':
        switch (typeClass) {
          case FieldTypeClass::String:
            statement = cat({"li.SubItems.Add(rs[i].sz_", name, ");"});
            break;
          case FieldTypeClass::Integer:
            statement = cat({"li.SubItems.Add(IntToStr(rs[i].i_", name, "));"});
            break;
          case FieldTypeClass::Float:
            statement = cat({"li.SubItems.Add(FloatToStr(rs[i].f_", name, "));"});
            break;
          case FieldTypeClass::Date:
            statement = cat({"li.SubItems.Add(DateTimeToStr(ConvertDate(rs[i].d_", name, ")));"});
            break;
          default:
            statement = cat({"li.SubItems.Add(BoolToStr(rs[i].b_", name, "));"});
            break;
        }
        break;
      case 'd':
        switch (typeClass) {
          case FieldTypeClass::String:
            statement = cat({"li.SubItems.Add(DataRecord[i].str_", name, ");"});
            break;
          case FieldTypeClass::Integer:
            statement = cat({"li.SubItems.Add(IntToStr(DataRecord[i].i_", name, "));"});
            break;
          case FieldTypeClass::Float:
            statement = cat({"li.SubItems.Add(FloatToStr(DataRecord[i].f_", name, "));"});
            break;
          case FieldTypeClass::Date:
            statement = cat({"li.SubItems.Add(DateTimeToStr(DataRecord[i].d_", name, ".date_time));"});
            break;
          default:
            statement = cat({"li.SubItems.Add(BoolToStr(DataRecord[i].b_", name, "));"});
            break;
        }
        break;
      case 'J':
        // The getter name comes from FieldPropertyName, so a string field "last_name" is read with
        // rec.getSzLastName(). The Boolean getter starts with "is" instead of "get".
        switch (typeClass) {
          case FieldTypeClass::String:
            statement = cat({"r.addElement((String) rec.get", squeezedProperty, "());"});
            break;
          case FieldTypeClass::Integer:
            statement = cat({"r.addElement( (String) new Integer(rec.get", squeezedProperty, "()).toString() );"});
            break;
          case FieldTypeClass::Float:
            statement = cat({"r.addElement( (String) new Float(rec.get", squeezedProperty, "()).toString() );"});
            break;
          case FieldTypeClass::Date:
            statement = cat({"r.addElement( (String) dateTimeToString(rec.get", squeezedProperty, "()) );"});
            break;
          default:
            statement = cat({"r.addElement( (String) new Boolean(rec.is", squeezedProperty, "()).toString() );"});
            break;
        }
        break;
      case 'R': {
        std::string expression;
        switch (typeClass) {
          case FieldTypeClass::String:
            expression = cat({"rs(i).sz_", name});
            break;
          case FieldTypeClass::Integer:
            expression = cat({"CStr(rs(i).i_", name, ")"});
            break;
          case FieldTypeClass::Float:
            expression = cat({"CStr(rs(i).f_", name, ")"});
            break;
          case FieldTypeClass::Date:
            expression = cat({"CStr(pq7DateTimeToRBDateTime(rs(i).d_", name, "))"});
            break;
          default:
            expression = cat({"CStr(rs(i).b_", name, ")"});
            break;
        }
        // The cell number is the position in the table plus 1, so the first field goes to cell 1.
        // Skipped fields are counted too, which keeps the number of a column independent of the
        // types before it.
        out.append("    <SourceLine>lvData.Cell(r, ").append(std::to_string(i + 1)).append(")=").append(expression)
            .append("</SourceLine>").append(kCrLf);
        // The REALbasic line is already complete and has its own line break. Continuing with the
        // next field skips the shared output after the switch.
        continue;
      }
      default:
        // An unknown language character leaves the comment lines without statements.
        continue;
    }
    // No line break follows the statement. It comes from the next field, whose comment begins with
    // one, so the text ends directly behind the last statement.
    out.append(kTabs).append(statement);
  }
  // Ends the printed row. The backslash is doubled so that the generated source contains the
  // escape and not a real line break.
  if (language == '+' || language == 'c') out.append("  printf(\"\\n\");");
  return out;
}

// ---------------------------------------------------------------- Java

std::string TWebServiceCodeGen::CapitalizeParts(std::string_view text) { return capitalizeParts(text, false); }

// Unlike CapitalizeParts, this lowers the letters after the first of each part: "ORDER_ITEMS"
// becomes "OrderItems".
std::string TWebServiceCodeGen::JavaRecordName(std::string_view text) { return capitalizeParts(text, true); }

// Joins a capital type prefix and the capitalised name: a string field "last_name" gives
// "SzLastName".
std::string TWebServiceCodeGen::FieldPropertyName(std::string_view name, int code, bool skipUnsupported) {
  const FieldTypeClass typeClass = ClassOfTypeCode(code);
  switch (typeClass) {
    case FieldTypeClass::String:
      return "Sz" + CapitalizeParts(name);
    case FieldTypeClass::Integer:
      return "I" + CapitalizeParts(name);
    case FieldTypeClass::Float:
      return "F" + CapitalizeParts(name);
    case FieldTypeClass::Date:
      return "D" + CapitalizeParts(name);
    case FieldTypeClass::Boolean:
      return "B" + CapitalizeParts(name);
    case FieldTypeClass::Unsupported:
      // Without skipping, the result is a comment and not an identifier, so it must not be placed
      // inside a statement.
      return skipUnsupported ? std::string() : "// UNSUPPORTED " + CapitalizeParts(name);
    default:
      return {};
  }
}

std::string TWebServiceCodeGen::BuildJavaColumns(int objectIndex) const {
  std::string out;
  // Tells whether a name has been written yet. The field index would not do for this, because the
  // first fields may be unsupported and a comma would then stand at the front.
  bool any = false;
  for (const auto& field : object(objectIndex).Fields) {
    if (!IsSupportedClass(ClassOfTypeCode(SqlTypeCode(field.FieldType)))) continue;
    std::string name = field.FieldName;
    if (name.find(' ') != std::string::npos) name = "\"" + name + "\"";
    if (any) out.append(", ");
    out.append("\"").append(name).append("\"");
    any = true;
  }
  // With no supported field the result is a pair of quotation marks, so the generated Java still
  // has a valid string literal in that place.
  return any ? out : std::string("\"\"");
}

}  // namespace quillmar::codegen
