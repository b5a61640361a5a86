/*
 * Converts the model of tables, views and user data to an XML document and back. Writing runs from
 * MetadataDocumentText through WriteObjectNode and WriteFieldNode into DocumentWriter, which
 * builds one string and tracks the open elements; values are escaped on the way and doubtful names
 * are counted but still written. Reading parses with pugixml, then collects DataObj elements and
 * their FieldObj elements at any depth, matching names without regard to case. A document that
 * cannot be parsed or holds a bad value empties the model and goes to the log callback instead of
 * raising an exception.
 */
#include "schema/metadata_document.h"

#include <pugixml.hpp>

#include <algorithm>
#include <array>
#include <charconv>
#include <cerrno>
#include <fstream>
#include <stdexcept>
#include <system_error>
#include <unordered_set>

#include "schema/xml_text.h"
#include "text/ascii.h"

namespace quillmar::schema {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

bool sameName(const char* a, std::string_view b) { return ascii::equalsIgnoringCase(a, b); }

// Where a text goes: an attribute value, whose TAB, CR and LF every reader
// turns into blanks unless they are character references, or element text,
// where only a raw CR is lost (read as LF).
enum class TextPlace { Attribute, Element };

// The length of the well-formed UTF-8 sequence at text[i] whose character
// XML 1.0 can carry, or 0: a broken sequence, an overlong form, a surrogate,
// a value above U+10FFFF, U+FFFE and U+FFFF. ASCII is answered elsewhere.
std::size_t writableSequence(std::string_view text, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  std::size_t length = 0;
  char32_t value = 0;
  // C0 and C1 could only begin overlong forms and F5 upwards only values above U+10FFFF, so these
  // leads fall through to 0, as does a continuation byte without a lead.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    value = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    value = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    value = lead & 0x07u;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text is broken; this also keeps the loop below inside the
  // text.
  if (i + length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    // A continuation byte has 10 as its top two bits and adds six bits to the value. E2 82 AC goes
    // from 0x2 to 0x82 to 0x20AC.
    if ((byte(i + k) & 0xC0u) != 0x80u) return 0;
    value = (value << 6) | (byte(i + k) & 0x3Fu);
  }
  // The smallest value that needs this length exposes overlong forms: E0 80 80 decodes to 0, below
  // 0x800. The upper bound is still needed for lead F4, since F4 90 80 80 gives 0x110000.
  const char32_t smallest = length == 3 ? 0x800 : length == 4 ? 0x10000 : 0x80;
  if (value < smallest || value > 0x10FFFF) return 0;
  if (value >= 0xD800 && value <= 0xDFFF) return 0;
  if (value == 0xFFFE || value == 0xFFFF) return 0;
  return length;
}

bool isUnwritableControl(unsigned char c) { return c < 0x20 && c != '\t' && c != '\n' && c != '\r'; }

// Appends text with the five entities and with what XML 1.0 cannot carry
// replaced by a visible stand-in: a control character U+0000 to U+001F other
// than TAB, LF and CR by its picture (U+2400 + its code, "\xE2\x90\x81" for
// U+0001), anything that is not well-formed UTF-8 or not an XML character by
// U+FFFD, one for each byte that begins no such character.
void appendEscaped(std::string& out, std::string_view text, TextPlace place) {
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x80) {
      const std::size_t length = writableSequence(text, i);
      if (length == 0) {
        // Only one byte is skipped, so the next one is tried as a fresh start and no valid
        // character is swallowed. E2 82 41 gives two U+FFFD and then "A".
        out += "\xEF\xBF\xBD";
        ++i;
      } else {
        out.append(text.substr(i, length));
        i += length;
      }
      continue;
    }
    ++i;
    if (isUnwritableControl(u)) {
      // U+2400 plus a code below 0x20 is encoded as E2 90 and then 0x80 plus the code. Code 0x1B
      // becomes E2 90 9B.
      out += "\xE2\x90";
      out += static_cast<char>(0x80 + u);
      continue;
    }
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '\'':
        out += "&apos;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\r':
        out += "&#13;";
        break;
      case '\t':
        out += place == TextPlace::Attribute ? "&#9;" : "\t";
        break;
      case '\n':
        out += place == TextPlace::Attribute ? "&#10;" : "\n";
        break;
      default:
        out += c;
        break;
    }
  }
}

