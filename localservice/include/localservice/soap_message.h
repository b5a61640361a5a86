#pragma once

// The SOAP 1.1 RPC/encoded messages of the port type KestrinServicePortType
// (namespace "urn:KestrinService"): reading a request and writing replies
// and faults.
//
// Wire names: in parameter, record type and member names each "_" travels as
// "-" (session_token -> "session-token", project_t -> "project-t",
// d_DateCreated -> "d-DateCreated"). A request's operation element is the
// first element in the Body; its parameters are its child elements, by wire
// name. A parameter or member may be given inline or as a reference
// (href="#id") to an element elsewhere in the Body that carries that id.
//
// Replies: the element <NS1:operationResponse> in the Body with one part
// <return>: xsd:string or xsd:int, or for a record list a SOAP-ENC:Array with
// SOAP-ENC:arrayType "NS1:project-t[n]" whose <item> elements are project-t
// records. Faults go in a SOAP-ENV:Fault with faultcode "SOAP-ENV:Client"
// (the request is refused) or "SOAP-ENV:Server" (the service failed) and the
// reason in faultstring; HTTP carries them with status 500.

#include <pugixml.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "pq7/pq7_kestrin.h"

namespace quillmar::localservice {

inline constexpr const char* kServiceNamespace = "urn:KestrinService";

// What one request may hold. The largest request the desktop program sends
// is about 2 kB with some 60 tags; the limits bound what parsing one request
// may allocate (a few hundred kilobytes).
inline constexpr std::size_t kMaxRequestBytes = 64 * 1024;
// Every '<' of the body counts: start, end and empty-element tags,
// comments, CDATA sections, declarations.
inline constexpr std::size_t kMaxRequestTags = 4096;

// A request the service refuses, or a failure of the service, answered as a
// SOAP fault.
class SoapFault : public std::runtime_error {
 public:
  enum class Side { Client, Server };
  SoapFault(Side side, const std::string& reason) : std::runtime_error(reason), m_side(side) {}
  Side side() const { return m_side; }

 private:
  Side m_side;
};

// A parsed request. Throws SoapFault (Client) from parse when the body is
// over the limits above, or no SOAP 1.1 envelope with an operation of the
// service's namespace.
//
// Texts and the attribute values read here (id, href, nil) are decoded by
// decodeXmlReferences: a reference that is unknown or names a character XML
// cannot carry (&#0; among them) is refused with a fault wherever it is read.
class SoapRequest {
 public:
  static SoapRequest parse(std::string_view body);

  const std::string& operation() const { return m_operation; }

  // The parameter element of that wire name, references followed; an empty
  // node when absent.
  pugi::xml_node parameter(std::string_view wireName) const;
  // The member element of a record element, references followed; empty when
  // absent.
  pugi::xml_node member(pugi::xml_node record, std::string_view wireName) const;

  // Values. Each throws SoapFault (Client) naming the element when the value
  // is not of the type or holds a reference it cannot decode. A nil element
  // (xsi:nil="true") reads as empty text.
  static std::string textOf(pugi::xml_node element);
  static std::int32_t intOf(pugi::xml_node element);
  static bool boolOf(pugi::xml_node element);

  // A required text or integer parameter; SoapFault (Client) when absent.
  std::string textParameter(std::string_view wireName) const;
  std::int32_t intParameter(std::string_view wireName) const;

  // A project-t record. Absent members read as 0, empty text or a NULL date
  // (valid -1). Texts longer than their member, not UTF-8 or holding control
  // characters, and dates that name no real date and time, are refused.
  project_t projectOf(pugi::xml_node record) const;

 private:
  pugi::xml_node resolve(pugi::xml_node element) const;
  pq7_date_t dateOf(pugi::xml_node element, const char* wireName) const;
  // Reads every member of a record in the order of its table
  // (wire_members.h); absent members read as projectOf says.
  template <class R>
  void readMembers(pugi::xml_node record, R& out) const;

  std::shared_ptr<pugi::xml_document> m_document;
  pugi::xml_node m_call;
  std::string m_operation;
  std::unordered_map<std::string, pugi::xml_node> m_byId;
};

// Reply texts.
std::string soapTextReply(std::string_view operation, std::string_view text);
std::string soapIntReply(std::string_view operation, std::int32_t value);
std::string soapProjectListReply(std::string_view operation, const std::vector<project_t>& projects);
std::string soapFaultReply(const SoapFault& fault);

}  // namespace quillmar::localservice
