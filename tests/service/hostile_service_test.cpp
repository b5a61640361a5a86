// The SOAP client against a service that misbehaves on purpose, on loopback:
// answers past the size limit (announced or not), a body that never ends,
// more records than asked for, one record referenced over and over, a server
// that never answers, and failures inside the transfer's callback. Each
// limit is tried with an input just under it and one just over it.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <new>
#include <stdexcept>
#include <string>

#include "canned_replies.h"
#include "hanging_server.h"
#include "loopback_server.h"
#include "service/http_options.h"
#include "service/http_transport.h"
#include "service/kestrin_service.h"
#include "service/service_errors.h"

namespace quillmar::service {
namespace {

using namespace std::chrono_literals;

// A reply of n records, each with its own session id.
std::string projectsReply(int n) {
  std::string items;
  for (int i = 0; i < n; ++i) items += "<item><sz-SID>s" + std::to_string(i) + "</sz-SID></item>";
  return test::scalarReply("GetProjectRecordSet", "<return SOAP-ENC:arrayType=\"NS1:project-t[" +
                                                      std::to_string(n) + "]\">" + items + "</return>");
}

// A reply of n items that all refer to one record holding a text of the
// given length (SOAP-encoded multi-reference value).
std::string referencedRecordReply(int n, std::size_t textLength) {
  std::string items;
  for (int i = 0; i < n; ++i) items += "<item href=\"#r\"/>";
  return QUILLMAR_SOAP_ENV_OPEN
         "<SOAP-ENV:Body><NS1:GetProjectRecordSetResponse xmlns:NS1=\"urn:KestrinService\">"
         "<return SOAP-ENC:arrayType=\"NS1:project-t[" +
         std::to_string(n) + "]\">" + items +
         "</return></NS1:GetProjectRecordSetResponse>"
         "<multiRef id=\"r\" SOAP-ENC:root=\"0\"><sz-DatabaseName>" +
         std::string(textLength, 'D') + "</sz-DatabaseName></multiRef></SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

// The reply padded with line feeds after its end to exactly size bytes.
std::string paddedTo(std::string reply, std::size_t size) {
  reply.resize(size, '\n');
  return reply;
}

class HostileServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_server.http().Post("/", [this](const httplib::Request&, httplib::Response& response) {
      const std::string body = m_body;
      if (!m_chunked) {
        response.set_content(body, "text/xml");
        return;
      }
      // Without a length: the body arrives in pieces of 1000 bytes.
      response.set_chunked_content_provider("text/xml", [body](std::size_t offset, httplib::DataSink& sink) {
        if (offset >= body.size()) {
          sink.done();
          return true;
        }
        return sink.write(body.data() + offset, std::min<std::size_t>(1000, body.size() - offset));
      });
    });
    m_server.start();
  }

  std::unique_ptr<KestrinServicePortType> service(std::size_t maxReplyBytes = kDefaultReplyLimit) {
    return GetPortType(m_server.address(), {2000ms, 5000ms, maxReplyBytes});
  }