// True is written as "-1", which readBoolean takes as a number other than zero, so both values
// survive a round trip.
const char* booleanText(bool value) { return value ? "-1" : "0"; }

// --- reading ---------------------------------------------------------------

class DocumentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The attributes of one element that the reader wants, found in one pass
// over the element's attributes: the first of each name, matched without
// regard to case, as a null attribute when it is missing.
template <std::size_t N>
class AttributeSet {
 public:
  // The position in names is the index that operator[] and text take. The pass ends early once
  // every name is found.
  AttributeSet(const pugi::xml_node& node, const std::array<std::string_view, N>& names) {
    std::size_t missing = N;
    for (pugi::xml_attribute attribute = node.first_attribute(); attribute && missing > 0;
         attribute = attribute.next_attribute()) {
      const std::string_view name = attribute.name();
      for (std::size_t i = 0; i < N; ++i) {
        // A slot that is already filled is passed over, so with both "objname" and "ObjName" on
        // one element the first in the document counts.
        if (!m_found[i] && name.size() == names[i].size() && sameName(attribute.name(), names[i])) {
          m_found[i] = attribute;
          --missing;
          break;
        }
      }
    }
  }
  // Returns the null attribute for a missing name, which lets readInteger and readBoolean tell
  // missing from empty; text gives an empty string for both.
  pugi::xml_attribute operator[](std::size_t i) const { return m_found[i]; }
  std::string text(std::size_t i) const {
    return m_found[i] ? std::string(m_found[i].value()) : std::string();
  }

 private:
  std::array<pugi::xml_attribute, N> m_found{};
};

std::int32_t readInteger(const pugi::xml_attribute& attribute, std::string_view name) {
  if (!attribute) throw DocumentError("Attribute " + std::string(name) + " is missing");
  std::string_view text(attribute.value());
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  // std::from_chars accepts a leading minus but no plus, so the plus is taken off here.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The comparison with the end rejects trailing characters such as "12a"; a number outside the
  // 32-bit range arrives as an error code.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
    throw DocumentError("'" + std::string(attribute.value()) + "' is not a valid integer value");
  }
  return value;
}

// Accepts "true" and "false" in any letter case, or a number that is true when one of its digits
// is not zero. So "-1" and "0.5" are true and "0.0" is false, while "1.2.3", a lone "." and empty
// text throw.
bool readBoolean(const pugi::xml_attribute& attribute, std::string_view name) {
  if (!attribute) throw DocumentError("Attribute " + std::string(name) + " is missing");
  std::string text(attribute.value());
  while (!text.empty() && text.front() == ' ') text.erase(text.begin());
  while (!text.empty() && text.back() == ' ') text.pop_back();
  const std::string lower = ascii::lowered(text);
  if (lower == "true") return true;
  if (lower == "false") return false;
  // A number: an optional sign, digits, and an optional fraction.
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  bool digits = false;
  bool nonZero = false;
  bool fraction = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      digits = true;
      nonZero = nonZero || c != '0';
    } else if (c == '.' && !fraction) {
      fraction = true;
    } else {
      // Clearing digits makes the check after the loop fail even when valid digits came before
      // this character.
      digits = false;
      break;
    }
  }
  if (!digits || i != text.size()) throw DocumentError("'" + text + "' is not a valid boolean value");
  return nonZero;
}

