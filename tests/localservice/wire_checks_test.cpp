// The parts of kestrin-local that read client input before any database is
// involved: the accepted deletion text, upload and download names, password
// hashes, record texts and SOAP request reading.
#include <gtest/gtest.h>

#include <string>

#include "localservice/delete_statement.h"
#include "localservice/file_names.h"
#include "localservice/password_hash.h"
#include "localservice/soap_message.h"
#include "localservice/wire_text.h"

namespace {

using namespace quillmar::localservice;

struct DeleteCase {
  const char* statement;
  bool accepted;
  const char* sessionId;
};

TEST(ProjectDeleteText, AcceptsOnlyTheProgramsForm) {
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
    if (sessionId && c.accepted) {
      EXPECT_EQ(*sessionId, c.sessionId) << c.statement;
    }
  }
}

TEST(UploadNames, KeepOnlyTheLastPartOfThePath) {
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
  const std::string refused[] = {
      "",           "/", "a/..", "a\\.", "..", "x/\x01name", std::string("a\0b", 3), std::string(201, 'n'),
      "bad\xFF.xml"};
  for (const std::string& client : refused) EXPECT_FALSE(uploadStoreName(client).has_value()) << client;
}

TEST(DownloadNames, OnlyPlainNamesOfTheFolder) {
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
  EXPECT_TRUE(verifyPassword("s3cret pass", first));
  EXPECT_TRUE(verifyPassword("s3cret pass", second));
  EXPECT_FALSE(verifyPassword("s3cret pas", first));
  EXPECT_FALSE(verifyPassword("", first));
  EXPECT_FALSE(verifyPassword("s3cret pass", "s3cret pass"));  // a plain text is no hash
  EXPECT_FALSE(verifyPassword("s3cret pass", ""));
  std::string tampered = first;
  tampered.back() = tampered.back() == 'A' ? 'B' : 'A';
  EXPECT_FALSE(verifyPassword("s3cret pass", tampered));
  EXPECT_LE(hashPassword("x").size(), 64u);  // the default iteration count fits too
}

TEST(RecordTexts, RefuseWhatTheRecordCannotHold) {
  EXPECT_FALSE(recordTextProblem("O'Brien <&> ]]> \xC3\xA9", 64).has_value());
  EXPECT_FALSE(recordTextProblem(std::string(64, 'x'), 64).has_value());
  EXPECT_TRUE(recordTextProblem(std::string(65, 'x'), 64).has_value());
  EXPECT_TRUE(recordTextProblem("tab\there", 64).has_value());
  EXPECT_TRUE(recordTextProblem("bell\x07", 64).has_value());
  EXPECT_TRUE(recordTextProblem("\xC3", 64).has_value());          // cut sequence
  EXPECT_TRUE(recordTextProblem("\xC0\xAF", 64).has_value());      // overlong "/"
  EXPECT_TRUE(recordTextProblem("\xED\xA0\x80", 64).has_value());  // surrogate
  EXPECT_EQ(xmlSafeText("a\x01"
                        "b\xFF"
                        "c\td\n"),
            "a\xEF\xBF\xBD"
            "b\xEF\xBF\xBD"
            "c\td\n");
}

constexpr const char* kEnvelopeStart =
    "<?xml version=\"1.0\"?><SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
    "xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\"><SOAP-ENV:Body "
    "SOAP-ENV:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\">";
constexpr const char* kEnvelopeEnd = "</SOAP-ENV:Body></SOAP-ENV:Envelope>";

TEST(SoapRequest, ReadsAReferencedRecordAndItsDates) {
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
  const project_t project = request.projectOf(request.parameter("m-RecPtr"));
  EXPECT_EQ(project.i_UID, 7);
  EXPECT_STREQ(project.sz_SID, "S&<1");
  EXPECT_STREQ(project.sz_DatabaseName, "a]]>");
  EXPECT_EQ(project.i_CodeType, 2);
  EXPECT_EQ(project.d_DateCreated.valid, 1);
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
  const std::string refused[] = {
      "<not xml",
      "<Envelope><Body><NS1:Login xmlns:NS1=\"urn:KestrinService\"/></Body></Envelope>",  // no SOAP namespace
      std::string(kEnvelopeStart) + "<Login/>" + kEnvelopeEnd,                            // other namespace
      std::string(kEnvelopeStart) + kEnvelopeEnd,                                         // no operation
      call("<m-RecPtr href=\"#9\"/>"),           // dangling reference
      call("<m-RecPtr href=\"#1\" id=\"1\"/>"),  // cycle
  };
  for (const std::string& body : refused) {
    bool faulted = false;
    try {
      const SoapRequest request = SoapRequest::parse(body);
      request.projectOf(request.parameter("m-RecPtr"));
    } catch (const SoapFault& fault) {
      faulted = fault.side() == SoapFault::Side::Client;
    }
    EXPECT_TRUE(faulted) << body;
  }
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
    const SoapRequest request = SoapRequest::parse(call(inner));
    EXPECT_THROW(request.projectOf(request.parameter("m-RecPtr")), SoapFault) << inner;
  }
}

TEST(SoapReplies, EscapeEveryTextAndStayWellFormed) {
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
  EXPECT_EQ(soapFaultReply(SoapFault(SoapFault::Side::Client, "not offered")),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><SOAP-ENV:Envelope "
            "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
            "xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\" "
            "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
            "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
            "<SOAP-ENV:Body><SOAP-ENV:Fault><faultcode>SOAP-ENV:Client</faultcode><faultstring>not offered"
            "</faultstring></SOAP-ENV:Fault></SOAP-ENV:Body></SOAP-ENV:Envelope>");
}

}  // namespace