  test::LoopbackServer m_server;
  std::string m_body;
  bool m_chunked = false;
};

TEST_F(HostileServiceTest, ReplyUpToTheSizeLimitIsTakenAndOneByteMoreIsRefused) {
  const std::size_t limit = 4096;
  for (const bool chunked : {false, true}) {
    m_chunked = chunked;
    m_body = paddedTo(test::projectListReplies()[0].text, limit);
    EXPECT_EQ(test::expectedProjects(), service(limit)->GetProjectRecordSet("t", "", 1, 512)) << chunked;

    m_body = paddedTo(test::projectListReplies()[0].text, limit + 1);
    try {
      service(limit)->GetProjectRecordSet("t", "", 1, 512);
      ADD_FAILURE() << "a reply of " << limit + 1 << " bytes was taken; chunked " << chunked;
    } catch (const ReplyTooLarge& failure) {
      EXPECT_EQ(limit, failure.limit());
      EXPECT_EQ(
          "GetProjectRecordSet: the service at " + m_server.address() + " answered more than 4096 bytes",
          std::string(failure.what()));
    }
  }
}

TEST(HostileServiceBodyTest, BodyThatNeverEndsIsBrokenOffAtTheLimit) {
  test::LoopbackServer server;
  std::atomic<std::size_t> sent{0};
  server.http().Post("/", [&sent](const httplib::Request&, httplib::Response& response) {
    response.set_chunked_content_provider("text/xml", [&sent](std::size_t, httplib::DataSink& sink) {
      static const std::string chunk(65536, ' ');
      if (!sink.write(chunk.data(), chunk.size())) return false;
      sent += chunk.size();
      return true;
    });
  });
  server.start();
  const std::size_t limit = 1024 * 1024;
  auto service = GetPortType(server.address(), {2000ms, 20000ms, limit});
  EXPECT_THROW(service->GetProjectRecordSet("t", "", 1, 512), ReplyTooLarge);
  server.stop();
  // Only what the limit and the sockets' buffers hold was ever sent.
  EXPECT_LT(sent.load(), limit + 32 * 1024 * 1024);
}

TEST_F(HostileServiceTest, NoMoreRecordsThanAskedFor) {
  m_body = projectsReply(2);
  EXPECT_EQ(2u, service()->GetProjectRecordSet("t", "", 1, 2).size());
  m_body = projectsReply(3);
  try {
    service()->GetProjectRecordSet("t", "", 1, 2);
    ADD_FAILURE() << "3 records taken where 2 were asked for";
  } catch (const ConversionFailure& failure) {
    EXPECT_NE(std::string::npos, std::string(failure.what()).find("3 items, more than the 2 asked for"))
        << failure.what();
  }
  // The same reply where more were asked for, and where no number was.
  EXPECT_EQ(3u, service()->GetProjectRecordSet("t", "", 1, 3).size());
  EXPECT_EQ(3u, service()->GetProjectRecordSet("t", "", 1, 0).size());
  EXPECT_EQ(3u, service()->GetUserProjectRecordSet("t", "", 1, 3).size());
  EXPECT_THROW(service()->GetUserProjectRecordSet("t", "", 1, 2), ConversionFailure);
}

// One record of 1 MiB referenced 100 times would come to 100 MiB: the reply
// (1 MiB) is within the size limit, what it expands to is not.
TEST_F(HostileServiceTest, OneRecordReferencedOverAndOverIsRefused) {
  m_body = referencedRecordReply(100, 1024 * 1024);
  try {
    service()->GetProjectRecordSet("t", "", 1, 512);
    ADD_FAILURE() << "100 copies of a 1 MiB record taken";
  } catch (const ConversionFailure& failure) {
    EXPECT_NE(std::string::npos, std::string(failure.what()).find("more than 16777216 bytes"))
        << failure.what();
  }
  // A few references to a small record are read as they come.
  m_body = referencedRecordReply(3, 10);
  const auto projects = service()->GetProjectRecordSet("t", "", 1, 512);
  ASSERT_EQ(3u, projects.size());
  EXPECT_EQ(std::string(10, 'D'), projects[2].sz_DatabaseName);
}

TEST(HostileServiceTimeTest, ServiceThatNeverAnswersEndsWithItsAddressAndTheTime) {
  test::HangingServer hanging;
  auto service = GetPortType(hanging.address(), {1000ms, 1000ms});
  try {
    service->GetProjectRecordSet("t", "", 1, 512);
    FAIL() << "no failure";
  } catch (const TransportFailure& failure) {
    EXPECT_EQ("GetProjectRecordSet: the service at " + hanging.address() + " did not answer within 1 s",
              std::string(failure.what()));
    EXPECT_EQ(0, failure.httpStatus());
  }
  EXPECT_EQ(1, hanging.requests());
}

TEST(SecondsTextTest, WholeSecondsAndFractions) {
  const std::pair<std::chrono::milliseconds, std::string> cases[] = {{30000ms, "30 s"},   {1000ms, "1 s"},
                                                                     {1500ms, "1.5 s"},   {250ms, "0.25 s"},
                                                                     {1001ms, "1.001 s"}, {0ms, "0 s"}};
  for (const auto& [duration, text] : cases) EXPECT_EQ(text, SecondsText(duration)) << duration.count();
}

// A sink that throws inside libcurl's callback: the transfer is broken off,
// and the failure arrives after libcurl has returned; the transport can be
// used again.
TEST(TransportCallbackTest, ExceptionsDoNotCrossTheCallback) {
  test::LoopbackServer server;
  server.http().Get("/", [](const httplib::Request&, httplib::Response& response) {
    response.set_content(std::string(200000, 'x'), "text/plain");
  });
  server.start();
  HttpTransport transport;
  HttpRequest request;
  request.url = server.url("/");
  const HttpOptions options{2000ms, 3000ms};
  try {
    transport.perform(request, options, [](std::string_view) -> bool { throw std::bad_alloc(); });
    FAIL() << "no failure";
  } catch (const TransportFailure& failure) {
    EXPECT_EQ("Out of memory while receiving the answer from " + server.url("/"),
              std::string(failure.what()));
  }
  EXPECT_THROW(transport.perform(request, options,
                                 [](std::string_view) -> bool { throw std::invalid_argument("sink"); }),
               std::invalid_argument);
  std::size_t received = 0;
  const HttpResult result = transport.perform(request, options, [&](std::string_view bytes) {
    received += bytes.size();
    return true;
  });
  EXPECT_TRUE(result.completed()) << result.error;
  EXPECT_EQ(200, result.status);
  EXPECT_EQ(200000u, received);
}

// ------------------------------------------------------------ settings

class ServiceSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_folder = std::filesystem::temp_directory_path() / ("quillmar_settings_" + std::to_string(::getpid()));
    std::filesystem::create_directories(m_folder);
  }
  void TearDown() override { std::filesystem::remove_all(m_folder); }
  HttpOptions optionsOf(const std::string& settings) {
    std::ofstream(m_folder / "Quillmar.settings", std::ios::binary) << settings;
    return ServiceHttpOptions(m_folder);
  }
  std::filesystem::path m_folder;
};