void collect(const pugi::xml_node& parent, std::string_view name, std::vector<pugi::xml_node>& found) {
  // Iterative depth-first walk in document order, so that deep documents
  // cannot exhaust the stack.
  std::vector<pugi::xml_node> stack;
  // Children are pushed last to first, so the first child is popped first and the matches come out
  // in document order.
  for (pugi::xml_node child = parent.last_child(); child; child = child.previous_sibling())
    stack.push_back(child);
  while (!stack.empty()) {
    const pugi::xml_node node = stack.back();
    stack.pop_back();
    if (node.type() != pugi::node_element) continue;
    // A match is still descended into, so an element of the same name nested inside it is found
    // too.
    if (sameName(node.name(), name)) found.push_back(node);
    for (pugi::xml_node child = node.last_child(); child; child = child.previous_sibling())
      stack.push_back(child);
  }
}

constexpr std::array<std::string_view, 5> kObjectAttributes = {"ObjName", "ObjModuleName", "ObjClassName",
                                                               "ObjType", "ReadOnly"};
// The enumerators index kObjectAttributes, so both lists must keep the same order.
enum ObjectAttribute { kObjName, kObjModuleName, kObjClassName, kObjType, kReadOnly };

constexpr std::array<std::string_view, 6> kFieldAttributes = {
    "FieldLength", "FieldName", "FieldType", "FieldPrimaryKey", "FieldIdentity", "FieldComment"};
// Indexes kFieldAttributes in the same way; a new attribute needs the same position in both.
enum FieldAttribute { kFieldLength, kFieldName, kFieldType, kFieldPrimaryKey, kFieldIdentity, kFieldComment };

// Returns a complete model or throws DocumentError at the first bad value. A document without a
// root element, or without DataObj elements, gives an empty model.
ArrayOfTables readModel(const pugi::xml_document& document, NegativeLength negativeLength) {
  const pugi::xml_node root = document.document_element();
  std::vector<pugi::xml_node> objects;
  if (root) collect(root, "DataObj", objects);
  ArrayOfTables model;
  model.reserve(objects.size());
  std::vector<pugi::xml_node> fieldElements;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    const pugi::xml_node& element = objects[i];
    const AttributeSet attributes(element, kObjectAttributes);
    TableView_record object;
    object.Selected = true;
    object.ObjName = attributes.text(kObjName);
    object.ObjModuleName = attributes.text(kObjModuleName);
    object.ObjClassName = attributes.text(kObjClassName);
    // The id is the object's position in the document, counted from 0. The stored ObjID attribute
    // is not read.
    object.ObjID = static_cast<std::int32_t>(i);
    const std::string type = attributes.text(kObjType);
    // Only the first character of the type is kept, so "View" becomes 'V'. The check comes first
    // because front() on an empty string is undefined.
    if (type.empty()) throw DocumentError("DataObj without an ObjType value");
    object.ObjType = type.front();
    object.ReadOnly = readBoolean(attributes[kReadOnly], "ReadOnly");
    // A read-only object counts as a view whatever its stored type, so a later write puts it under
    // DatabaseViews.
    if (object.ReadOnly) object.ObjType = 'V';

    // The vector is shared by all objects; clearing it removes the previous object's fields but
    // keeps the allocated capacity.
    fieldElements.clear();
    collect(element, "FieldObj", fieldElements);
    object.Fields.reserve(fieldElements.size());
    for (const pugi::xml_node& fieldElement : fieldElements) {
      const AttributeSet fieldAttributes(fieldElement, kFieldAttributes);
      Field_record field;
      field.FieldLength = readInteger(fieldAttributes[kFieldLength], "FieldLength");
      // With As512 a stored length of -1 becomes 512; otherwise the negative number stays.
      if (field.FieldLength < 0 && negativeLength == NegativeLength::As512) field.FieldLength = 512;
      field.FieldName = fieldAttributes.text(kFieldName);
      field.FieldType = fieldAttributes.text(kFieldType);
      field.FieldPrimaryKey = readBoolean(fieldAttributes[kFieldPrimaryKey], "FieldPrimaryKey");
      field.FieldIdentity = readBoolean(fieldAttributes[kFieldIdentity], "FieldIdentity");
      field.FieldComment = fieldAttributes.text(kFieldComment);
      object.Fields.push_back(std::move(field));
    }
    model.push_back(std::move(object));
  }
  return model;
}

