// The SOAP client over HTTP against a real server on loopback: replies in
// toolkit forms, faults, HTTP failures, unreachable and silent servers, and
// hostile texts that travel to a server and back.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <atomic>
#include <mutex>

#include "canned_replies.h"
#include "loopback_server.h"
#include "service/kestrin_service.h"
#include "service/service_errors.h"
#include "xml_escape.h"

namespace quillmar::service {
namespace {

using namespace std::chrono_literals;

// Short limits: every failure case must end, not hang.
const HttpOptions kQuick{2000ms, 3000ms};

struct ReceivedRequest {
  std::string body;
  std::string contentType;
  std::string soapAction;
  // Reading an absent header yields an empty text, so its presence is recorded separately.
  bool hasSoapAction = false;
};

// Runs a server whose handler first records each request and then lets m_answer fill in the
// response. Tests change m_answer between calls, and derived fixtures replace it with one that
// works out its reply.
class SoapClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_server.http().Post("/", [this](const httplib::Request& request, httplib::Response& response) {
      {
        std::lock_guard lock(m_mutex);
        m_requests.push_back({request.body, request.get_header_value("Content-Type"),
                              request.get_header_value("SOAPAction"), request.has_header("SOAPAction")});
      }
      // Called after the lock is released: an answer function may take m_mutex itself, as the one
      // in HostileTextTest does, and locking it twice on one thread would hang.
      m_answer(request, response);
    });
    m_server.start();
  }

  void answerWith(int status, std::string body, std::string contentType = "text/xml; charset=utf-8") {
    // Captures copies, because the function runs on the server's thread after the arguments here
    // are gone.
    m_answer = [=](const httplib::Request&, httplib::Response& response) {
      response.status = status;
      response.set_content(body, contentType);
    };
  }

  // Hands out a copy taken under the lock, since the server's thread may append to the list.
  std::vector<ReceivedRequest> requests() {
    std::lock_guard lock(m_mutex);
    return m_requests;
  }

  test::LoopbackServer m_server;
  // Has to be set before the first request, because calling an empty std::function throws.
  std::function<void(const httplib::Request&, httplib::Response&)> m_answer;
  std::mutex m_mutex;
  std::vector<ReceivedRequest> m_requests;
};

TEST_F(SoapClientTest, ReadsEveryToolkitFormOverHttp) {
  // Each form of the same list must be read into the same records; the name tells which form
  // failed.
  for (const auto& reply : test::projectListReplies()) {
    answerWith(200, reply.text);
    auto service = GetPortType(m_server.address(), kQuick);
    EXPECT_EQ(test::expectedProjects(), service->GetProjectRecordSet("token", "", 1, 512)) << reply.name;
  }
}

TEST_F(SoapClientTest, PostsTheOperationWithItsWireNamesAndHeaders) {
  answerWith(200, test::emptyProjectListReply());
  auto service = GetPortType(m_server.address(), kQuick);
  // The token goes into the message as given: the %20 is neither decoded nor escaped a second
  // time, as the parameter check at the end shows.
  EXPECT_TRUE(service->GetProjectRecordSet("tok%20en", "", 1, 512).empty());

  const auto received = requests();
  ASSERT_EQ(1u, received.size());
  EXPECT_EQ("text/xml; charset=\"utf-8\"", received[0].contentType);
  EXPECT_TRUE(received[0].hasSoapAction);
  // The header's value is a pair of quote characters, which is not the same as an empty value.
  EXPECT_EQ("\"\"", received[0].soapAction);

  pugi::xml_document document;
  ASSERT_TRUE(document.load_string(received[0].body.c_str()));
  const auto call = document.child("SOAP-ENV:Envelope").child("SOAP-ENV:Body").first_child();
  EXPECT_EQ(std::string("NS1:GetProjectRecordSet"), call.name());
  EXPECT_EQ(std::string("urn:KestrinService"), call.attribute("xmlns:NS1").value());
  // Joining names and values into one text checks the spelling, the order and the number of
  // parameters in a single comparison.
  std::string parameters;
  for (auto parameter : call.children()) {
    parameters += std::string(parameter.name()) + "=" + parameter.text().get() + ";";
  }
  EXPECT_EQ("session-token=tok%20en;sz-sql-stmt=;start=1;max-rec=512;", parameters);
}

