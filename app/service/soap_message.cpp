/*
 * Turns service calls into SOAP envelopes and reply envelopes back into C++ values, with pugixml
 * holding the document both ways. Writing runs from BuildRequest through the writeValue overloads.
 * Reading runs from ReadResult into a Reply, which parses the text and indexes its ids, then
 * through resultElement to readValue, readRecord and readArray. Records go both ways through
 * RecordMembers and WireName, so they are read under the names they are written with. The Reply
 * also carries the count of bytes read so far, shared by all values of that reply. A fault is
 * looked for before a result, so it is thrown and not read as a value.
 */
#include "service/soap_message.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <unordered_map>

#include <pugixml.hpp>

#include "service/kestrin_service.h"
#include "service/record_members.h"
#include "service/service_errors.h"

namespace quillmar::service::soap {

namespace {

// The namespaces are only written into requests. The reader compares local names and does not
// check which namespace a prefix stands for.
constexpr const char* kEnvelopeNamespace = "http://schemas.xmlsoap.org/soap/envelope/";
constexpr const char* kEncodingNamespace = "http://schemas.xmlsoap.org/soap/encoding/";
constexpr const char* kSchemaNamespace = "http://www.w3.org/2001/XMLSchema";
constexpr const char* kInstanceNamespace = "http://www.w3.org/2001/XMLSchema-instance";
// Prefix of the service namespace, declared on the operation element.
constexpr const char* kServicePrefix = "NS1";

// ---------------------------------------------------------------- writing

void writeText(pugi::xml_node element, const std::string& text) {
  // Checked before the text reaches the document. IsXmlText also refuses a NUL character, so
  // passing the text on as a C string cannot cut it short.
  if (!IsXmlText(text)) {
    throw ConversionFailure("A text holds a character that a SOAP message cannot carry");
  }
  element.append_child(pugi::node_pcdata).set_value(text.c_str());
}

void writeTyped(pugi::xml_node element, const char* type) { element.append_attribute("xsi:type") = type; }

void writeValue(pugi::xml_node parent, const std::string& name, const std::string& value) {
  auto element = parent.append_child(WireName(name).c_str());
  writeTyped(element, "xsd:string");
  writeText(element, value);
}

void writeValue(pugi::xml_node parent, const std::string& name, int value) {
  auto element = parent.append_child(WireName(name).c_str());
  writeTyped(element, "xsd:int");
  element.append_child(pugi::node_pcdata).set_value(std::to_string(value).c_str());
}

void writeValue(pugi::xml_node parent, const std::string& name, bool value) {
  auto element = parent.append_child(WireName(name).c_str());
  writeTyped(element, "xsd:boolean");
  element.append_child(pugi::node_pcdata).set_value(value ? "true" : "false");
}

// Declared ahead of the record overload, whose visitor may meet optional members.
// Argument-dependent lookup would not search this namespace for the pugi and std arguments, so the
// overload must be visible before that template is defined.
template <class R>
void writeValue(pugi::xml_node parent, const std::string& name, const std::optional<R>& record);

// Writes a record as an element with one child element per visited member, calling the overload
// that fits each member, so nested records recurse. The constraint keeps out types for which
// RecordMembers has no kTypeName.
template <class R>
void writeValue(pugi::xml_node parent, const std::string& name, const R& record) requires requires {
  RecordMembers<R>::kTypeName;
}
{
  auto element = parent.append_child(WireName(name).c_str());
  // The type name uses the service prefix, which BuildRequest declares on the operation element.
  // It resolves because records are written below that element.
  const std::string type = std::string(kServicePrefix) + ":" + WireName(RecordMembers<R>::kTypeName);
  element.append_attribute("xsi:type") = type.c_str();
  RecordMembers<R>::visit(record,
                          [&](const char* member, const auto& value) { writeValue(element, member, value); });
}

// An absent record is not written at all.
template <class R>
void writeValue(pugi::xml_node parent, const std::string& name, const std::optional<R>& record) {
  if (record) writeValue(parent, name, *record);
}

// Collects the saved document in memory. pugixml may hand over its output in several pieces, so
// each one is appended.
struct StringWriter : pugi::xml_writer {
  std::string text;
  void write(const void* data, size_t size) override { text.append(static_cast<const char*>(data), size); }
};

// ---------------------------------------------------------------- reading

std::string_view localName(const char* qualifiedName) {
  // "SOAP-ENV:Body" gives "Body", and a name without a colon is returned whole. The view points
  // into the caller's string and is valid only as long as that string.
  std::string_view name(qualifiedName);
  const auto colon = name.find(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// The attribute of that local name, whatever its prefix; namespace
// declarations are not attributes here.
pugi::xml_attribute attributeNamed(pugi::xml_node element, std::string_view name) {
  for (auto attribute : element.attributes()) {
    std::string_view qualified(attribute.name());
    // Without this test a declaration such as xmlns:id="..." would have the local name "id" and
    // pass for the id of the element.
    if (qualified == "xmlns" || qualified.starts_with("xmlns:")) continue;
    if (localName(attribute.name()) == name) return attribute;
  }
  return {};
}

// A missing attribute yields an empty value and so counts as not nil. The comparison is exact:
// blanks around "true" are not removed.
bool isNil(pugi::xml_node element) {
  const std::string_view value(attributeNamed(element, "nil").value());
  return value == "true" || value == "1";
}

pugi::xml_node firstElement(pugi::xml_node parent) {
  for (auto child : parent.children()) {
    if (child.type() == pugi::node_element) return child;
  }
  return {};
}

// Returns the first match when several children share the name, and an empty node when there is
// none or the parent itself is empty. Callers can therefore chain it without testing the parent
// first.
pugi::xml_node childNamed(pugi::xml_node parent, std::string_view name) {
  for (auto child : parent.children()) {
    if (child.type() == pugi::node_element && localName(child.name()) == name) return child;
  }
  return {};
}

bool isXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view trimXmlSpace(std::string_view text) {
  while (!text.empty() && isXmlSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isXmlSpace(text.back())) text.remove_suffix(1);
  return text;
}

// Calls f on the node and every node below it, in document order. Iterative:
// the nesting of a hostile reply must not exhaust the stack.
template <class F>
void forEachNode(pugi::xml_node root, F&& f) {
  pugi::xml_node node = root;
  while (node) {
    f(node);
    // Goes down first, then to the next sibling, and climbs when a node has none. For a root
    // holding b (which holds c) and d the order is root, b, c, d. The climb stops at the root, so
    // siblings of the root are not visited. An empty root visits nothing.
    if (node.first_child()) {
      node = node.first_child();
      continue;
    }
    while (node != root && !node.next_sibling()) node = node.parent();
    if (node == root) break;
    node = node.next_sibling();
  }
}

// A parsed reply with its multi-reference targets.
class Reply {
 public:
  explicit Reply(std::string_view text, const ReadLimits& limits = {}) : m_limits(limits) {
    // pugixml parses its own copy, so the reply text need not outlive this object. The whitespace
    // option keeps a text made of blanks alone when it is the sole content of its element; a
    // string value of one blank would otherwise read as empty.
    const auto result = m_document.load_buffer(
        text.data(), text.size(), pugi::parse_default | pugi::parse_ws_pcdata_single, pugi::encoding_auto);
    if (!result) {
      throw ConversionFailure(std::string("The reply is not well-formed XML: ") + result.description());
    }
    const auto envelope = firstElement(m_document);
    if (!envelope || localName(envelope.name()) != "Envelope") {
      throw ConversionFailure("The reply is not a SOAP envelope");
    }
    m_body = childNamed(envelope, "Body");
    if (!m_body) throw ConversionFailure("The reply has no SOAP body");
    // Indexed from the envelope, not from the body, so that targets placed beside the body are
    // found too.
    indexIds(envelope);
  }

  pugi::xml_node body() const { return m_body; }
  const ReadLimits& limits() const noexcept { return m_limits; }

  // Counts bytes of values read against the expansion budget; throws once
  // the budget is spent.
  void charge(std::size_t bytes) const {
    // Compares with what is left of the budget, because a sum of both counts could overflow. The
    // count never passes the limit, so the subtraction cannot wrap. With a limit of 100 and 90
    // already counted, 10 more bytes are accepted and 11 are refused.
    if (bytes > m_limits.maxExpandedBytes - m_expanded) {
      throw ConversionFailure("The reply's values, references followed, come to more than " +
                              std::to_string(m_limits.maxExpandedBytes) + " bytes");
    }
    m_expanded += bytes;
  }

  // The element itself, or the element its href="#id" refers to (followed
  // through chains of references, which must end).
  pugi::xml_node resolve(pugi::xml_node element) const {
    // A chain may hold up to 63 references before its value; a longer one is treated as a loop.
    // This bound ends the search without keeping a list of the elements already seen.
    for (int hops = 0; hops < 64; ++hops) {
      const std::string_view href(attributeNamed(element, "href").value());
      if (href.empty()) return element;
      if (!href.starts_with('#')) throw ConversionFailure("The reply refers to a value outside itself");
      const auto target = m_ids.find(std::string(href.substr(1)));
      if (target == m_ids.end()) throw ConversionFailure("The reply refers to a value it does not hold");
      element = target->second;
    }
    throw ConversionFailure("The reply's references form a loop");
  }

 private:
  void indexIds(pugi::xml_node root) {
    forEachNode(root, [&](pugi::xml_node node) {
      if (node.type() != pugi::node_element) return;
      // emplace keeps the first element when an id occurs twice, so references lead to the
      // earliest one in document order.
      if (const auto id = attributeNamed(node, "id")) m_ids.emplace(id.value(), node);
    });
  }

  ReadLimits m_limits;
  // Mutable because the reading functions take the reply as const and still have to count what
  // they read.
  mutable std::size_t m_expanded = 0;
  pugi::xml_document m_document;
  pugi::xml_node m_body;
  // The nodes are handles into m_document, so neither they nor m_body may be used after the Reply
  // is gone.
  std::unordered_map<std::string, pugi::xml_node> m_ids;
};

bool isText(pugi::xml_node node) {
  return node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata;
}

// Joins the text and CDATA pieces directly inside the element: a comment in the middle splits "ab"
// into two nodes, which come back as "ab". Text inside child elements is left out. An empty node
// gives an empty string.
std::string textOf(pugi::xml_node element) {
  std::string text;
  for (auto child : element.children()) {
    if (isText(child)) text += child.value();
  }
  return text;
}

// The text of an element read as a value: charged against the expansion
// budget before it is put together.
std::string valueText(const Reply& reply, pugi::xml_node element) {
  std::size_t size = 0;
  for (auto child : element.children()) {
    if (isText(child)) size += std::char_traits<char>::length(child.value());
  }
  // The fixed cost per value makes even empty texts use up the budget, so repeated references to
  // an empty value are bounded as well.
  reply.charge(size + kExpandedValueCost);
  return textOf(element);
}

// Text is kept as sent, surrounding blanks included, unlike numbers and booleans, which are
// trimmed. A nil element reads as empty whatever text it holds.
void readValue(const Reply& reply, pugi::xml_node element, std::string& value) {
  if (isNil(element)) {
    reply.charge(kExpandedValueCost);
    value.clear();
    return;
  }
  value = valueText(reply, element);
}

void readValue(const Reply& reply, pugi::xml_node element, int& value) {
  const std::string text = valueText(reply, element);
  std::string_view digits = trimXmlSpace(text);
  // std::from_chars accepts a minus sign but no plus sign, while an XML Schema integer may carry
  // either.
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  std::int64_t number = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  // The number is parsed in 64 bits so that one just outside int is caught by the range test:
  // 2147483648 parses but is refused. The end test refuses trailing characters such as in "12a".
  // On failure the caller's value stays untouched.
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() ||
      number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) {
    throw ConversionFailure("\"" + std::string(localName(element.name())) + "\" is not an integer");
  }
  value = static_cast<int>(number);
}

void readValue(const Reply& reply, pugi::xml_node element, bool& value) {
  const std::string text = valueText(reply, element);
  const std::string_view word = trimXmlSpace(text);
  if (word == "true" || word == "1") {
    value = true;
  } else if (word == "false" || word == "0") {
    value = false;
  } else {
    throw ConversionFailure("\"" + std::string(localName(element.name())) + "\" is not a boolean");
  }
}

// Declared here because the optional overload below calls it, while its own body needs all
// readValue overloads to be declared before it.
template <class R>
void readRecord(const Reply& reply, pugi::xml_node element, R& record);

template <class R>
void readValue(const Reply& reply, pugi::xml_node element, std::optional<R>& record) {
  if (isNil(element)) {
    record.reset();
    return;
  }
  // Starts from a fresh record, so members missing from the reply have their defaults and not
  // values left from an earlier read.
  record.emplace();
  readRecord(reply, element, *record);
}

// Members are found by their wire name among the record's child elements;
// unknown elements are ignored and missing members keep their defaults.
template <class R>
void readRecord(const Reply& reply, pugi::xml_node element, R& record) {
  // Charged on each visit, so a record reached through several references is paid for each time.
  reply.charge(kExpandedValueCost);
  RecordMembers<R>::visit(record, [&](const char* member, auto& value) {
    const auto child = childNamed(element, WireName(member));
    // The member element may be only a reference, so it is resolved first; nil and text are then
    // judged on the target.
    if (child) readValue(reply, reply.resolve(child), value);
  });
}

// "[n]" of SOAP-ENC:position and SOAP-ENC:offset.
std::size_t readIndex(std::string_view text) {
  text = trimXmlSpace(text);
  // Three characters is the shortest valid form, as in "[0]". The digits must fill the brackets:
  // "[1,2]", "[-1]" and "[ 1 ]" are refused.
  if (text.size() < 3 || text.front() != '[' || text.back() != ']') {
    throw ConversionFailure("An array position is not of the form [n]");
  }
  text = text.substr(1, text.size() - 2);
  std::size_t index = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), index);
  if (error != std::errc() || end != text.data() + text.size()) {
    throw ConversionFailure("An array position is not of the form [n]");
  }
  return index;
}

// The size of SOAP-ENC:arrayType ("ns:type[n]" or "ns:type[]"); nullopt
// when no size is given.
std::optional<std::size_t> declaredSize(std::string_view arrayType) {
  const auto open = arrayType.rfind('[');
  if (open == std::string_view::npos || arrayType.back() != ']') {
    throw ConversionFailure("An array type has no dimension");
  }
  // For "NS1:x[12]" the bracket is at 5 and the length is 9, so two characters from 6 on are
  // taken: "12". The test above guarantees a closing bracket after the opening one, so the length
  // cannot go below zero.
  const std::string_view dimension = arrayType.substr(open + 1, arrayType.size() - open - 2);
  // rfind finds the last dimension, so a type such as "x[][5]" shows its inner array by the
  // bracket just before it.
  if (open > 0 && arrayType[open - 1] == ']') throw ConversionFailure("An array holds arrays");
  if (dimension.empty()) return std::nullopt;
  std::size_t size = 0;
  const auto [end, error] = std::from_chars(dimension.data(), dimension.data() + dimension.size(), size);
  // Parsing "2,3" stops at the comma, which is how a second dimension is noticed.
  if (error != std::errc() || end != dimension.data() + dimension.size()) {
    throw ConversionFailure("An array has more than one dimension or no valid size");
  }
  return size;
}

template <class R>
std::vector<R> readArray(const Reply& reply, pugi::xml_node array) {
  if (!array || isNil(array)) return {};
  std::vector<pugi::xml_node> items;
  for (auto child : array.children()) {
    if (child.type() == pugi::node_element) items.push_back(child);
  }

  std::optional<std::size_t> size;
  if (const auto arrayType = attributeNamed(array, "arrayType")) size = declaredSize(arrayType.value());
  const std::size_t maxItems = reply.limits().maxItems;
  // Checked before any item is read, so an overlong list costs no record conversions.
  if (items.size() > maxItems) {
    throw ConversionFailure("An array holds " + std::to_string(items.size()) + " items, more than the " +
                            std::to_string(maxItems) + " asked for");
  }
  std::size_t next = 0;
  if (const auto offset = attributeNamed(array, "offset")) next = readIndex(offset.value());

  // Where each item goes. Every place of the array must be filled exactly
  // once: a declared size beyond the items sent, a gap or a place named
  // twice is a reply that cannot be delivered as a complete list.
  std::vector<std::size_t> places;
  places.reserve(items.size());
  std::size_t highest = 0;
  for (auto item : items) {
    // An item without a position follows the one before it. Three items marked "[2]", "[0]" and
    // unmarked go to places 2, 0 and 1.
    std::size_t place = next;
    if (const auto position = attributeNamed(item, "position")) place = readIndex(position.value());
    // With as many places as items, a place at or past the item count must leave a gap lower down.
    // Three unmarked items with offset "[1]" would go to 1, 2 and 3, and the last is refused. This
    // also bounds place, so adding one cannot overflow.
    if (place >= items.size() || (size && place >= *size)) {
      throw ConversionFailure("An array item lies outside the array or leaves a gap");
    }
    places.push_back(place);
    highest = std::max(highest, place);
    next = place + 1;
  }
  // Without a declared size the highest place decides. An empty element with a declared size of 2
  // gives length 2 against no items and is refused.
  const std::size_t length = size ? *size : (items.empty() ? 0 : highest + 1);
  if (length != items.size()) throw ConversionFailure("An array does not hold as many items as it declares");

  std::vector<std::optional<R>> placed(length);
  for (std::size_t i = 0; i < items.size(); ++i) {
    auto& slot = placed[places[i]];
    // Places 0, 0 and 2 for three items pass the length test and are caught here by the slot
    // already filled.
    if (slot) throw ConversionFailure("An array names one position twice");
    const auto item = reply.resolve(items[i]);
    if (isNil(item)) throw ConversionFailure("An array item is nil");
    slot.emplace();
    readRecord(reply, item, *slot);
  }
  std::vector<R> records;
  records.reserve(length);
  // Each slot holds a record here: there are as many items as slots, and no two items share one.
  // The list comes out in order of place, not in the order sent.
  for (auto& slot : placed) records.push_back(std::move(*slot));
  return records;
}

// The element of the operation's response: the body's first element that is
// not an independent multi-reference value (marked SOAP-ENC:root="0", or
// carrying the id its references point at; toolkits place those before or
// after the response). Without such an element, the body's first element.
pugi::xml_node responseElement(pugi::xml_node body) {
  for (auto child : body.children()) {
    if (child.type() != pugi::node_element) continue;
    if (std::string_view(attributeNamed(child, "root").value()) == "0") continue;
    if (attributeNamed(child, "id")) continue;
    return child;
  }
  return firstElement(body);
}

// Missing parts of the fault read as empty text. The pieces of the detail are joined without
// separators, so two elements holding "x" and "y" give "xy". These texts are not charged against
// the expansion budget.
[[noreturn]] void throwFault(pugi::xml_node fault) {
  const std::string code(trimXmlSpace(textOf(childNamed(fault, "faultcode"))));
  std::string text = textOf(childNamed(fault, "faultstring"));
  const auto detailElement = childNamed(fault, "detail");
  std::string detail;
  if (detailElement) {
    // The whole text content of the detail, whatever elements it holds.
    forEachNode(detailElement, [&](pugi::xml_node node) {
      if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) detail += node.value();
    });
  }
  if (text.empty()) text = code.empty() ? std::string("The service answered with a fault") : code;
  throw ServiceFault(text, code, detail);
}