void readParsed(const pugi::xml_document& document, const pugi::xml_parse_result& parsed,
                ArrayOfTables& model, const DocumentLog& log, NegativeLength negativeLength) {
  // The model is assigned only after readModel has returned, and cleared on any failure, so the
  // caller gets neither a partial model nor the one it passed in. The message is dropped when log
  // holds no function.
  try {
    if (!parsed) {
      throw DocumentError(std::string("The document is not well-formed: ") + parsed.description() +
                          " at offset " + std::to_string(parsed.offset));
    }
    model = readModel(document, negativeLength);
  } catch (const std::exception& error) {
    model.clear();
    if (log) log(error.what());
  }
}

constexpr unsigned kParseOptions = pugi::parse_default;

}  // namespace

DocumentWriter::DocumentWriter() {
  m_text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
  m_text += kLineEnd;
}

// A start tag is left without its closing bracket so that attributes can follow. The first child
// closes it here, which means that an element's attributes must all be written before its first
// child.
void DocumentWriter::beforeChild() {
  if (!m_open.empty() && !m_open.back().hasChildren) {
    m_open.back().hasChildren = true;
    m_text += '>';
    m_text += kLineEnd;
  }
}

void DocumentWriter::startElement(std::string_view name) {
  beforeChild();
  // Two blanks for each element already open, so the indent must be written before the push below.
  m_text.append(2 * m_open.size(), ' ');
  m_text += '<';
  m_text += name;
  m_open.push_back(OpenElement{std::string(name), false});
}

void DocumentWriter::attribute(std::string_view name, std::string_view value) {
  m_text += ' ';
  m_text += name;
  m_text += "=\"";
  appendEscaped(m_text, value, TextPlace::Attribute);
  m_text += '"';
}

// Needs a matching startElement, since back() on an empty stack is undefined. The element is
// popped before the indent is computed, so the end tag lines up with its start tag. Without
// children the open start tag is finished in the short form.
void DocumentWriter::endElement() {
  const OpenElement element = std::move(m_open.back());
  m_open.pop_back();
  if (!element.hasChildren) {
    m_text += "/>";
  } else {
    m_text.append(2 * m_open.size(), ' ');
    m_text += "</";
    m_text += element.name;
    m_text += '>';
  }
  m_text += kLineEnd;
}

// Writes start tag, text and end tag on one line, because added line ends or blanks would become
// part of the value. The element never goes on the stack, as nothing can be nested in it. Empty
// text takes the short form.
void DocumentWriter::textElement(std::string_view name, std::string_view text) {
  if (text.empty()) {
    startElement(name);
    endElement();
    return;
  }
  beforeChild();
  m_text.append(2 * m_open.size(), ' ');
  m_text += '<';
  m_text += name;
  m_text += '>';
  appendEscaped(m_text, text, TextPlace::Element);
  m_text += "</";
  m_text += name;
  m_text += '>';
  m_text += kLineEnd;
}

bool HoldsUnwritableCharacter(std::string_view name) noexcept {
  for (std::size_t i = 0; i < name.size();) {
    const auto u = static_cast<unsigned char>(name[i]);
    if (u < 0x80) {
      if (isUnwritableControl(u)) return true;
      ++i;
      continue;
    }
    const std::size_t length = writableSequence(name, i);
    if (length == 0) return true;
    i += length;
  }
  return false;
}

bool HoldsIllegalCharacter(const std::string& name) noexcept {
  return name.find_first_of(kIllegalNameCharacters) != std::string::npos || HoldsUnwritableCharacter(name);
}