TEST_F(SoapClientTest, IntegerAndTextResults) {
  answerWith(200, test::scalarReply("InsertProjectRecord", "<return xsi:type=\"xsd:int\">0</return>"));
  auto service = GetPortType(m_server.address(), kQuick);
  // A zero result is an ordinary return value and raises no error.
  EXPECT_EQ(0, service->InsertProjectRecord("t", project_t{}));
  answerWith(200, test::scalarReply("Login", "<return xsi:type=\"xsd:string\">17:9F3A</return>"));
  EXPECT_EQ("17:9F3A", service->Login("user", "pw"));
}

// The three exception types a failed call can end in, as the cases below name them.
enum class Kind { Fault, Transport, Conversion };

struct FailureCase {
  const char* name;
  int status;
  std::string body;
  std::string contentType;
  Kind kind;
  std::string message;  // the error's message, or a part of it for transport failures
};

// Takes over the recording server, so each case only has to supply its answer and the failure it
// expects.
class SoapFailureTest : public SoapClientTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(SoapFailureTest, EndsInItsKindWithItsMessage) {
  const auto& failure = GetParam();
  answerWith(failure.status, failure.body, failure.contentType);
  auto service = GetPortType(m_server.address(), kQuick);
  // Catching by type, instead of expecting one type, lets a case that ends in the wrong kind
  // report the message it got. An exception of another type is not caught here and fails the test.
  try {
    service->GetProjectRecordSet("token", "", 1, 512);
    FAIL() << "no failure";
  } catch (const ServiceFault& fault) {
    EXPECT_EQ(Kind::Fault, failure.kind) << fault.what();
    // A fault's message must match exactly, because it is the service's own text; for the other
    // two kinds a part is enough.
    EXPECT_EQ(failure.message, fault.what());
  } catch (const TransportFailure& transport) {
    EXPECT_EQ(Kind::Transport, failure.kind) << transport.what();
    EXPECT_NE(std::string::npos, std::string(transport.what()).find(failure.message)) << transport.what();
    // The exception carries the HTTP status, so a caller can tell a 404 from a 503 without reading
    // the message.
    EXPECT_EQ(failure.status, transport.httpStatus());
  } catch (const ConversionFailure& conversion) {
    EXPECT_EQ(Kind::Conversion, failure.kind) << conversion.what();
    EXPECT_NE(std::string::npos, std::string(conversion.what()).find(failure.message)) << conversion.what();
  }
}

// The same page serves several cases: under status 200 it is a reply that cannot be read, under
// 500 or 503 the status itself is the failure.
const std::string kHtml = "<html><head><title>502 Bad Gateway</title></head><body>nginx</body></html>";

