/*
 * Reads SOAP 1.1 requests and writes the replies, with pugixml trees behind both.
 * SoapRequest::parse checks the size and the envelope, finds the operation's element and indexes
 * the ids; the readers then find members by local name, follow href references through that index
 * and convert the text. Input they refuse throws a SoapFault of the Client side, a type that
 * soapFaultReply turns into a reply. The WireMembers tables drive both reading and writing of
 * records, so the two directions share member names and order.
 */
#include "localservice/soap_message.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <sstream>
#include <type_traits>

#include "localservice/wire_text.h"
#include "wire_members.h"

namespace quillmar::localservice {

namespace {

constexpr const char* kEnvelopeNamespace = "http://schemas.xmlsoap.org/soap/envelope/";
constexpr const char* kEncodingNamespace = "http://schemas.xmlsoap.org/soap/encoding/";
constexpr const char* kSchemaNamespace = "http://www.w3.org/2001/XMLSchema";
constexpr const char* kInstanceNamespace = "http://www.w3.org/2001/XMLSchema-instance";

// References are followed at most this many times in a row, so that a cycle
// of references ends.
constexpr int kMaxReferenceHops = 8;

// Senders choose their own prefixes, so names are compared without them: "NS1:item" gives "item".
std::string_view localName(pugi::xml_node node) {
  const std::string_view name = node.name();
  const std::size_t colon = name.find(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

std::string_view prefixOf(pugi::xml_node node) {
  const std::string_view name = node.name();
  const std::size_t colon = name.find(':');
  return colon == std::string_view::npos ? std::string_view() : name.substr(0, colon);
}

// The namespace the element's prefix stands for, from the nearest declaration.
std::string namespaceOf(pugi::xml_node node) {
  const std::string_view prefix = prefixOf(node);
  // An element named "a:b" looks for the attribute xmlns:a, one without a prefix for the default
  // xmlns. If no ancestor declares it, the result is empty and cannot equal the envelope's
  // namespace.
  const std::string attribute = prefix.empty() ? std::string("xmlns") : "xmlns:" + std::string(prefix);
  for (pugi::xml_node at = node; at; at = at.parent()) {
    if (at.type() != pugi::node_element) break;
    if (const pugi::xml_attribute declared = at.attribute(attribute.c_str())) return declared.value();
  }
  return std::string();
}

// The value of an attribute with its references decoded.
std::string attributeText(pugi::xml_attribute attribute) {
  // The parser is told to leave references in place, so attribute values must be decoded here
  // before they are compared or looked up.
  DecodedText decoded = decodeXmlReferences(attribute.value());
  if (decoded.problem)
    throw SoapFault(SoapFault::Side::Client,
                    "The attribute " + std::string(attribute.name()) + " " + *decoded.problem + ".");
  return std::move(decoded.text);
}

// The prefix of the attribute is ignored, and the first attribute named nil decides: nil="false"
// means the element has a value.
bool isNil(pugi::xml_node element) {
  for (const pugi::xml_attribute attribute : element.attributes()) {
    std::string_view name = attribute.name();
    const std::size_t colon = name.find(':');
    if (colon != std::string_view::npos) name = name.substr(colon + 1);
    if (name == "nil") {
      const std::string value = attributeText(attribute);
      return value == "true" || value == "1";
    }
  }
  return false;
}

std::string_view trimXmlBlanks(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\r\n";
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// Returns the fault for the caller to throw. The message reads like "The element uid is not a
// 32-bit integer."
SoapFault badValue(pugi::xml_node element, const char* what) {
  return SoapFault(SoapFault::Side::Client,
                   "The element " + std::string(localName(element)) + " is not " + what + ".");
}

bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The year is the full year and the month runs from 1 to 12, unlike in the C library's tm. 29
// February passes for 2000 but not for 1900, and a leap second of 60 is refused.
bool isRealDateTime(const pq7_tm_t& t) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (t.tm_year < 1 || t.tm_year > 9999 || t.tm_mon < 1 || t.tm_mon > 12) return false;
  const int days = kDays[t.tm_mon - 1] + (t.tm_mon == 2 && isLeapYear(t.tm_year) ? 1 : 0);
  return t.tm_mday >= 1 && t.tm_mday <= days && t.tm_hour >= 0 && t.tm_hour <= 23 && t.tm_min >= 0 &&
         t.tm_min <= 59 && t.tm_sec >= 0 && t.tm_sec <= 59;
}

// size counts the closing NUL, so a field of 16 bytes is checked against 15. The memcpy has no
// bound of its own and depends on that check coming first.
void copyRecordText(char* target, std::size_t size, const std::string& text, const char* wireName) {
  if (const auto problem = recordTextProblem(text, size - 1))
    throw SoapFault(SoapFault::Side::Client, "The member " + std::string(wireName) + " " + *problem + ".");
  std::memcpy(target, text.data(), text.size());
  target[text.size()] = '\0';
}

// ---- writing ----------------------------------------------------------------

struct Reply {
  pugi::xml_document document;
  // A handle into document, set by startEnvelope, so it is of use no longer than the Reply itself.
  pugi::xml_node body;
};

void startEnvelope(Reply& reply) {
  pugi::xml_node declaration = reply.document.append_child(pugi::node_declaration);
  declaration.append_attribute("version") = "1.0";
  declaration.append_attribute("encoding") = "UTF-8";
  pugi::xml_node envelope = reply.document.append_child("SOAP-ENV:Envelope");
  // The prefixes are declared once here, so the elements and type attributes added below can use
  // them without declaring them again.
  envelope.append_attribute("xmlns:SOAP-ENV") = kEnvelopeNamespace;
  envelope.append_attribute("xmlns:SOAP-ENC") = kEncodingNamespace;
  envelope.append_attribute("xmlns:xsd") = kSchemaNamespace;
  envelope.append_attribute("xmlns:xsi") = kInstanceNamespace;
  reply.body = envelope.append_child("SOAP-ENV:Body");
}

pugi::xml_node startResponse(Reply& reply, std::string_view operation) {
  startEnvelope(reply);
  reply.body.append_attribute("SOAP-ENV:encodingStyle") = kEncodingNamespace;
  pugi::xml_node response = reply.body.append_child(("NS1:" + std::string(operation) + "Response").c_str());
  // NS1 is needed beyond this element's own name: type attributes further down, such as
  // NS1:date-t, refer to it.
  response.append_attribute("xmlns:NS1") = kServiceNamespace;
  return response;
}

std::string finish(const Reply& reply) {
  std::ostringstream out;
  reply.document.save(out, "", pugi::format_raw, pugi::encoding_utf8);
  return out.str();
}

// The value is given as plain text; pugixml escapes markup characters when the document is saved.
void addTyped(pugi::xml_node parent, const char* name, const char* type, const std::string& value) {
  pugi::xml_node child = parent.append_child(name);
  child.append_attribute("xsi:type") = type;
  child.text().set(value.c_str());
}

void addInt(pugi::xml_node parent, const char* name, std::int32_t value) {
  addTyped(parent, name, "xsd:int", std::to_string(value));
}

void addText(pugi::xml_node parent, const char* name, const char* value) {
  addTyped(parent, name, "xsd:string", xmlSafeText(value));
}

// Declared ahead because the two depend on each other: addMember calls addDate for a date, and
// addDate calls addMembers for the time inside it.
void addDate(pugi::xml_node parent, const char* name, const pq7_date_t& date);

// One member of a record, by its type.
void addMember(pugi::xml_node parent, const char* name, std::int32_t value) { addInt(parent, name, value); }
template <std::size_t N>
void addMember(pugi::xml_node parent, const char* name, const char (&value)[N]) {
  addText(parent, name, value);
}
// The addMember overloads must stand before addMembers. Its call depends on the type of the value,
// and for an int or a char array the compiler would not find an overload declared later.
void addMember(pugi::xml_node parent, const char* name, const pq7_date_t& value) {
  addDate(parent, name, value);
}

// Every member of a record, in the order of its WireMembers table.
template <class R>
void addMembers(pugi::xml_node element, const R& record) {
  WireMembers<R>::visit(record,
                        [&](const char* name, const auto& value) { addMember(element, name, value); });
}

void addDate(pugi::xml_node parent, const char* name, const pq7_date_t& date) {
  pugi::xml_node element = parent.append_child(name);
  element.append_attribute("xsi:type") = "NS1:date-t";
  addInt(element, "valid", date.valid);
  // A date that is null or "now" is sent with its valid member alone, the form in which dateOf
  // accepts it back.
  if (date.valid != PQ7_DATE_SET) return;
  pugi::xml_node time = element.append_child("date-time");
  time.append_attribute("xsi:type") = "NS1:tm";
  addMembers(time, date.date_time);
}

}  // namespace

SoapRequest SoapRequest::parse(std::string_view body) {
  // This and the tag count run before the parser, so that an oversized request is refused before a
  // tree is built for it.
  if (body.size() > kMaxRequestBytes)
    throw SoapFault(SoapFault::Side::Client,
                    "The request is larger than " + std::to_string(kMaxRequestBytes) + " bytes.");
  // Counting '<' needs no parsing and gives an upper limit for the elements. Closing tags count
  // too, so "<a></a>" counts as two.
  if (static_cast<std::size_t>(std::count(body.begin(), body.end(), '<')) > kMaxRequestTags)
    throw SoapFault(SoapFault::Side::Client,
                    "The request holds more than " + std::to_string(kMaxRequestTags) + " tags.");
  SoapRequest request;
  // m_call and the entries of m_byId are handles into this tree and stay valid only while it
  // lives.
  request.m_document = std::make_shared<pugi::xml_document>();
  const pugi::xml_parse_result parsed = request.m_document->load_buffer(
      body.data(), body.size(),
      // A text made of blanks alone is a value too. References are left in
      // place and decoded where a text is read (decodeXmlReferences), so that
      // one that decodes to a NUL cannot cut a text short unseen.
      (pugi::parse_default & ~pugi::parse_escapes) | pugi::parse_ws_pcdata_single, pugi::encoding_auto);
  if (!parsed)
    throw SoapFault(SoapFault::Side::Client,
                    std::string("The request is no XML document: ") + parsed.description() + ".");
  const pugi::xml_node envelope = request.m_document->document_element();
  if (localName(envelope) != "Envelope" || namespaceOf(envelope) != kEnvelopeNamespace)
    throw SoapFault(SoapFault::Side::Client, "The request is no SOAP 1.1 envelope.");
  pugi::xml_node body_;
  // Other children, such as a Header, are passed over, and the first Body is taken.
  for (pugi::xml_node child : envelope.children()) {
    if (child.type() == pugi::node_element && localName(child) == "Body" &&
        namespaceOf(child) == kEnvelopeNamespace) {
      body_ = child;
      break;
    }
  }
  if (!body_) throw SoapFault(SoapFault::Side::Client, "The envelope has no Body.");
  for (pugi::xml_node child = body_.first_child(); child; child = child.next_sibling()) {
    if (child.type() != pugi::node_element) continue;
    // The first element is the operation. Further elements beside it are allowed, since they may
    // be the targets of references.
    if (!request.m_call) request.m_call = child;
  }
  if (!request.m_call) throw SoapFault(SoapFault::Side::Client, "The Body holds no operation.");
  if (namespaceOf(request.m_call) != kServiceNamespace)
    throw SoapFault(SoapFault::Side::Client, "The operation is not of the namespace urn:KestrinService.");
  request.m_operation = std::string(localName(request.m_call));
  // Every element in the Body that carries an id can be referred to.
  for (pugi::xml_node node = body_.first_child(); node;) {
    if (node.type() == pugi::node_element) {
      if (const pugi::xml_attribute id = node.attribute("id")) {
        const std::string name = attributeText(id);
        // emplace keeps an existing entry and reports false, so a second element with the same id
        // is refused instead of leaving its references ambiguous.
        if (!request.m_byId.emplace(name, node).second)
          throw SoapFault(SoapFault::Side::Client, "The id " + name + " is given twice.");
      }
    }
    // Depth-first walk without recursion.
    if (node.first_child()) {
      // Children come before siblings. As nothing recurses, deep nesting uses no extra stack here.
      node = node.first_child();
      continue;
    }
    while (node && node != body_ && !node.next_sibling()) node = node.parent();
    // The climb above stops at a node that has a next sibling. Coming back to body_ means that
    // everything below it was visited, and the walk must not go on to the siblings of the Body.
    if (!node || node == body_) break;
    node = node.next_sibling();
  }
  return request;
}

// Follows href attributes until an element has none, and returns that one. An empty node is
// returned as it came.
pugi::xml_node SoapRequest::resolve(pugi::xml_node element) const {
  for (int hop = 0; element; ++hop) {
    const pugi::xml_attribute href = element.attribute("href");
    if (!href) return element;
    // Eight references in a row are followed, with hop from 0 to 7. If the element reached then
    // still has an href, hop is 8 and the request is refused.
    if (hop == kMaxReferenceHops)
      throw SoapFault(SoapFault::Side::Client, "The references of the request form a cycle.");
    const std::string decodedTarget = attributeText(href);
    // A view into decodedTarget, which therefore has to stay alive beside it.
    const std::string_view target = decodedTarget;
    if (target.empty() || target.front() != '#')
      throw SoapFault(SoapFault::Side::Client, "The reference " + std::string(target) + " is not local.");
    // The '#' is dropped: "#id1" looks up "id1".
    const auto found = m_byId.find(std::string(target.substr(1)));
    if (found == m_byId.end())
      throw SoapFault(SoapFault::Side::Client, "The reference " + std::string(target) + " names no element.");
    element = found->second;
  }
  return element;
}

// Looks at direct children and takes the first match, with its reference followed. The result is
// an empty node if there is none, and the caller decides whether that is an error.
pugi::xml_node SoapRequest::member(pugi::xml_node record, std::string_view wireName) const {
  for (pugi::xml_node child = record.first_child(); child; child = child.next_sibling())
    if (child.type() == pugi::node_element && localName(child) == wireName) return resolve(child);
  return {};
}

pugi::xml_node SoapRequest::parameter(std::string_view wireName) const { return member(m_call, wireName); }

std::string SoapRequest::textOf(pugi::xml_node element) {
  // A nil element reads as an empty text, so callers that must tell the two apart have to ask
  // isNil first, as dateOf does.
  if (isNil(element)) return std::string();
  std::string text;
  // One text can be spread over several nodes: "a", a CDATA section with "&", and "b" are joined
  // to "a&b".
  for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
    if (child.type() == pugi::node_pcdata) {
      const DecodedText decoded = decodeXmlReferences(child.value());
      if (decoded.problem)
        throw SoapFault(SoapFault::Side::Client,
                        "The element " + std::string(localName(element)) + " " + *decoded.problem + ".");
      text += decoded.text;
    } else if (child.type() == pugi::node_cdata) {
      // CDATA knows no references, so "&amp;" in it stays these five characters.
      text += child.value();
    } else if (child.type() == pugi::node_element) {
      throw badValue(element, "a text");
    }
  }
  return text;
}

std::int32_t SoapRequest::intOf(pugi::xml_node element) {
  const std::string text = textOf(element);
  std::string_view digits = trimXmlBlanks(text);
  // from_chars takes no '+', though the wire format allows one: "+7" reads as 7.
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // An empty or nil element has no digits and is refused, as is 2147483648, which no longer fits.
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size())
    throw badValue(element, "a 32-bit integer");
  return value;
}

bool SoapRequest::boolOf(pugi::xml_node element) {
  const std::string text = textOf(element);
  const std::string_view value = trimXmlBlanks(text);
  // Case matters, so "True" is refused, and so is an empty element.
  if (value == "true" || value == "1") return true;
  if (value == "false" || value == "0") return false;
  throw badValue(element, "a boolean");
}

std::string SoapRequest::textParameter(std::string_view wireName) const {
  const pugi::xml_node element = parameter(wireName);
  // A missing parameter is a fault, while one that is empty or nil gives an empty text.
  if (!element)
    throw SoapFault(SoapFault::Side::Client, "The parameter " + std::string(wireName) + " is missing.");
  return textOf(element);
}

std::int32_t SoapRequest::intParameter(std::string_view wireName) const {
  const pugi::xml_node element = parameter(wireName);
  if (!element)
    throw SoapFault(SoapFault::Side::Client, "The parameter " + std::string(wireName) + " is missing.");
  return intOf(element);
}

pq7_date_t SoapRequest::dateOf(pugi::xml_node element, const char* wireName) const {
  pq7_date_t date{};
  date.valid = PQ7_DATE_NULL;
  // A date that is absent, nil or without its valid member counts as null and is no fault.
  if (!element || isNil(element)) return date;
  const pugi::xml_node valid = member(element, "valid");
  date.valid = valid ? intOf(valid) : PQ7_DATE_NULL;
  // For these two kinds a date-time sent along is not read.
  if (date.valid == PQ7_DATE_NULL || date.valid == PQ7_DATE_NOW) return date;
  if (date.valid != PQ7_DATE_SET)
    throw SoapFault(SoapFault::Side::Client,
                    "The member valid of " + std::string(wireName) + " is not -1, 0 or 1.");
  const pugi::xml_node time = member(element, "date-time");
  if (!time)
    throw SoapFault(SoapFault::Side::Client, "The member " + std::string(wireName) + " has no date-time.");
  // Members missing from the time become 0. A missing hour thus means midnight, while a missing
  // month or day fails the check below.
  readMembers(time, date.date_time);
  if (!isRealDateTime(date.date_time))
    throw SoapFault(SoapFault::Side::Client,
                    "The member " + std::string(wireName) + " names no real date and time.");
  return date;
}

// Fills a record by the type of each member in its table. An absent member is no fault: it becomes
// 0, a null date or an empty text. For a date this calls dateOf, which comes back here for the
// time inside it.
template <class R>
void SoapRequest::readMembers(pugi::xml_node record, R& out) const {
  WireMembers<R>::visit(out, [&](const char* name, auto& value) {
    const pugi::xml_node element = member(record, name);
    using Value = std::remove_reference_t<decltype(value)>;
    // The branches must be chosen at compile time, because the code for one type would not compile
    // for the others.
    if constexpr (std::is_same_v<Value, std::int32_t>) {
      value = element ? intOf(element) : 0;
    } else if constexpr (std::is_same_v<Value, pq7_date_t>) {
      value = dateOf(element, name);
    } else {
      // value is a reference to the array itself, so sizeof gives the size of the field and not
      // that of a pointer.
      copyRecordText(value, sizeof value, element ? textOf(element) : std::string(), name);
    }
  });
}

project_t SoapRequest::projectOf(pugi::xml_node record) const {
  project_t project{};
  // Unlike a missing member, a missing record is a fault; otherwise it would pass as a project of
  // zeros and empty texts.
  if (!record) throw SoapFault(SoapFault::Side::Client, "The record is missing.");
  readMembers(record, project);
  return project;
}

std::string soapTextReply(std::string_view operation, std::string_view text) {
  Reply reply;
  addTyped(startResponse(reply, operation), "return", "xsd:string", xmlSafeText(text));
  return finish(reply);
}

std::string soapIntReply(std::string_view operation, std::int32_t value) {
  Reply reply;
  addInt(startResponse(reply, operation), "return", value);
  return finish(reply);
}

std::string soapProjectListReply(std::string_view operation, const std::vector<project_t>& projects) {
  Reply reply;
  pugi::xml_node list = startResponse(reply, operation).append_child("return");
  list.append_attribute("xsi:type") = "SOAP-ENC:Array";
  // The type carries the length: three projects give "NS1:project-t[3]", and an empty list gives
  // "[0]" with no items.
  list.append_attribute("SOAP-ENC:arrayType") =
      ("NS1:project-t[" + std::to_string(projects.size()) + "]").c_str();
  for (const project_t& project : projects) {
    pugi::xml_node item = list.append_child("item");
    item.append_attribute("xsi:type") = "NS1:project-t";
    addMembers(item, project);
  }
  return finish(reply);
}

std::string soapFaultReply(const SoapFault& fault) {
  Reply reply;
  // A fault stands directly in the Body and not in an operation's response, so this starts with
  // the bare envelope.
  startEnvelope(reply);
  pugi::xml_node element = reply.body.append_child("SOAP-ENV:Fault");
  element.append_child("faultcode")
      .text()
      .set(fault.side() == SoapFault::Side::Client ? "SOAP-ENV:Client" : "SOAP-ENV:Server");
  element.append_child("faultstring").text().set(xmlSafeText(fault.what()).c_str());
  return finish(reply);
}

}  // namespace quillmar::localservice
