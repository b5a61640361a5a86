// The parts of kestrin-local that read client input before any database is
// involved: the accepted deletion text, upload and download names, password
// hashes, record texts, XML references, SOAP request reading and its limits,
// the options; and the project archive the service writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>

#include "../support/calendar_time.h"
#include "localservice/delete_statement.h"
#include "localservice/file_names.h"
#include "localservice/password_hash.h"
#include "localservice/request_head.h"
#include "localservice/service_config.h"
#include "localservice/soap_message.h"
#include "localservice/wire_text.h"
#include "localservice/zip_archive.h"
#include "zip_reader.h"

namespace {

using namespace quillmar::localservice;
using namespace quillmar::localservice::testing;

// For a refused statement sessionId is only a filler and is not compared.
struct DeleteCase {
  const char* statement;
  bool accepted;
  const char* sessionId;
};

TEST(ProjectDeleteText, AcceptsOnlyTheProgramsForm) {
  // Inside the quotes a doubled quote stands for one quote, and a single one ends the value. So
  // '''' yields one quote, while 'x'' is refused: its last two quotes form a pair and nothing
  // closes the value. After the closing quote nothing may follow, not even a blank, and the words
  // before it must match in case and spacing.
  const DeleteCase cases[] = {
      {"Delete from Project where SID='ABC123'", true, "ABC123"},
      {"Delete from Project where SID=''", true, ""},
      {"Delete from Project where SID='O''Brien'", true, "O'Brien"},
      {"Delete from Project where SID='x'' OR ''1''=''1'", true, "x' OR '1'='1"},
      {"Delete from Project where SID=''''", true, "'"},
      {"Delete from Project where SID='x' OR '1'='1'", false, ""},
      {"Delete from Project where SID='x'; DROP TABLE Accounts; --'", false, ""},
      {"Delete from Project where SID='x'--", false, ""},
      {"Delete from Project where SID='x", false, ""},
      {"Delete from Project where SID='x'''", true, "x'"},
      {"Delete from Project where SID='x''", false, ""},
      {"DELETE FROM Project WHERE SID='x'", false, ""},
      {"Delete from Project", false, ""},
      {"Delete from Accounts where SID='x'", false, ""},
      {" Delete from Project where SID='x'", false, ""},
      {"Delete from Project where SID='x' ", false, ""},
      {"", false, ""},
  };
  for (const DeleteCase& c : cases) {
    const auto sessionId = sessionIdOfProjectDelete(c.statement);
    EXPECT_EQ(sessionId.has_value(), c.accepted) << c.statement;
    // A wrong verdict is already reported above; the value is read only where one is both expected
    // and present.
    if (sessionId && c.accepted) {
      EXPECT_EQ(*sessionId, c.sessionId) << c.statement;
    }
  }
}

TEST(UploadNames, KeepOnlyTheLastPartOfThePath) {
  // Slash and backslash both separate parts, whatever system the service runs on, because the
  // client sends its own local path. In the last row the cut falls after the backslash, leaving
  // .hidden, so a leading dot is allowed here.
  const std::pair<const char*, const char*> kept[] = {
      {"C:\\Program Files\\vordex\\vntlProjects\\shopABC.Xml", "shopABC.Xml"},
      {"/home/user/vordex/vntlProjects/shopABC.Xml", "shopABC.Xml"},
      {"../../../etc/passwd", "passwd"},
      {"..\\..\\boot.ini", "boot.ini"},
      {"plain.zip", "plain.zip"},
      {"dir/..\\.hidden", ".hidden"},
  };
  for (const auto& [client, stored] : kept) {
    const auto name = uploadStoreName(client);
    ASSERT_TRUE(name.has_value()) << client;
    EXPECT_EQ(*name, stored) << client;
  }
  // The array holds std::string rather than character pointers so that the name with a NUL inside
  // keeps its three bytes. The other rows leave no usable last part, are too long at 201 bytes, or
  // hold 0xFF, a byte that UTF-8 never uses.
  const std::string refused[] = {
      "",           "/", "a/..", "a\\.", "..", "x/\x01name", std::string("a\0b", 3), std::string(201, 'n'),
      "bad\xFF.xml"};
  for (const std::string& client : refused) EXPECT_FALSE(uploadStoreName(client).has_value()) << client;
}

TEST(DownloadNames, OnlyPlainNamesOfTheFolder) {
  // Unlike uploadStoreName, this check cuts nothing off: ../x.zip is refused, not reduced to
  // x.zip. It also refuses a name with a leading dot, which an upload may have.
  EXPECT_TRUE(isPlainFileName("shopABC123.zip"));
  for (const char* name : {"", "../x.zip", "a/b.zip", "a\\b.zip", ".zip", "..", "x\n.zip"})
    EXPECT_FALSE(isPlainFileName(name)) << name;
}

TEST(PasswordHash, SaltedFitsTheRecordAndVerifies) {
  const std::string first = hashPassword("s3cret pass", 1000);
  const std::string second = hashPassword("s3cret pass", 1000);
  EXPECT_NE(first, second);  // a salt of its own for each
  EXPECT_LE(first.size(), 64u);
  EXPECT_EQ(first.find("s3cret"), std::string::npos);
  // verifyPassword receives only the password and the stored text, so the salt has to be read back
  // from that text. Two different hashes of one password must therefore both verify.
  EXPECT_TRUE(verifyPassword("s3cret pass", first));
  EXPECT_TRUE(verifyPassword("s3cret pass", second));
  EXPECT_FALSE(verifyPassword("s3cret pas", first));
  EXPECT_FALSE(verifyPassword("", first));
  EXPECT_FALSE(verifyPassword("s3cret pass", "s3cret pass"));  // a plain text is no hash
  EXPECT_FALSE(verifyPassword("s3cret pass", ""));
  std::string tampered = first;
  // Picks a last character that differs from the present one whichever it is, so the changed text
  // can never equal the original hash.
  tampered.back() = tampered.back() == 'A' ? 'B' : 'A';
  EXPECT_FALSE(verifyPassword("s3cret pass", tampered));
  EXPECT_LE(hashPassword("x").size(), 64u);  // the default iteration count fits too
}

TEST(RecordTexts, RefuseWhatTheRecordCannotHold) {
  // Quotes and markup characters are no reason to refuse a text: the replies escape them when they
  // are written. The two bytes at the end are a complete UTF-8 sequence.
  EXPECT_FALSE(recordTextProblem("O'Brien <&> ]]> \xC3\xA9", 64).has_value());
  // The limit itself is still accepted: 64 characters fit and 65 do not.
  EXPECT_FALSE(recordTextProblem(std::string(64, 'x'), 64).has_value());
  EXPECT_TRUE(recordTextProblem(std::string(65, 'x'), 64).has_value());
  EXPECT_TRUE(recordTextProblem("tab\there", 64).has_value());
  EXPECT_TRUE(recordTextProblem("bell\x07", 64).has_value());
  EXPECT_TRUE(recordTextProblem("\xC3", 64).has_value());          // cut sequence
  EXPECT_TRUE(recordTextProblem("\xC0\xAF", 64).has_value());      // overlong "/"
  EXPECT_TRUE(recordTextProblem("\xED\xA0\x80", 64).has_value());  // surrogate
  // Each unusable byte becomes U+FFFD, the bytes EF BF BD, while tab and line feed stay, although
  // recordTextProblem refuses a tab. The literals are split because a hex escape takes in every
  // hex digit after it: \x01 directly followed by b would be read as the single byte 0x1B.
  EXPECT_EQ(xmlSafeText("a\x01"
                        "b\xFF"
                        "c\td\n"),
            "a\xEF\xBF\xBD"
            "b\xEF\xBF\xBD"
            "c\td\n");
}

// Declares the xsi and xsd prefixes that the bodies below use; each operation element declares NS1
// itself. Being a plain pointer, it has to be wrapped in std::string before text can be added to
// it.
constexpr const char* kEnvelopeStart =
    "<?xml version=\"1.0\"?><SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
    "xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\"><SOAP-ENV:Body "
    "SOAP-ENV:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\">";
constexpr const char* kEnvelopeEnd = "</SOAP-ENV:Body></SOAP-ENV:Envelope>";

TEST(SoapRequest, ReadsAReferencedRecordAndItsDates) {
  // The records stand beside the operation element and are reached by reference: m-RecPtr points
  // to id 1, whose d-DateCreated points to id 2. The number has blanks around it, and the database
  // name joins a CDATA section holding a with the escaped text ]]&gt;, which together give a]]>.
  const std::string body =
      std::string(kEnvelopeStart) +
      "<NS1:InsertProjectRecord xmlns:NS1=\"urn:KestrinService\"><session-token xsi:type=\"xsd:string\">t"
      "</session-token><m-RecPtr href=\"#1\"/></NS1:InsertProjectRecord>"
      "<NS2:project-t id=\"1\" xsi:type=\"NS2:project-t\" xmlns:NS2=\"urn:KestrinService\">"
      "<i-UID xsi:type=\"xsd:int\"> 7 "
      "</i-UID><sz-SID>S&amp;&lt;1</sz-SID><sz-DatabaseName><![CDATA[a]]>]]&gt;"
      "</sz-DatabaseName><i-CodeType>2</i-CodeType><d-DateCreated href=\"#2\"/></NS2:project-t>"
      "<NS2:date-t id=\"2\" "
      "xmlns:NS2=\"urn:KestrinService\"><valid>1</valid><date-time><tm-year>2024</tm-year>"
      "<tm-mon>2</tm-mon><tm-mday>29</tm-mday><tm-hour>23</tm-hour><tm-min>59</tm-min><tm-sec>58</tm-sec>"
      "</date-time></NS2:date-t>" +
      kEnvelopeEnd;
  const SoapRequest request = SoapRequest::parse(body);
  EXPECT_EQ(request.operation(), "InsertProjectRecord");
  EXPECT_EQ(request.textParameter("session-token"), "t");
  // The parameter is only a reference, so projectOf has to follow the href to find the fields, and
  // then a second one for the date.
  const project_t project = request.projectOf(request.parameter("m-RecPtr"));
  EXPECT_EQ(project.i_UID, 7);
  EXPECT_STREQ(project.sz_SID, "S&<1");
  EXPECT_STREQ(project.sz_DatabaseName, "a]]>");
  EXPECT_EQ(project.i_CodeType, 2);
  EXPECT_EQ(project.d_DateCreated.valid, 1);
  // The year is kept in full as 2024, not as years since 1900 as in std::tm.
  EXPECT_EQ(project.d_DateCreated.date_time.tm_year, 2024);
  EXPECT_EQ(project.d_DateCreated.date_time.tm_mday, 29);
  EXPECT_EQ(project.d_DateCreated.date_time.tm_sec, 58);
  EXPECT_EQ(project.d_DateProcessed.valid, -1);  // absent: NULL
}

TEST(SoapRequest, RefusesWhatItCannotRead) {
  const auto call = [](const std::string& inner) {
    return std::string(kEnvelopeStart) + "<NS1:InsertProjectRecord xmlns:NS1=\"urn:KestrinService\">" +
           inner + "</NS1:InsertProjectRecord>" + kEnvelopeEnd;
  };
  // The last two rows parse as XML but lead nowhere: #9 names no element, and the element with id
  // 1 refers to itself, which would be followed without end if cycles were not detected.
  const std::string refused[] = {
      "<not xml",
      "<Envelope><Body><NS1:Login xmlns:NS1=\"urn:KestrinService\"/></Body></Envelope>",  // no SOAP namespace
      std::string(kEnvelopeStart) + "<Login/>" + kEnvelopeEnd,                            // other namespace
      std::string(kEnvelopeStart) + kEnvelopeEnd,                                         // no operation
      call("<m-RecPtr href=\"#9\"/>"),           // dangling reference
      call("<m-RecPtr href=\"#1\" id=\"1\"/>"),  // cycle
  };
  for (const std::string& body : refused) {
    // Becomes true only for a fault on the client's side; one that blames the server counts as a
    // failure of the test, as does accepting the body.
    bool faulted = false;
    try {
      const SoapRequest request = SoapRequest::parse(body);
      // Stands inside the same try block as the parsing, so a body counts as refused whether the
      // fault comes from parse or from resolving the reference.
      request.projectOf(request.parameter("m-RecPtr"));
    } catch (const SoapFault& fault) {
      faulted = fault.side() == SoapFault::Side::Client;
    }
    EXPECT_TRUE(faulted) << body;
  }
  // Each record has one value its field cannot take: trailing letters, 2147483648 (one above the
  // largest 32-bit int), nine characters for the code version, a control character, 29 February in
  // 2023, a valid flag of 1 without a date, a flag of 2, and an element where text belongs.
  const std::string badRecords[] = {
      "<m-RecPtr><i-UID>12x</i-UID></m-RecPtr>",
      "<m-RecPtr><i-UID>2147483648</i-UID></m-RecPtr>",
      "<m-RecPtr><sz-CodeVersion>123456789</sz-CodeVersion></m-RecPtr>",
      "<m-RecPtr><sz-SID>a&#7;b</sz-SID></m-RecPtr>",
      "<m-RecPtr><d-DateCreated><valid>1</valid><date-time><tm-year>2023</tm-year><tm-mon>2</tm-mon>"
      "<tm-mday>29</tm-mday></date-time></d-DateCreated></m-RecPtr>",
      "<m-RecPtr><d-DateCreated><valid>1</valid></d-DateCreated></m-RecPtr>",
      "<m-RecPtr><d-DateCreated><valid>2</valid></d-DateCreated></m-RecPtr>",
      "<m-RecPtr><sz-SID><b>x</b></sz-SID></m-RecPtr>",
  };
  for (const std::string& inner : badRecords) {
    // Parsing is kept outside EXPECT_THROW on purpose: these bodies are well formed, and the fault
    // must come only when the record is read. A throw here would fail the test.
    const SoapRequest request = SoapRequest::parse(call(inner));
    EXPECT_THROW(request.projectOf(request.parameter("m-RecPtr")), SoapFault) << inner;
  }
}

TEST(SoapReplies, EscapeEveryTextAndStayWellFormed) {
  // The whole reply is compared, so any change of prefixes, attribute order or spacing shows up.
  // The > of ]]> is escaped because XML does not allow that sequence in plain text, and the
  // control character, which no escape can carry in XML 1.0, becomes U+FFFD.
  EXPECT_EQ(
      soapTextReply("Login", "a<b&c]]>d\x01"),
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><SOAP-ENV:Envelope "
      "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
      "xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\" "
      "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
      "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
      "<SOAP-ENV:Body SOAP-ENV:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\">"
      "<NS1:LoginResponse xmlns:NS1=\"urn:KestrinService\"><return xsi:type=\"xsd:string\">"
      "a&lt;b&amp;c]]&gt;d\xEF\xBF\xBD</return></NS1:LoginResponse></SOAP-ENV:Body></SOAP-ENV:Envelope>");
  // The side of the fault decides the faultcode: Side::Client gives SOAP-ENV:Client. Unlike the
  // text reply, the Body of a fault has no encodingStyle.
  EXPECT_EQ(soapFaultReply(SoapFault(SoapFault::Side::Client, "not offered")),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><SOAP-ENV:Envelope "
            "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
            "xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\" "
            "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
            "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
            "<SOAP-ENV:Body><SOAP-ENV:Fault><faultcode>SOAP-ENV:Client</faultcode><faultstring>not offered"
            "</faultstring></SOAP-ENV:Fault></SOAP-ENV:Body></SOAP-ENV:Envelope>");
}

TEST(XmlReferences, DecodedOrRefused) {
  // Leading zeros do not change a number: &#x00043; is hexadecimal 43, the letter C, and &#0068;
  // is decimal 68, the letter D, not octal. U+10FFFF is the highest code point and takes four
  // bytes. The last row holds only if the text is decoded in a single pass.
  const std::pair<std::string, std::string> decoded[] = {
      {"", ""},
      {"plain ]]> text", "plain ]]> text"},
      {"a&lt;b&gt;c&amp;d&quot;e&apos;f", "a<b>c&d\"e'f"},
      {"&#65;&#x42;&#x00043;&#0068;", "ABCD"},
      {"&#233;&#x20AC;&#x10FFFF;", "\xC3\xA9\xE2\x82\xAC\xF4\x8F\xBF\xBF"},
      {"&#9;&#10;&#13;", "\t\n\r"},
      {"&amp;#0;", "&#0;"},  // an escaped ampersand starts no reference
  };
  for (const auto& [raw, text] : decoded) {
    const DecodedText result = decodeXmlReferences(raw);
    EXPECT_FALSE(result.problem.has_value()) << raw << ": " << result.problem.value_or("");
    EXPECT_EQ(result.text, text) << raw;
  }
  // Besides the forms of zero, these are numbers without digits, control characters, a surrogate,
  // U+FFFE and U+FFFF, values past U+10FFFF up to one that overflows 32 bits, a sign, a stray
  // letter and absent semicolons. The x and the entity names are case-sensitive, so &#X0; and
  // &AMP; are refused too.
  const char* refused[] = {
      "&#0;",   "cut&#0;here", "&#x0;",    "&#00000;", "&#X0;",      "&#x;",           "&#;",   "&#1;",
      "&#x1F;", "&#xD800;",    "&#xFFFE;", "&#xFFFF;", "&#x110000;", "&#99999999999;", "&#-1;", "&#x41G;",
      "&#65",   "&foo;",       "a & b",    "&amp",     "&;",         "&AMP;",
  };
  for (const char* raw : refused) EXPECT_TRUE(decodeXmlReferences(raw).problem.has_value()) << raw;
}

TEST(LogText, ControlCharactersCannotEndOrForgeALine) {
  // Stricter than xmlSafeText: tab and line feed are replaced as well, since a line feed would
  // start a new log line. Each replaced byte gives one U+FFFD, so carriage return and escape leave
  // two in a row, while the complete two-byte sequence before the final 0xFF stays.
  EXPECT_EQ(logSafeText("db\nkestrin-local: forged\r\x1B[31m\x7F\tend \xC3\xA9\xFF"),
            "db\xEF\xBF\xBDkestrin-local: forged\xEF\xBF\xBD\xEF\xBF\xBD[31m\xEF\xBF\xBD\xEF\xBF\xBD"
            "end \xC3\xA9\xEF\xBF\xBD");
}

// The trailer goes behind the operation element but still inside the Body, the place where
// elements reached by href stand.
std::string insertCall(const std::string& inner, const std::string& trailer = std::string()) {
  return std::string(kEnvelopeStart) + "<NS1:InsertProjectRecord xmlns:NS1=\"urn:KestrinService\">" + inner +
         "</NS1:InsertProjectRecord>" + trailer + kEnvelopeEnd;
}

TEST(SoapRequest, ReferencesToNulAreRefusedWhereverTextIsRead) {
  // Returns the text of the first fault, or "accepted". The token is read before the record, so a
  // fault in the token is the one reported. The return type is std::string because the pointer
  // from what() must not outlive the exception.
  const auto refusedAt = [](const std::string& body) -> std::string {
    try {
      const SoapRequest request = SoapRequest::parse(body);
      request.textParameter("session-token");
      request.projectOf(request.parameter("m-RecPtr"));
    } catch (const SoapFault& fault) {
      return fault.what();
    }
    return "accepted";
  };
  const std::string record = "<sz-SID>S</sz-SID>";
  // The message names the element or attribute and quotes the reference as it was written, &#0; or
  // &#x0;. In the href and id rows a record with id 1 is at hand: if the text were cut at the NUL,
  // #1 would match it and the body would be accepted. In the same way a cut xsi:nil would read as
  // true.
  const std::pair<std::string, std::string> cases[] = {
      {insertCall("<session-token>t&#0;x</session-token><m-RecPtr>" + record + "</m-RecPtr>"),
       "The element session-token holds the character reference &#0; which names no character XML can "
       "carry."},
      {insertCall("<session-token>t</session-token><m-RecPtr><sz-SID>S&#x0;x</sz-SID></m-RecPtr>"),
       "The element sz-SID holds the character reference &#x0; which names no character XML can carry."},
      {insertCall("<session-token>t</session-token><m-RecPtr href=\"#1&#0;x\"/>",
                  "<r id=\"1\">" + record + "</r>"),
       "The attribute href holds the character reference &#0; which names no character XML can carry."},
      {insertCall("<session-token>t</session-token><m-RecPtr href=\"#1\"/>",
                  "<r id=\"1&#0;\">" + record + "</r>"),
       "The attribute id holds the character reference &#0; which names no character XML can carry."},
      {insertCall("<session-token xsi:nil=\"true&#0;x\"/><m-RecPtr>" + record + "</m-RecPtr>"),
       "The attribute xsi:nil holds the character reference &#0; which names no character XML can carry."},
      {insertCall("<session-token>a &amp b</session-token><m-RecPtr>" + record + "</m-RecPtr>"),
       "The element session-token holds an '&' that starts no reference."},
  };
  for (const auto& [body, fault] : cases) EXPECT_EQ(refusedAt(body), fault) << body;

  // Inside a CDATA section "&#0;" is text like any other; escaped references
  // decode, also in attributes.
  const SoapRequest request = SoapRequest::parse(
      insertCall("<session-token><![CDATA[&#0;]]>&amp;&#x41;</session-token><m-RecPtr href=\"#r&#x31;\"/>",
                 "<r id=\"r1\"><sz-SID>S&lt;1</sz-SID></r>"));
  EXPECT_EQ(request.textParameter("session-token"), "&#0;&A");
  EXPECT_STREQ(request.projectOf(request.parameter("m-RecPtr")).sz_SID, "S<1");
}

TEST(SoapRequest, SizeAndTagLimits) {
  const std::string base = insertCall("<session-token>t</session-token>");
  // Blanks in the trailer add bytes but no tags, so only the size limit is reached. The requested
  // size must not be below that of base, or the unsigned subtraction would wrap around.
  const auto padded = [&](std::size_t size) {
    return insertCall("<session-token>t</session-token>", std::string(size - base.size(), ' '));
  };
  const auto tagged = [&](std::size_t tags) {
    std::string padding;
    // Counts every '<', closing tags and the XML declaration included, and each added <p/> brings
    // exactly one more. The body then holds exactly the requested number while staying near 17,000
    // bytes, well below the size limit.
    for (std::size_t at = std::count(base.begin(), base.end(), '<'); at < tags; ++at) padding += "<p/>";
    return insertCall("<session-token>t</session-token>", padding);
  };
  // Checks the helper itself, so that the accepted and the refused body really lie on either side
  // of the limit.
  ASSERT_EQ(padded(kMaxRequestBytes).size(), kMaxRequestBytes);
  EXPECT_EQ(SoapRequest::parse(padded(kMaxRequestBytes)).textParameter("session-token"), "t");
  EXPECT_EQ(SoapRequest::parse(tagged(kMaxRequestTags)).textParameter("session-token"), "t");
  // The texts spell out 65536 and 4096, so changing either limit means changing these messages
  // too.
  const std::pair<std::string, std::string> refused[] = {
      {padded(kMaxRequestBytes + 1), "The request is larger than 65536 bytes."},
      {tagged(kMaxRequestTags + 1), "The request holds more than 4096 tags."},
      // The tags are counted before anything is parsed.
      {std::string(kMaxRequestTags + 1, '<'), "The request holds more than 4096 tags."},
  };
  for (const auto& [body, fault] : refused) {
    try {
      SoapRequest::parse(body);
      // Without this line a body that is accepted by mistake would pass unnoticed, as the checks
      // of the fault run only in the handler.
      ADD_FAILURE() << "accepted a body of " << body.size() << " bytes";
    } catch (const SoapFault& error) {
      EXPECT_EQ(std::string(error.what()), fault);
      EXPECT_EQ(error.side(), SoapFault::Side::Client);
    }
  }
}

TEST(ProjectArchive, OneStoredEntryThatZipReadersAccept) {
  EXPECT_EQ(crc32Of(""), 0u);
  // The customary test input for this CRC; a wrong polynomial, bit order or final inversion gives
  // another value.
  EXPECT_EQ(crc32Of("123456789"), 0xCBF43926u);  // the CRC-32 check value
  std::string everyByte;
  for (int value = 0; value < 256; ++value) everyByte += static_cast<char>(value);
  struct Case {
    std::string name;
    std::string content;
    std::uint16_t flags;
  };
  // The binary row is 70,512 bytes long, more than 16 bits can count, so the upper halves of the
  // size fields are used as well. The empty row has sizes and a CRC of zero.
  const Case cases[] = {
      {"SalesABC123.Xml", "<?xml version=\"1.0\"?>\r\n<Database/>\r\n", 0},
      {"empty.Xml", "", 0},
      {"binary.Xml", everyByte + std::string(70000, '\0') + everyByte, 0},
      {"Ventes \xC3\xA9t\xC3\xA9.Xml", "caf\xC3\xA9", 0x0800},  // a UTF-8 name is marked as such
  };
  const std::tm modified = quillmar::testing::calendarTime(2024, 2, 29, 23, 59, 58);
  for (const Case& c : cases) {
    const std::string zip = storedZipArchive(c.name, c.content, modified);
    const ZipContents read = readZip(zip);
    // Stops the test at the first unreadable archive, because the lines below use entries[0],
    // which would not exist.
    ASSERT_EQ(read.problem, "") << c.name;
    ASSERT_EQ(read.entries.size(), 1u) << c.name;
    EXPECT_EQ(read.entries[0].name, c.name);
    EXPECT_EQ(read.entries[0].content, c.content) << c.name;
    EXPECT_EQ(read.entries[0].flags, c.flags) << c.name;
    bool ran = false;
    // unzipCheck also returns nullopt where unzip is not installed; only ran tells that apart from
    // a passed check, hence the message below.
    EXPECT_EQ(unzipCheck(zip, c.content, ran), std::nullopt) << c.name;
    if (!ran)
      std::printf("unzip is not installed: %s was checked by the test's reader only\n", c.name.c_str());
  }
  // The date of the entry in DOS form: 2024-02-29 23:59:58.
  const std::string zip = storedZipArchive("a", "b", modified);
  // Bytes 10 and 11 of the local header hold the time, low byte first: hours from bit 11, minutes
  // from bit 5, and seconds halved, so 58 is stored as 29. The result is 47104 + 1888 + 29 =
  // 49021. The casts keep a byte above 0x7F from turning negative before the shift.
  EXPECT_EQ(static_cast<unsigned char>(zip[10]) | static_cast<unsigned char>(zip[11]) << 8,
            (23 << 11) | (59 << 5) | 29);
  // The date follows in bytes 12 and 13, with years counted from 1980: 2024 is stored as 44,
  // giving 22528 + 64 + 29 = 22621.
  EXPECT_EQ(static_cast<unsigned char>(zip[12]) | static_cast<unsigned char>(zip[13]) << 8,
            (44 << 9) | (2 << 5) | 29);
  // The header has 16 bits for the length of the name, so 65535 is the most it can state; 65536
  // would be written as 0.
  EXPECT_THROW(storedZipArchive(std::string(65536, 'n'), "", modified), std::length_error);
}

TEST(RequestHeads, MethodPathAndAnnouncedLength) {
  // A refusal of 0 means the head was accepted; otherwise it is the HTTP status to answer with,
  // and the remaining fields are not compared.
  struct Case {
    std::string head;
    int refusal;
    std::string method, path;
    std::size_t length;
    bool expectsContinue;
  };
  // Header names match in any case, blanks and tabs around a value are dropped, and the path ends
  // before ? or #. Repeated lengths are accepted only if they agree: 5 and 5 pass, 5 and 6 give
  // 400. Any Transfer-Encoding gives 411, even beside a Content-Length, since the body is read by
  // its announced length alone.
  const Case cases[] = {
      {"POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 2048\r\n\r\n", 0, "POST", "/", 2048, false},
      {"POST /ASPUpload/Upload-Base.ASP?x=1 HTTP/1.1\r\ncontent-length:\t7 \r\nEXPECT: 100-Continue\r\n\r\n",
       0, "POST", "/ASPUpload/Upload-Base.ASP", 7, true},
      {"GET /ServerUrl.txt#top HTTP/1.0\r\n\r\n", 0, "GET", "/ServerUrl.txt", 0, false},
      {"POST / HTTP/1.1\r\nContent-Length: 5\r\nContent-Length: 5\r\n\r\n", 0, "POST", "/", 5, false},
      // A line without a colon is no header; folding is not read.
      {"POST / HTTP/1.1\r\nnonsense\r\nContent-Length: 3\r\n\r\n", 0, "POST", "/", 3, false},
      {"POST / HTTP/1.1\r\nContent-Length: 5\r\nContent-Length: 6\r\n\r\n", 400, "", "", 0, false},
      {"POST / HTTP/1.1\r\nContent-Length: -1\r\n\r\n", 400, "", "", 0, false},
      {"POST / HTTP/1.1\r\nContent-Length: 1e9\r\n\r\n", 400, "", "", 0, false},
      {"POST / HTTP/1.1\r\nContent-Length: 99999999999999999999999\r\n\r\n", 400, "", "", 0, false},
      {"POST / HTTP/1.1\r\nContent-Length:\r\n\r\n", 400, "", "", 0, false},
      {"POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n", 411, "", "", 0, false},
      {"POST / HTTP/1.1\r\ntransfer-encoding: identity\r\nContent-Length: 1\r\n\r\n", 411, "", "", 0, false},
      {"POST /\r\n\r\n", 400, "", "", 0, false},
      {" / HTTP/1.1\r\n\r\n", 400, "", "", 0, false},
      {"POST  HTTP/1.1\r\n\r\n", 400, "", "", 0, false},
      {"no line end", 400, "", "", 0, false},
  };
  for (const Case& c : cases) {
    const RequestHead head = readRequestHead(c.head);
    EXPECT_EQ(head.refusal, c.refusal) << c.head;
    if (c.refusal != 0) {
      // A refused head must also say why; method, path and length are then skipped.
      EXPECT_FALSE(head.reason.empty()) << c.head;
      continue;
    }
    EXPECT_EQ(head.method, c.method) << c.head;
    EXPECT_EQ(head.path, c.path) << c.head;
    EXPECT_EQ(head.bodyLength, c.length) << c.head;
    EXPECT_EQ(head.expectsContinue, c.expectsContinue) << c.head;
  }
  // Both spellings of the header go, and the other lines and the closing blank line stay as they
  // were.
  EXPECT_EQ(withoutExpectHeaders(
                "POST / HTTP/1.1\r\nExpect: 100-continue\r\nHost: x\r\nexpect:100-continue\r\n\r\n"),
            "POST / HTTP/1.1\r\nHost: x\r\n\r\n");
}

TEST(ServiceOptions, BuildDelayIsWholeSecondsUpToADay) {
  // Five seconds is the delay when the option is not given.
  EXPECT_EQ(parseServiceConfig({}).buildDelay, std::chrono::seconds(5));
  EXPECT_EQ(parseServiceConfig({"--build-delay", "0"}).buildDelay, std::chrono::seconds(0));
  // 86400 is 24 times 3600 seconds, the longest delay accepted; 86401 is refused below.
  EXPECT_EQ(parseServiceConfig({"--build-delay", "86400"}).buildDelay, std::chrono::seconds(86400));
  // The whole value must be digits, so a leading blank, a unit, a fraction or a sign is refused
  // rather than read as far as it goes.
  for (const char* refused : {"-1", "86401", "1.5", "", " 5", "5s", "soon", "99999999999"})
    EXPECT_THROW(parseServiceConfig({"--build-delay", refused}), ConfigError) << refused;
  // The option as the last argument, with no value behind it, is an error and does not fall back
  // to the default.
  EXPECT_THROW(parseServiceConfig({"--build-delay"}), ConfigError);
}

}  // namespace
