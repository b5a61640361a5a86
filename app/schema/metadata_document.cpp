#include "schema/metadata_document.h"

#include <pugixml.hpp>

#include <algorithm>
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
  if (i + length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0u) != 0x80u) return 0;
    value = (value << 6) | (byte(i + k) & 0x3Fu);
  }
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

void formatElement(std::string& out, const XmlElement& element, std::size_t depth) {
  out.append(depth * 2, ' ');
  out += '<';
  out += element.name;
  for (const auto& [name, value] : element.attributes) {
    out += ' ';
    out += name;
    out += "=\"";
    appendEscaped(out, value, TextPlace::Attribute);
    out += '"';
  }
  if (element.children.empty() && element.text.empty()) {
    out += "/>";
    out += kLineEnd;
    return;
  }
  out += '>';
  if (element.children.empty()) {
    appendEscaped(out, element.text, TextPlace::Element);
  } else {
    out += kLineEnd;
    if (!element.text.empty()) {
      out.append((depth + 1) * 2, ' ');
      appendEscaped(out, element.text, TextPlace::Element);
      out += kLineEnd;
    }
    for (const XmlElement& child : element.children) formatElement(out, child, depth + 1);
    out.append(depth * 2, ' ');
  }
  out += "</";
  out += element.name;
  out += '>';
  out += kLineEnd;
}

const char* booleanText(bool value) { return value ? "-1" : "0"; }

// --- reading ---------------------------------------------------------------

class DocumentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

pugi::xml_attribute findAttribute(const pugi::xml_node& node, std::string_view name) {
  for (pugi::xml_attribute attribute : node.attributes()) {
    if (sameName(attribute.name(), name)) return attribute;
  }
  return {};
}

std::string attributeText(const pugi::xml_node& node, std::string_view name) {
  const pugi::xml_attribute attribute = findAttribute(node, name);
  return attribute ? std::string(attribute.value()) : std::string();
}

std::int32_t readInteger(const pugi::xml_node& node, std::string_view name) {
  const pugi::xml_attribute attribute = findAttribute(node, name);
  if (!attribute) throw DocumentError("Attribute " + std::string(name) + " is missing");
  std::string_view text(attribute.value());
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
    throw DocumentError("'" + std::string(attribute.value()) + "' is not a valid integer value");
  }
  return value;
}

bool readBoolean(const pugi::xml_node& node, std::string_view name) {
  const pugi::xml_attribute attribute = findAttribute(node, name);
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
  for (pugi::xml_node child = parent.last_child(); child; child = child.previous_sibling())
    stack.push_back(child);
  while (!stack.empty()) {
    const pugi::xml_node node = stack.back();
    stack.pop_back();
    if (node.type() != pugi::node_element) continue;
    if (sameName(node.name(), name)) found.push_back(node);
    for (pugi::xml_node child = node.last_child(); child; child = child.previous_sibling())
      stack.push_back(child);
  }
}

ArrayOfTables readModel(const pugi::xml_document& document, NegativeLength negativeLength) {
  const pugi::xml_node root = document.document_element();
  std::vector<pugi::xml_node> objects;
  if (root) collect(root, "DataObj", objects);
  ArrayOfTables model;
  model.reserve(objects.size());
  for (std::size_t i = 0; i < objects.size(); ++i) {
    const pugi::xml_node& element = objects[i];
    TableView_record object;
    object.Selected = true;
    object.ObjName = attributeText(element, "ObjName");
    object.ObjModuleName = attributeText(element, "ObjModuleName");
    object.ObjClassName = attributeText(element, "ObjClassName");
    object.ObjID = static_cast<std::int32_t>(i);
    const std::string type = attributeText(element, "ObjType");
    if (type.empty()) throw DocumentError("DataObj without an ObjType value");
    object.ObjType = type.front();
    object.ReadOnly = readBoolean(element, "ReadOnly");
    if (object.ReadOnly) object.ObjType = 'V';

    std::vector<pugi::xml_node> fieldElements;
    collect(element, "FieldObj", fieldElements);
    object.Fields.reserve(fieldElements.size());
    for (const pugi::xml_node& fieldElement : fieldElements) {
      Field_record field;
      field.FieldLength = readInteger(fieldElement, "FieldLength");
      if (field.FieldLength < 0 && negativeLength == NegativeLength::As512) field.FieldLength = 512;
      field.FieldName = attributeText(fieldElement, "FieldName");
      field.FieldType = attributeText(fieldElement, "FieldType");
      field.FieldPrimaryKey = readBoolean(fieldElement, "FieldPrimaryKey");
      field.FieldIdentity = readBoolean(fieldElement, "FieldIdentity");
      field.FieldComment = attributeText(fieldElement, "FieldComment");
      object.Fields.push_back(std::move(field));
    }
    model.push_back(std::move(object));
  }
  return model;
}