TEST_F(ServiceSettingsTest, LimitsFromTheSettingsFileWithinTheirRanges) {
  struct Case {
    std::string settings;
    std::chrono::milliseconds connect, total;
    std::size_t replyLimit;
  };
  const Case cases[] = {
      {"", 10s, 30s, 16u * 1024 * 1024},
      {"[Settings]\nServiceConnectTimeout=1\nServiceReplyTimeout=2\nServiceReplyLimit=4096\n", 1s, 2s, 4096},
      {"[Settings]\nServiceConnectTimeout=3600\nServiceReplyTimeout=3600\nServiceReplyLimit=1073741824\n",
       3600s, 3600s, 1073741824},
      {"[Settings]\nServiceReplyLimit=1024\n", 10s, 30s, 1024},
      // Out of range or no whole number: the default.
      {"[Settings]\nServiceConnectTimeout=0\nServiceReplyTimeout=3601\nServiceReplyLimit=1023\n", 10s, 30s,
       16u * 1024 * 1024},
      {"[Settings]\nServiceConnectTimeout=-1\nServiceReplyTimeout=1.5\nServiceReplyLimit=1073741825\n", 10s,
       30s, 16u * 1024 * 1024},
      {"[Settings]\nServiceConnectTimeout=abc\nServiceReplyTimeout=99999999999999999999\n"
       "ServiceReplyLimit=0x1000\n",
       10s, 30s, 16u * 1024 * 1024},
  };
  for (const Case& c : cases) {
    const HttpOptions options = optionsOf(c.settings);
    EXPECT_EQ(c.connect, options.connectTimeout) << c.settings;
    EXPECT_EQ(c.total, options.totalTimeout) << c.settings;
    EXPECT_EQ(c.replyLimit, options.maxReplyBytes) << c.settings;
  }
  std::filesystem::remove(m_folder / "Quillmar.settings");
  EXPECT_EQ(10s, ServiceHttpOptions(m_folder).connectTimeout);
}

}  // namespace
}  // namespace quillmar::service