namespace {

// A decimal number's text without a heap allocation.
class DecimalText {
 public:
  // The longest 64-bit value takes 20 characters with its sign, so 24 bytes always suffice and the
  // error code needs no check.
  explicit DecimalText(std::int64_t value) {
    m_end = std::to_chars(m_digits, m_digits + sizeof m_digits, value).ptr;
  }
  // The view points into this object. A temporary passed as an argument lives until the call has
  // finished, but the view must not be kept longer.
  operator std::string_view() const { return {m_digits, static_cast<std::size_t>(m_end - m_digits)}; }

 private:
  char m_digits[24];
  char* m_end;
};

}  // namespace

void WriteFieldNode(DocumentWriter& writer, const Field_record& field, int& illegalNameCount) {
  // A field without a type is neither written nor counted, even if its name holds illegal
  // characters.
  if (field.FieldType.empty()) return;
  writer.startElement("FieldObj");
  writer.attribute("FieldName", field.FieldName);
  writer.attribute("FieldType", field.FieldType);
  writer.attribute("FieldLength", DecimalText(field.FieldLength));
  writer.attribute("FieldPrimaryKey", booleanText(field.FieldPrimaryKey));
  writer.attribute("FieldIdentity", booleanText(field.FieldIdentity));
  writer.attribute("FieldComment", field.FieldComment);
  writer.endElement();
  if (HoldsIllegalCharacter(field.FieldName)) ++illegalNameCount;
}

void WriteObjectNode(DocumentWriter& writer, const TableView_record& object, int& illegalNameCount) {
  if (!object.Selected) return;
  writer.startElement("DataObj");
  // A single char has no terminating NUL, so the view is built with an explicit length of 1.
  writer.attribute("ObjType", std::string_view(&object.ObjType, 1));
  writer.attribute("ObjName", object.ObjName);
  writer.attribute("ObjModuleName", object.ObjModuleName);
  writer.attribute("ObjClassName", object.ObjClassName);
  writer.attribute("ObjID", DecimalText(object.ObjID));
  writer.attribute("ReadOnly", booleanText(object.ReadOnly));
  if (HoldsIllegalCharacter(object.ObjName)) ++illegalNameCount;
  std::unordered_set<std::string> seen;
  seen.reserve(object.Fields.size());
  for (const Field_record& field : object.Fields) {
    // Names are compared in lower case and the first one wins: after "Id", a field "ID" is left
    // out and not counted.
    if (!seen.insert(ascii::lowered(field.FieldName)).second) continue;
    WriteFieldNode(writer, field, illegalNameCount);
  }
  writer.endElement();
}

std::string MetadataDocumentText(const MetadataDocumentValues& values, const ArrayOfTables& model,
                                 int& illegalNameCount) {
  // Reset here because the node writers only add to the count; the result covers this document
  // alone.
  illegalNameCount = 0;
  DocumentWriter writer;
  writer.startElement("VntlClient");
  writer.startElement("SQLServer");
  writer.textElement("DatabaseName", values.DatabaseName);
  writer.textElement("ServerIP", values.ServerIP);
  writer.textElement("OracleSID", values.OracleSID);
  writer.textElement("ServerType", DecimalText(values.ServerType));
  writer.textElement("UserID", values.UserID);
  writer.endElement();
  // The database name is tested for blanks and unwritable characters, not against
  // kIllegalNameCharacters. It adds at most one to the count, even when both conditions hold.
  if (values.DatabaseName.find(' ') != std::string::npos || HoldsUnwritableCharacter(values.DatabaseName))
    ++illegalNameCount;

  writer.startElement("WebService");
  writer.textElement("ServiceName", values.ServiceName);
  // Derived from the service name: "Orders" gives "OrdersCore".
  writer.textElement("LibraryName", values.ServiceName + "Core");
  writer.textElement("DefaultServiceURL", values.DefaultServiceURL);
  writer.textElement("ServicePort", values.ServicePort);
  writer.textElement("ServiceNamespace", values.ServiceNamespace);
  writer.textElement("CodeVersion", values.CodeVersion);
  writer.endElement();

  // The three lists in their stored order, each object in the list of its
  // type; system names are never written.
  for (const auto& [container, type] : {std::pair{"DatabaseViews", 'V'}, std::pair{"DatabaseTables", 'T'},
                                        std::pair{"DatabaseUserData", 'U'}}) {
    // The container is written even when no object belongs in it, and then takes the short form.
    writer.startElement(container);
    for (const TableView_record& object : model) {
      // The model is walked once per container, so an object whose type is not V, T or U appears
      // in none of them.
      if (object.ObjType != type || IsSystemObject(object.ObjName)) continue;
      WriteObjectNode(writer, object, illegalNameCount);
    }
    writer.endElement();
  }
  writer.endElement();
  return writer.takeText();
}

