// Replies of the service's port type as different SOAP toolkits write them.
// Every project-list reply here carries the same two projects
// (expectedProjects()), so a reader that takes them all in gives the same
// list each time.
#pragma once

#include <string>
#include <vector>

#include "service/kestrin_records.h"

namespace quillmar::service::test {

// Builds the list in array order, so a comparison with it also checks that a reader puts items
// where their positions and references say, not where they stand in the reply. Both records share
// i_UID 7, so only the other members show that two items were swapped. The values must stay in
// step by hand with the two member macros and with the multi_reference reply, which spells out the
// first project itself.
inline std::vector<project_t> expectedProjects() {
  project_t built;
  built.i_UID = 7;
  built.sz_SID = "42AB";
  built.sz_DatabaseName = "Sales";
  built.sz_ServiceName = "SalesService";
  built.sz_CodeVersion = "1.0";
  built.i_Status = 1;
  built.i_CodeType = 2;
  // The tm members run second, minute, hour, day, month, year, weekday, day of the year, daylight
  // saving. The month counts from 1 and the year is written in full, unlike the C library's struct
  // tm, so this is 5 March 2009, 10:20:30. Weekday 4 is Thursday, and day 63 counts from 0: 31 +
  // 28 + 4.
  built.d_DateCreated = date_t{1, tm{30, 20, 10, 5, 3, 2009, 4, 63, 0}};
  // With valid -1 there is no time at all. The multi_reference reply sends the same value as " -1
  // " with a nil date-time, so a reader has to trim the number and treat nil like an absent
  // element.
  built.d_DateProcessed = date_t{-1, std::nullopt};

  // The second project holds the awkward values: quotes, markup characters, an empty text and
  // zeros. Its d_DateProcessed is not assigned, matching the replies, which send no such element
  // for it.
  project_t submitted;
  submitted.i_UID = 7;
  submitted.sz_SID = "X'Y";
  submitted.sz_DatabaseName = "Hostile <&> \"db\"";
  // These three characters end a CDATA section, so the reply has to split them over two sections.
  // A reader that keeps just one of the pieces gets "]]" or ">" instead.
  submitted.sz_ServiceName = "]]>";
  submitted.sz_CodeVersion = "";
  submitted.i_Status = 0;
  submitted.i_CodeType = 0;
  submitted.d_DateCreated = date_t{0, std::nullopt};
  return {built, submitted};
}

// Both pointers refer to string literals in the table below, so nothing is owned or freed. The
// name tells the toolkit styles apart, and the text is a complete envelope.
struct CannedReply {
  const char* name;
  const char* text;
};

// The first project's members in the unqualified form most toolkits use.
#define QUILLMAR_FIRST_PROJECT_MEMBERS                                                                      \
  "<i-UID xsi:type=\"xsd:int\">7</i-UID><sz-SID xsi:type=\"xsd:string\">42AB</sz-SID>"                      \
  "<sz-DatabaseName xsi:type=\"xsd:string\">Sales</sz-DatabaseName>"                                        \
  "<sz-ServiceName xsi:type=\"xsd:string\">SalesService</sz-ServiceName>"                                   \
  "<sz-CodeVersion xsi:type=\"xsd:string\">1.0</sz-CodeVersion><i-Status xsi:type=\"xsd:int\">1</i-Status>" \
  "<i-CodeType xsi:type=\"xsd:int\">2</i-CodeType>"                                                         \
  "<d-DateCreated xsi:type=\"NS1:date-t\"><valid xsi:type=\"xsd:int\">1</valid>"                            \
  "<date-time xsi:type=\"NS1:tm\"><tm-sec>30</tm-sec><tm-min>20</tm-min><tm-hour>10</tm-hour>"              \
  "<tm-mday>5</tm-mday><tm-mon>3</tm-mon><tm-year>2009</tm-year><tm-wday>4</tm-wday>"                       \
  "<tm-yday>63</tm-yday><tm-isdst>0</tm-isdst></date-time></d-DateCreated>"                                 \
  "<d-DateProcessed xsi:type=\"NS1:date-t\"><valid xsi:type=\"xsd:int\">-1</valid></d-DateProcessed>"

// The members carry no xsi:type, so a reader must take their types from the record. The entities
// decode to Hostile <&> "db". The first CDATA section holds "]]" and the second ">", which join to
// "]]>". The empty element sz-CodeVersion stands for an empty string, and valid 0 comes without a
// date-time.
#define QUILLMAR_SECOND_PROJECT_MEMBERS                                           \
  "<i-UID>7</i-UID><sz-SID>X'Y</sz-SID><sz-DatabaseName>Hostile &lt;&amp;&gt; "   \
  "&quot;db&quot;</sz-DatabaseName>"                                              \
  "<sz-ServiceName><![CDATA[]]]]><![CDATA[>]]></sz-ServiceName><sz-CodeVersion/>" \
  "<i-Status>0</i-Status><i-CodeType>0</i-CodeType><d-DateCreated><valid>0</valid></d-DateCreated>"

// Stops after the Envelope start tag, so each user adds the Body and the closing tags. As a macro
// it joins with neighbouring literals at compile time, which the table's const char* texts need.
// It binds the prefixes xsi, xsd and SOAP-ENC; an envelope written out by hand must bind xsi
// itself if it embeds the first project's members, or the XML is not well-formed under namespaces.
#define QUILLMAR_SOAP_ENV_OPEN                                                                              \
  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"                                                              \
  "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "                        \
  "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" " \
  "xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\">"

// The order of entries matters to callers: the hostile service tests take entry 0 as their plain
// reply, and the fuzz target picks by index. That target appends five texts to these six, so a
// first byte of 0x80 gives 128 % 11 = 7, the fault reply; adding or moving an entry changes what a
// saved input means. Three entries send the second project first, and multi_reference lists id1
// before id0, so reading in document order would swap the projects.
inline const std::vector<CannedReply>& projectListReplies() {
  static const std::vector<CannedReply> replies = {
      {"items_typed_sized", QUILLMAR_SOAP_ENV_OPEN
       "<SOAP-ENV:Body SOAP-ENV:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\">"
       "<NS1:GetProjectRecordSetResponse xmlns:NS1=\"urn:KestrinService\">"
       "<return xsi:type=\"SOAP-ENC:Array\" SOAP-ENC:arrayType=\"NS1:project-t[2]\">"
       "<item xsi:type=\"NS1:project-t\">" QUILLMAR_FIRST_PROJECT_MEMBERS "</item>"
       "<item xsi:type=\"NS1:project-t\">" QUILLMAR_SECOND_PROJECT_MEMBERS "</item>"
       "</return></NS1:GetProjectRecordSetResponse></SOAP-ENV:Body></SOAP-ENV:Envelope>"},
      // Items without xsi:type, named after the record type, array without a
      // size, a SOAP header with unknown content, unknown members.
      {"items_untyped_unsized_unknown_elements", QUILLMAR_SOAP_ENV_OPEN
       "<SOAP-ENV:Header><trace:Id xmlns:trace=\"urn:x\">9</trace:Id></SOAP-ENV:Header>"
       "<SOAP-ENV:Body><ns1:GetProjectRecordSetResponse xmlns:ns1=\"urn:KestrinService\">"
       "<result SOAP-ENC:arrayType=\"ns1:project-t[]\">"
       "<project-t><sz-Extra>ignored</sz-Extra>" QUILLMAR_FIRST_PROJECT_MEMBERS
       "<more><deeper/></more></project-t>"
       "<project-t>" QUILLMAR_SECOND_PROJECT_MEMBERS "</project-t>"
       "</result><trailer>x</trailer></ns1:GetProjectRecordSetResponse></SOAP-ENV:Body></SOAP-ENV:Envelope>"},
      // Multi-reference values: the array's items, a date and its time are
      // independent elements after the response, reached by href.
      {"multi_reference",
       "<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\" "
       "xmlns:soapenc=\"http://schemas.xmlsoap.org/soap/encoding/\" "
       "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
       "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><soapenv:Body>"
       "<ns1:GetProjectRecordSetResponse soapenv:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\" "
       "xmlns:ns1=\"urn:KestrinService\">"
       "<GetProjectRecordSetReturn href=\"#id9\"/></ns1:GetProjectRecordSetResponse>"
       "<multiRef id=\"id9\" soapenc:root=\"0\" soapenc:arrayType=\"ns2:project-t[2]\" "
       "xsi:type=\"soapenc:Array\" "
       "xmlns:ns2=\"urn:KestrinService\">"
       "<GetProjectRecordSetReturn href=\"#id0\"/><GetProjectRecordSetReturn href=\"#id1\"/></multiRef>"
       "<multiRef id=\"id1\" soapenc:root=\"0\">" QUILLMAR_SECOND_PROJECT_MEMBERS "</multiRef>"
       "<multiRef id=\"id0\" soapenc:root=\"0\"><i-UID href=\"#id5\"/><sz-SID>42AB</sz-SID>"
       "<sz-DatabaseName>Sales</sz-DatabaseName><sz-ServiceName>SalesService</sz-ServiceName>"
       "<sz-CodeVersion>1.0</sz-CodeVersion><i-Status>1</i-Status><i-CodeType>2</i-CodeType>"
       "<d-DateCreated href=\"#id2\"/><d-DateProcessed href=\"#id4\"/></multiRef>"
       "<multiRef id=\"id2\" soapenc:root=\"0\"><valid>1</valid><date-time href=\"#id3\"/></multiRef>"
       "<multiRef id=\"id3\" soapenc:root=\"0\"><tm-sec>30</tm-sec><tm-min>20</tm-min><tm-hour>10</tm-hour>"
       "<tm-mday>5</tm-mday><tm-mon>3</tm-mon><tm-year>2009</tm-year><tm-wday>4</tm-wday><tm-yday>63</"
       "tm-yday>"
       "<tm-isdst>0</tm-isdst></multiRef>"
       "<multiRef id=\"id4\" soapenc:root=\"0\"><valid> -1 </valid><date-time xsi:nil=\"true\"/></multiRef>"
       "<multiRef id=\"id5\" soapenc:root=\"0\" xsi:type=\"xsd:int\">7</multiRef>"
       "</soapenv:Body></soapenv:Envelope>"},
      // Independent values before the response, without SOAP-ENC:root.
      {"independent_values_first", QUILLMAR_SOAP_ENV_OPEN
       "<SOAP-ENV:Body>"
       "<ns2:project-t id=\"p2\" xmlns:ns2=\"urn:KestrinService\">" QUILLMAR_SECOND_PROJECT_MEMBERS
       "</ns2:project-t>"
       "<ns2:project-t id=\"p1\" xmlns:ns2=\"urn:KestrinService\">" QUILLMAR_FIRST_PROJECT_MEMBERS
       "</ns2:project-t>"
       "<ns2:GetProjectRecordSetResponse xmlns:ns2=\"urn:KestrinService\">"
       "<return SOAP-ENC:arrayType=\"ns2:project-t[2]\"><item href=\"#p1\"/><item href=\"#p2\"/></return>"
       "</ns2:GetProjectRecordSetResponse></SOAP-ENV:Body></SOAP-ENV:Envelope>"},
      // Everything in the operation's namespace as the default namespace,
      // other prefixes, items placed by SOAP-ENC:position in reverse order.
      {"default_namespace_positions",
       "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\" "
       "xmlns:enc=\"http://schemas.xmlsoap.org/soap/encoding/\" "
       "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
       "xmlns:NS1=\"urn:KestrinService\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">\n  <soap:Body>\n"
       "    <GetProjectRecordSetResponse xmlns=\"urn:KestrinService\">\n"
       "      <Result enc:arrayType=\"NS1:project-t[2]\">\n"
       "        <project enc:position=\"[1]\">" QUILLMAR_SECOND_PROJECT_MEMBERS "</project>\n"
       "        <project enc:position=\"[0]\">" QUILLMAR_FIRST_PROJECT_MEMBERS "</project>\n"
       "      </Result>\n    </GetProjectRecordSetResponse>\n  </soap:Body>\n</soap:Envelope>\n"},
      // A partly transmitted array: offset [1] places the first item sent
      // at position 1; the item at position 0 follows with its position.
      {"offset_and_position", QUILLMAR_SOAP_ENV_OPEN
       "<SOAP-ENV:Body><m:GetProjectRecordSetResponse xmlns:m=\"urn:KestrinService\">"
       "<return SOAP-ENC:arrayType=\"m:project-t[2]\" SOAP-ENC:offset=\"[1]\">"
       "<item>" QUILLMAR_SECOND_PROJECT_MEMBERS "</item>"
       "<item SOAP-ENC:position=\"[0]\">" QUILLMAR_FIRST_PROJECT_MEMBERS "</item>"
       "</return></m:GetProjectRecordSetResponse></SOAP-ENV:Body></SOAP-ENV:Envelope>"},
  };
  // The table is built on the first call and lives until the program ends, so callers may keep the
  // reference or an entry's text.
  return replies;
}

// The array element is present with size 0 and no items, so this is a result that is empty, not a
// reply whose result is missing.
inline std::string emptyProjectListReply() {
  return QUILLMAR_SOAP_ENV_OPEN
      "<SOAP-ENV:Body><NS1:GetProjectRecordSetResponse xmlns:NS1=\"urn:KestrinService\">"
      "<return xsi:type=\"SOAP-ENC:Array\" SOAP-ENC:arrayType=\"NS1:project-t[0]\"/>"
      "</NS1:GetProjectRecordSetResponse></SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

// Both arguments go in as raw XML. The caller escapes the text, writing &amp; for an ampersand,
// and passes detail with its own element, such as <detail><e>x</e></detail>, or an empty string
// for a fault without one.
inline std::string faultReply(const std::string& faultString, const std::string& detail) {
  return QUILLMAR_SOAP_ENV_OPEN
         "<SOAP-ENV:Body><SOAP-ENV:Fault><faultcode>SOAP-ENV:Server</faultcode><faultstring>" +
         faultString + "</faultstring>" + detail + "</SOAP-ENV:Fault></SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

// A reply of an operation with one scalar result.
inline std::string scalarReply(const std::string& operation, const std::string& resultXml) {
  // The operation name forms both tags, so "Login" gives NS1:LoginResponse. Since resultXml is
  // inserted unescaped, callers also pass whole arrays, and referenced records after them, which
  // then stand inside the response element. NS1 is bound on that element, so resultXml may use it.
  return QUILLMAR_SOAP_ENV_OPEN "<SOAP-ENV:Body><NS1:" + operation +
         "Response xmlns:NS1=\"urn:KestrinService\">" + resultXml + "</NS1:" + operation +
         "Response></SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

}  // namespace quillmar::service::test