void throwIfFaultBody(pugi::xml_node body) {
  const auto first = responseElement(body);
  if (first && localName(first.name()) == "Fault") throwFault(first);
}

// The result part of the response: the response element's first child
// element, whatever its name.
pugi::xml_node resultElement(const Reply& reply) {
  throwIfFaultBody(reply.body());
  const auto response = responseElement(reply.body());
  if (!response) throw ConversionFailure("The reply's body holds no response");
  // The response element may itself be a reference, so it is resolved before its first child is
  // taken. An empty node tells the caller that there is no result; the ReadResult forms differ in
  // what they make of that.
  const auto result = firstElement(reply.resolve(response));
  return result ? reply.resolve(result) : pugi::xml_node();
}

}  // namespace

bool IsXmlText(std::string_view text) noexcept {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  std::size_t i = 0;
  while (i < size) {
    const unsigned char lead = bytes[i];
    std::uint32_t code = 0;
    std::size_t length = 0;
    // The lead byte gives the sequence length. Bytes 0x80 to 0xC1 are refused as leads because
    // they are continuation bytes or could only start overlong two-byte forms, which is why the
    // later overlong test covers just three and four bytes.
    if (lead < 0x80) {
      code = lead;
      length = 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      code = lead & 0x1Fu;
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      code = lead & 0x0Fu;
      length = 3;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      code = lead & 0x07u;
      length = 4;
    } else {
      return false;
    }
    // Tested before the continuation bytes are read, so a sequence cut off at the end of the text
    // is refused without reading past it.
    if (i + length > size) return false;
    for (std::size_t k = 1; k < length; ++k) {
      if ((bytes[i + k] & 0xC0u) != 0x80u) return false;
      // Each continuation byte adds six bits. For E2 82 AC the code goes from 0x2 to 0x82 to
      // 0x20AC, the euro sign.
      code = (code << 6) | (bytes[i + k] & 0x3Fu);
    }
    // Overlong forms, surrogates and code points past U+10FFFF.
    if ((length == 3 && code < 0x800) || (length == 4 && (code < 0x10000 || code > 0x10FFFF))) return false;
    // Surrogates are refused here: ED A0 80 decodes to 0xD800, which lies in none of the ranges.
    // So are control characters other than tab, line feed and carriage return, and U+FFFE and
    // U+FFFF.
    const bool allowed = code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF) ||
                         (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
    if (!allowed) return false;
    i += length;
  }
  return true;
}