void readParsed(const pugi::xml_document& document, const pugi::xml_parse_result& parsed,
                ArrayOfTables& model, const DocumentLog& log, NegativeLength negativeLength) {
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

XmlElement& XmlElement::add(std::string childName, std::string childText) {
  children.push_back(XmlElement{std::move(childName), std::move(childText), {}, {}});
  return children.back();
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

void WriteFieldNode(XmlElement& objectElement, const Field_record& field, int& illegalNameCount) {
  if (field.FieldType.empty()) return;
  XmlElement& element = objectElement.add("FieldObj");
  element.attributes = {{"FieldName", field.FieldName},
                        {"FieldType", field.FieldType},
                        {"FieldLength", std::to_string(field.FieldLength)},
                        {"FieldPrimaryKey", booleanText(field.FieldPrimaryKey)},
                        {"FieldIdentity", booleanText(field.FieldIdentity)},
                        {"FieldComment", field.FieldComment}};
  if (HoldsIllegalCharacter(field.FieldName)) ++illegalNameCount;
}

void WriteObjectNode(XmlElement& container, const TableView_record& object, int& illegalNameCount) {
  if (!object.Selected) return;
  XmlElement& element = container.add("DataObj");
  element.attributes = {
      {"ObjType", std::string(1, object.ObjType)}, {"ObjName", object.ObjName},
      {"ObjModuleName", object.ObjModuleName},     {"ObjClassName", object.ObjClassName},
      {"ObjID", std::to_string(object.ObjID)},     {"ReadOnly", booleanText(object.ReadOnly)}};
  if (HoldsIllegalCharacter(object.ObjName)) ++illegalNameCount;
  std::unordered_set<std::string> seen;
  for (const Field_record& field : object.Fields) {
    if (!seen.insert(ascii::lowered(field.FieldName)).second) continue;
    WriteFieldNode(element, field, illegalNameCount);
  }
}

XmlElement BuildMetadataDocument(const MetadataDocumentValues& values, const ArrayOfTables& model,
                                 int& illegalNameCount) {
  illegalNameCount = 0;
  XmlElement root{"VntlClient", {}, {}, {}};
  XmlElement& server = root.add("SQLServer");
  server.add("DatabaseName", values.DatabaseName);
  server.add("ServerIP", values.ServerIP);
  server.add("OracleSID", values.OracleSID);
  server.add("ServerType", std::to_string(values.ServerType));
  server.add("UserID", values.UserID);
  if (values.DatabaseName.find(' ') != std::string::npos || HoldsUnwritableCharacter(values.DatabaseName))
    ++illegalNameCount;

  XmlElement& service = root.add("WebService");
  service.add("ServiceName", values.ServiceName);
  service.add("LibraryName", values.ServiceName + "Core");
  service.add("DefaultServiceURL", values.DefaultServiceURL);
  service.add("ServicePort", values.ServicePort);
  service.add("ServiceNamespace", values.ServiceNamespace);
  service.add("CodeVersion", values.CodeVersion);

  root.add("DatabaseViews");
  root.add("DatabaseTables");
  root.add("DatabaseUserData");
  // Indices of the containers, taken after every add: children may move.
  constexpr std::size_t kViews = 2;
  constexpr std::size_t kTables = 3;
  constexpr std::size_t kUserData = 4;
  for (const TableView_record& object : model) {
    if (IsSystemObject(object.ObjName)) continue;
    switch (object.ObjType) {
      case 'T':
        WriteObjectNode(root.children[kTables], object, illegalNameCount);
        break;
      case 'V':
        WriteObjectNode(root.children[kViews], object, illegalNameCount);
        break;
      case 'U':
        WriteObjectNode(root.children[kUserData], object, illegalNameCount);
        break;
      default:
        break;
    }
  }
  return root;
}

std::string XmlAttributeValue(std::string_view text) {
  std::string out;
  appendEscaped(out, text, TextPlace::Attribute);
  return out;
}

std::string FormatMetadataDocument(const XmlElement& root) {
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
  out += kLineEnd;
  formatElement(out, root, 0);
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
  const std::string text = FormatMetadataDocument(BuildMetadataDocument(values, model, illegalNameCount));
  // The failure names the file and the system's reason (a read-only folder,
  // a full disk), so that the user can mend it.
  errno = 0;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("Cannot create file " + path.string() + failureReason(errno));
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  out.close();
  if (!out) throw std::runtime_error("Cannot create file " + path.string() + failureReason(errno));
}

void ReadDataModel(const std::filesystem::path& path, ArrayOfTables& model, const DocumentLog& log,
                   NegativeLength negativeLength) {
  std::error_code error;
  if (!std::filesystem::exists(path, error)) return;
  pugi::xml_document document;
  // A folder or a pipe of that name is unreadable; loading it would ask for a
  // buffer of the size the folder reports, or wait for a writer.
  pugi::xml_parse_result parsed;
  parsed.status = pugi::status_io_error;
  if (std::filesystem::is_regular_file(path, error))
    parsed = document.load_file(path.c_str(), kParseOptions, pugi::encoding_auto);
  readParsed(document, parsed, model, log, negativeLength);
}

void ReadDataModelFromText(const std::string& text, ArrayOfTables& model, const DocumentLog& log,
                           NegativeLength negativeLength) {
  pugi::xml_document document;
  const pugi::xml_parse_result parsed =
      document.load_buffer(text.data(), text.size(), kParseOptions, pugi::encoding_auto);
  readParsed(document, parsed, model, log, negativeLength);
}

}  // namespace quillmar::schema
