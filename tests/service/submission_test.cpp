// The submission's steps that need no window (the project record and its
// insertion at the service) and the text a window shows when a call to the
// service fails.
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "hanging_server.h"
#include "service/failure_text.h"
#include "service/project_submission.h"
#include "service/service_errors.h"
#include "service/service_session.h"

namespace quillmar::service {
namespace {

constexpr const char* kKey = "00112233445566778899AABBCCDDEEFF";

TEST(ProjectRecord, UserIdMustBeDecimal) {
  struct Case {
    const char* text;
    std::optional<int> value;
  };
  const std::vector<Case> cases = {{"42", 42},
                                   {"0", 0},
                                   {"-7", -7},
                                   {"2147483647", INT_MAX},
                                   {"-2147483648", INT_MIN},
                                   {"2147483648", std::nullopt},
                                   {"", std::nullopt},
                                   {"-", std::nullopt},
                                   {"+5", std::nullopt},
                                   {" 5", std::nullopt},
                                   {"5 ", std::nullopt},
                                   {"0x1A", std::nullopt},
                                   {"12a", std::nullopt},
                                   {"\xD9\xA3", std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(DecimalUserId(c.text), c.value) << c.text;
}

TEST(ProjectRecord, CarriesTheSessionAndTheWizardsValues) {
  ServiceSession session;
  session.SetUID("17");
  session.SetSID("S'1D");
  const SubmittedProject project{"Shop", "ShopService", "1.0", 2};
  const auto record = ProjectRecord(session, project);
  project_t expected;
  expected.i_UID = 17;
  expected.sz_SID = "S'1D";
  expected.sz_DatabaseName = "Shop";
  expected.sz_ServiceName = "ShopService";
  expected.sz_CodeVersion = "1.0";
  expected.i_Status = 0;
  expected.i_CodeType = 2;
  expected.d_DateCreated = date_t{0, std::nullopt};
  EXPECT_EQ(record, expected);
  EXPECT_FALSE(record.d_DateProcessed.has_value());

  session.SetUID("abc");
  EXPECT_THROW(ProjectRecord(session, project), std::invalid_argument);
}

// The submission's record insertion fails the same way as the windows' calls:
// not added, and the line that says why.
TEST(InsertProjectTest, ServiceThatNeverAnswersIsNotAddedAndSaysWhy) {
  test::HangingServer hanging;
  ServiceSession session;
  session.SetServerHost("127.0.0.1");
  session.SetServerPort(std::to_string(hanging.port()));
  session.SetUID("7");
  session.SetSID("S1");
  std::string failure;
  using namespace std::chrono_literals;
  EXPECT_FALSE(InsertProject(session, kKey, {"Sales", "SalesService", "1.0", 0}, {1000ms, 1000ms}, &failure));
  EXPECT_EQ(failure,
            "InsertProjectRecord: the service at " + hanging.address() + " did not answer within 1 s");
  // A user id that is no number: no call, nothing to say about the service.
  failure.clear();
  session.SetUID("7a");
  EXPECT_FALSE(InsertProject(session, kKey, {"Sales", "SalesService", "1.0", 0}, {1000ms, 1000ms}, &failure));
  EXPECT_EQ(failure, "");
  EXPECT_EQ(hanging.requests(), 1);
}

// What the service says in a fault is shown on one line of at most 300
// characters; the other kinds show their own text.
TEST(ServiceFailureTextTest, OneLineThatSaysWhatAndWhere) {
  const std::string address = "http://127.0.0.1:5";
  EXPECT_EQ(ServiceFailureText(ServiceFault("Session expired", "SOAP-ENV:Server", ""), address),
            std::string(kCommunicationFailureMessage) +
                "\rThe service at http://127.0.0.1:5 answered with a fault: Session expired");
  EXPECT_EQ(ServiceFailureDetail(
                TransportFailure(
                    "GetProjectRecordSet: the service at " + address + " answered HTTP status 502", 502),
                address),
            "GetProjectRecordSet: the service at http://127.0.0.1:5 answered HTTP status 502");
  const std::string hostile = "line1\r\nline2\x1b[2J" + std::string(20000, 'x');
  const std::string shown = ServiceFailureDetail(ServiceFault(hostile, "SOAP-ENV:Server", ""), address);
  const std::string prefix = "The service at http://127.0.0.1:5 answered with a fault: line1  line2 [2J";
  EXPECT_EQ(shown, prefix + std::string(300 - prefix.size(), 'x') + "...");
  // Two-byte characters are never cut in half.
  const std::string accents =
      ServiceFailureDetail(ConversionFailure(std::string(299, 'a') + "\xC3\xA9\xC3\xA9\xC3\xA9"), address);
  EXPECT_EQ(accents, std::string(299, 'a') + "\xC3\xA9...");
}

}  // namespace
}  // namespace quillmar::service