// Returns the escaped value without surrounding quotes, which the caller has to add. Single and
// double quotes in the text are both escaped, so either kind can enclose it.
std::string XmlAttributeValue(std::string_view text) {
  std::string out;
  appendEscaped(out, text, TextPlace::Attribute);
  return out;
}

namespace {

// " (<reason>)" for a system error number, empty without one.
std::string failureReason(int error) {
  return error != 0 ? " (" + std::generic_category().message(error) + ")" : std::string();
}

}  // namespace

void WriteMetadataXml(const std::filesystem::path& path, const MetadataDocumentValues& values,
                      const ArrayOfTables& model, int& illegalNameCount) {
  // The whole text is built before the file is opened, so an exception while building it leaves an
  // existing file untouched.
  const std::string text = MetadataDocumentText(values, model, illegalNameCount);
  // The failure names the file and the system's reason (a read-only folder,
  // a full disk), so that the user can mend it.
  errno = 0;
  // Binary mode keeps the CR LF pairs as they are; text mode on Windows would turn each into CR CR
  // LF.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("Cannot create file " + path.string() + failureReason(errno));
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  // Closing flushes the buffer, and a full disk may show only then, so the stream is tested after
  // it.
  out.close();
  if (!out) throw std::runtime_error("Cannot create file " + path.string() + failureReason(errno));
}

void ReadDataModel(const std::filesystem::path& path, ArrayOfTables& model, const DocumentLog& log,
                   NegativeLength negativeLength) {
  std::error_code error;
  // A file that does not exist leaves the model unchanged and logs nothing, unlike an unreadable
  // one, which clears the model. With the error code argument, a failed lookup returns false
  // instead of throwing.
  if (!std::filesystem::exists(path, error)) return;
  pugi::xml_document document;
  // A folder or a pipe of that name is unreadable; loading it would ask for a
  // buffer of the size the folder reports, or wait for a writer.
  pugi::xml_parse_result parsed;
  // Set in advance so that a path which is not a regular file, and is therefore never loaded, is
  // reported as an I/O error by readParsed.
  parsed.status = pugi::status_io_error;
  if (std::filesystem::is_regular_file(path, error))
    parsed = document.load_file(path.c_str(), kParseOptions, pugi::encoding_auto);
  readParsed(document, parsed, model, log, negativeLength);
}

// Has no counterpart to the missing file: empty text holds no document element, so it counts as a
// failed parse, clears the model and is logged.
void ReadDataModelFromText(const std::string& text, ArrayOfTables& model, const DocumentLog& log,
                           NegativeLength negativeLength) {
  pugi::xml_document document;
  const pugi::xml_parse_result parsed =
      document.load_buffer(text.data(), text.size(), kParseOptions, pugi::encoding_auto);
  readParsed(document, parsed, model, log, negativeLength);
}

}  // namespace quillmar::schema