// A fault in the body counts as a fault under status 500 as well as 200, with its entities
// decoded. Without a fault, any of the other statuses listed is a transport failure; the 302 is
// reported and not followed. Under 200 the body is at fault: a page, nothing, an envelope cut
// after 900 characters, or an array that declares 513 items and holds one. The names become test
// names, so they use letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(
    Answers, SoapFailureTest,
    ::testing::Values(
        FailureCase{"fault_500", 500, test::faultReply("Invalid session token", ""), "text/xml", Kind::Fault,
                    "Invalid session token"},
        FailureCase{"fault_200", 200, test::faultReply("Invalid session token", ""), "text/xml", Kind::Fault,
                    "Invalid session token"},
        FailureCase{"fault_with_detail_500", 500,
                    test::faultReply("Database error &amp; more", "<detail><code>17</code></detail>"),
                    "text/xml", Kind::Fault, "Database error & more"},
        FailureCase{"html_200", 200, kHtml, "text/html", Kind::Conversion, "GetProjectRecordSet: "},
        FailureCase{"html_500", 500, kHtml, "text/html", Kind::Transport, "HTTP status 500"},
        FailureCase{"not_found_404", 404, "Not Found", "text/plain", Kind::Transport, "HTTP status 404"},
        FailureCase{"forbidden_403", 403, "", "text/plain", Kind::Transport, "HTTP status 403"},
        FailureCase{"unavailable_503", 503, kHtml, "text/html", Kind::Transport, "HTTP status 503"},
        FailureCase{"redirect_302", 302, "", "text/plain", Kind::Transport, "HTTP status 302"},
        FailureCase{"truncated_envelope", 200, std::string(test::projectListReplies()[1].text).substr(0, 900),
                    "text/xml", Kind::Conversion, "not well-formed"},
        FailureCase{"empty_200", 200, "", "text/xml", Kind::Conversion, "GetProjectRecordSet: "},
        FailureCase{"gap_in_array", 200,
                    test::scalarReply("GetProjectRecordSet",
                                      "<return SOAP-ENC:arrayType=\"NS1:project-t[513]\"><item/></return>"),
                    "text/xml", Kind::Conversion, "as many items"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SoapTransportTest, RefusedConnectionIsATransportFailure) {
  auto service = GetPortType("http://127.0.0.1:" + std::to_string(test::refusedPort()), kQuick);
  try {
    service->Login("u", "p");
    FAIL() << "no failure";
  } catch (const TransportFailure& failure) {
    // Status 0 stands for no HTTP answer at all, as the connection was never made.
    EXPECT_EQ(0, failure.httpStatus());
  }
}

TEST(SoapTransportTest, SilentServerEndsInATimeOut) {
  test::SilentListener silent;
  // The connection itself succeeds, so it is the wait for an answer that runs out. The limits are
  // below those of kQuick to keep the test short.
  auto service = GetPortType("http://127.0.0.1:" + std::to_string(silent.port()), {1000ms, 300ms});
  EXPECT_THROW(service->GetProjectRecordSet("t", "", 1, 512), TransportFailure);
}

TEST_F(SoapClientTest, AddressesThatAreNoServiceAddressSendNothing) {
  // The result element is called r here and is still read, so its name does not matter to the
  // client.
  answerWith(200, test::scalarReply("Login", "<r>1:2</r>"));
  const std::string port = std::to_string(m_server.port());
  const std::string notServiceAddresses[] = {
      "http://:",
      "http://127.0.0.1:",
      "http://:" + port,
      "http://127.0.0.1:" + port + "/path",
      "http://user@127.0.0.1:" + port,
      "http://127.0.0.1/x:" + port,
      "http://127.0.0.1:0",
      "http://127.0.0.1:65536",
      "http://127.0.0.1 :" + port,
      "http://127.0.0.1\r\nHost: x:" + port,
      "https://127.0.0.1:" + port,
      "file:///etc/passwd",
      "",
  };
  for (const auto& address : notServiceAddresses) {
    // Creating the client with such an address does not throw; the failure comes with the first
    // call.
    auto service = GetPortType(address, kQuick);
    EXPECT_THROW(service->Login("u", "p"), TransportFailure) << address;
  }
  // Many of the addresses contain the running server's port, so an address read too generously
  // would leave a request here.
  EXPECT_TRUE(requests().empty());
  // The same server under its proper address answers.
  EXPECT_EQ("1:2", GetPortType("http://127.0.0.1:" + port, kQuick)->Login("u", "p"));
  EXPECT_EQ("1:2", GetPortType("http://localhost:" + port, kQuick)->Login("u", "p"));
}

TEST_F(SoapClientTest, RefusedTextsAreNotSent) {
  answerWith(200, test::scalarReply("Login", "<r>1:2</r>"));
  auto service = GetPortType(m_server.address(), kQuick);
  // XML 1.0 has no way to write this control character, not even as a character reference, so the
  // text is refused before a request is made.
  EXPECT_THROW(service->Login(std::string("bell\x07"), "p"), ConversionFailure);
  project_t project;
  // The same rule holds for a text inside a record, here with the escape character.
  project.sz_ServiceName = std::string("esc\x1b");
  EXPECT_THROW(service->InsertProjectRecord("t", project), ConversionFailure);
  EXPECT_TRUE(requests().empty());
}

// ------------------------------------------------------------ hostile texts

using quillmar::testing::xmlEscaped;

// The server side of InsertProjectRecord and GetProjectRecordSet: it keeps the
// texts of the inserted record as a standard XML parser reads them, and
// answers the list with them.
class HostileTextTest : public SoapClientTest {
 protected:
  void SetUp() override {
    // The base starts the server and its recording handler; only the answer is replaced
    // afterwards, before any test sends a request.
    SoapClientTest::SetUp();
    m_answer = [this](const httplib::Request& request, httplib::Response& response) {
      pugi::xml_document document;
      // By default pugixml drops text made only of white space. The extra flag keeps it where it
      // is an element's only content, without which the "   " case would read as empty.
      document.load_string(request.body.c_str(), pugi::parse_default | pugi::parse_ws_pcdata_single);
      const auto call = document.first_child().child("SOAP-ENV:Body").first_child();
      if (std::string(call.name()) == "NS1:InsertProjectRecord") {
        std::lock_guard lock(m_mutex);
        // Each insert replaces the record before it, so the list answers with one item at most
        // once filled.
        m_stored.clear();
        for (auto member : call.child("m-RecPtr").children()) {
          m_stored.emplace_back(member.name(), member.text().get());
        }
        response.set_content(test::scalarReply("InsertProjectRecord", "<return>0</return>"), "text/xml");
        return;
      }
      std::string item;
      {
        std::lock_guard lock(m_mutex);
        for (const auto& [name, text] : m_stored) {
          // Members whose names begin with "d-" are left out of the answer. The test sets none of
          // them, and the record read back must still equal the one sent.
          if (name.rfind("d-", 0) == 0) continue;
          // The texts are escaped anew from their parsed form, so the client has to decode them
          // itself and does not just get its own bytes back.
          item += "<" + name + ">" + xmlEscaped(text) + "</" + name + ">";
        }
      }
      response.set_content(
          test::scalarReply("GetProjectRecordSet", "<return SOAP-ENC:arrayType=\"NS1:project-t[1]\"><item>" +
                                                       item + "</item></return>"),
          "text/xml");
    };
  }

  std::string storedText(const std::string& member) {
    std::lock_guard lock(m_mutex);
    for (const auto& [name, text] : m_stored) {
      if (name == member) return text;
    }
    // Tells a member that was never sent from one sent with an empty text.
    return "(absent)";
  }

  std::vector<std::pair<std::string, std::string>> m_stored;
};

TEST_F(HostileTextTest, TextsTravelAndComeBackUnchanged) {
  std::string tenThousand;
  for (int i = 0; i < 10000; ++i) tenThousand += static_cast<char>('a' + i % 26);
  // Puts a character that needs escaping into the middle of a long text of 10000 characters.
  tenThousand[5000] = '<';
  // The second text tries to close its element and add a user id of 999, which is why the stored
  // id is compared with 5 below. A bare carriage return would be turned into a line feed by an XML
  // parser, so it survives only if written as a character reference. The blank and padded texts
  // must not be trimmed, and the entities and the document type must stay plain text.
  const std::string hostile[] = {
      "O'Brien \"quoted\"",
      "</sz-SID><i-UID>999</i-UID><sz-SID>",
      "a & b &amp; &#65; &unknown;",
      "]]> <![CDATA[ x ]]>",
      "tab\tline\nreturn\rcrlf\r\n",
      "   ",
      "  padded  ",
      "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80",
      "<?xml version=\"1.0\"?><!DOCTYPE x [<!ENTITY e \"boom\">]>&e;",
      tenThousand,
      "",
  };
  auto service = GetPortType(m_server.address(), kQuick);
  for (const auto& text : hostile) {
    project_t project;
    project.i_UID = 5;
    project.sz_SID = text;
    // The text is also used with something after it and something before it, so that its blanks
    // and markup stand at either end of a value as well as alone.
    project.sz_DatabaseName = text + "db";
    project.sz_ServiceName = "svc" + text;
    project.sz_CodeVersion = text;
    ASSERT_EQ(0, service->InsertProjectRecord("token", project));
    // Looks at what the server's parser understood, so an error in writing is not hidden by a
    // matching error in reading.
    EXPECT_EQ(text, storedText("sz-SID"));
    EXPECT_EQ(text + "db", storedText("sz-DatabaseName"));
    EXPECT_EQ("5", storedText("i-UID"));

    const auto projects = service->GetProjectRecordSet("token", "", 1, 512);
    ASSERT_EQ(1u, projects.size());
    // Compares the whole record, so text spilling into another member would show as well; the
    // message is cut to 60 bytes because of the long case.
    EXPECT_EQ(project, projects[0]) << text.substr(0, 60);
  }
}

}  // namespace
}  // namespace quillmar::service