std::string BuildRequest(std::string_view operation, const std::vector<Parameter>& parameters) {
  pugi::xml_document document;
  auto declaration = document.append_child(pugi::node_declaration);
  declaration.append_attribute("version") = "1.0";
  declaration.append_attribute("encoding") = "UTF-8";
  auto envelope = document.append_child("SOAP-ENV:Envelope");
  envelope.append_attribute("xmlns:SOAP-ENV") = kEnvelopeNamespace;
  envelope.append_attribute("xmlns:xsd") = kSchemaNamespace;
  envelope.append_attribute("xmlns:xsi") = kInstanceNamespace;
  envelope.append_attribute("xmlns:SOAP-ENC") = kEncodingNamespace;
  auto body = envelope.append_child("SOAP-ENV:Body");
  body.append_attribute("SOAP-ENV:encodingStyle") = kEncodingNamespace;
  auto call = body.append_child((std::string(kServicePrefix) + ":" + std::string(operation)).c_str());
  call.append_attribute((std::string("xmlns:") + kServicePrefix).c_str()) = kServiceNamespace;
  for (const auto& parameter : parameters) {
    std::visit(
        [&](const auto& value) {
          using V = std::decay_t<decltype(value)>;
          // Records come as pointers, which must not be null since they are dereferenced here.
          // Passed on as a pointer, a record would convert to bool and be written as a boolean.
          if constexpr (std::is_pointer_v<V>) {
            writeValue(call, parameter.name, *value);
          } else {
            writeValue(call, parameter.name, value);
          }
        },
        parameter.value);
  }

  StringWriter writer;
  // Raw format adds no indentation. The flag only stops pugixml from adding a declaration of its
  // own; the one appended above is still written.
  document.save(writer, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
  // A raw carriage return in character data would reach the reader as a
  // line feed (XML line-end handling); as a character reference it
  // survives. Nothing else in the envelope holds one.
  std::string envelopeText;
  envelopeText.reserve(writer.text.size());
  for (char c : writer.text) {
    // Replaced in the saved text because an ampersand put into a node's value would itself be
    // escaped on saving. A carriage return and line feed become "&#13;" followed by the line feed.
    if (c == '\r') {
      envelopeText += "&#13;";
    } else {
      envelopeText += c;
    }
  }
  return envelopeText;
}

void ThrowIfFault(std::string_view text) {
  std::optional<Reply> reply;
  try {
    reply.emplace(text);
  } catch (const ConversionFailure&) {
    return;
  }
  // Outside the try block, so that only a failure to parse the text as an envelope is swallowed.
  throwIfFaultBody(reply->body());
}

template <>
std::string ReadResult<std::string>(std::string_view text, const ReadLimits& limits) {
  const Reply reply(text, limits);
  const auto result = resultElement(reply);
  std::string value;
  if (result) readValue(reply, result, value);
  return value;
}

template <>
int ReadResult<int>(std::string_view text, const ReadLimits& limits) {
  const Reply reply(text, limits);
  const auto result = resultElement(reply);
  // A missing number has no neutral value to stand for it, so it is an error, whereas a missing
  // text or list reads as empty.
  if (!result) throw ConversionFailure("The reply holds no result");
  int value = 0;
  readValue(reply, result, value);
  return value;
}

// Every other result is one of the ArrayOf... lists.
template <class T>
T ReadResult(std::string_view text, const ReadLimits& limits) {
  const Reply reply(text, limits);
  return readArray<typename T::value_type>(reply, resultElement(reply));
}

// The list template is defined in this source file, so another list type needs an instantiation
// here and a matching extern declaration in the header; otherwise its callers do not link.
template ArrayOfaccounts_t ReadResult<ArrayOfaccounts_t>(std::string_view, const ReadLimits&);
template ArrayOfsession_t ReadResult<ArrayOfsession_t>(std::string_view, const ReadLimits&);
template ArrayOfproject_t ReadResult<ArrayOfproject_t>(std::string_view, const ReadLimits&);
template ArrayOfuserproject_t ReadResult<ArrayOfuserproject_t>(std::string_view, const ReadLimits&);

}  // namespace quillmar::service::soap
