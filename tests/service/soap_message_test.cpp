// The SOAP messages: the request envelope as written, and the reader over
// replies in the forms different toolkits write, and over replies that
// cannot be read.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "canned_replies.h"
#include "service/http_options.h"
#include "service/kestrin_service.h"
#include "service/service_errors.h"
#include "service/soap_message.h"

namespace quillmar::service {
namespace {

using soap::ReadResult;

// The mapping changes one character only: case and all other characters stay, so szUserID passes
// through as it is. It serves type names as well as member names, which is why ArrayOfproject_t is
// among the inputs.
TEST(WireNameTest, UnderscoresBecomeMinusSigns) {
  EXPECT_EQ("sz-sql-where-phrase", WireName("sz_sql_where_phrase"));
  EXPECT_EQ("session-token", WireName("session_token"));
  EXPECT_EQ("start", WireName("start"));
  EXPECT_EQ("szUserID", WireName("szUserID"));
  EXPECT_EQ("ArrayOfproject-t", WireName("ArrayOfproject_t"));
}

// The whole envelope is compared as one text, so attribute order, namespace prefixes and the
// absence of white space between elements are all fixed here. In the texts, the double quote stays
// as it is because it needs no escape outside an attribute, while the greater-than sign must be
// escaped after two closing brackets. The carriage return goes out as a character reference: an
// XML parser turns a raw CR LF into a single LF, so the text would otherwise arrive one byte
// shorter.
TEST(SoapRequestTest, LoginEnvelope) {
  EXPECT_EQ(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
      "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
      "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
      "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
      "xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\">"
      "<SOAP-ENV:Body SOAP-ENV:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\">"
      "<NS1:Login xmlns:NS1=\"urn:KestrinService\">"
      "<szUserID xsi:type=\"xsd:string\">a&lt;b&amp;c\"]]&gt;</szUserID>"
      "<szPassword xsi:type=\"xsd:string\">line1&#13;\nline2</szPassword>"
      "</NS1:Login></SOAP-ENV:Body></SOAP-ENV:Envelope>",
      soap::BuildRequest(
          "Login", {{"szUserID", std::string("a<b&c\"]]>")}, {"szPassword", std::string("line1\r\nline2")}}));
}

// Two kinds of absent date differ on the wire. d_DateProcessed is never set and leaves no element
// at all, while d_DateCreated is set with valid 0 and no time, and so leaves an element holding
// only its valid member. Plain members are written even at their defaults, as i-Status with 0
// shows.
TEST(SoapRequestTest, RecordWithAbsentDatesAndWireNames) {
  project_t project;
  project.i_UID = 12;
  project.sz_SID = "S";
  project.sz_DatabaseName = "Sales";
  project.sz_ServiceName = "Svc";
  project.sz_CodeVersion = "1.0";
  project.i_CodeType = 1;
  project.d_DateCreated = date_t{0, std::nullopt};
  // Parameters are written in the order of this list, and each name goes through the same
  // underscore replacement as the record's members. The record is passed by address, so it has to
  // live until the envelope is built.
  const std::string envelope =
      soap::BuildRequest("UpdateProjectRecords", {{"session_token", std::string("T")},
                                                  {"sz_sql_where_phrase", std::string("where x")},
                                                  {"m_RecPtr", &project}});
  const auto bodyStart = envelope.find("<NS1:UpdateProjectRecords");
  // Stops the test here if the call element is missing, since substr with npos as its start would
  // throw out_of_range.
  ASSERT_NE(std::string::npos, bodyStart);
  EXPECT_EQ(
      "<NS1:UpdateProjectRecords xmlns:NS1=\"urn:KestrinService\">"
      "<session-token xsi:type=\"xsd:string\">T</session-token>"
      "<sz-sql-where-phrase xsi:type=\"xsd:string\">where x</sz-sql-where-phrase>"
      "<m-RecPtr xsi:type=\"NS1:project-t\">"
      "<i-UID xsi:type=\"xsd:int\">12</i-UID><sz-SID xsi:type=\"xsd:string\">S</sz-SID>"
      "<sz-DatabaseName xsi:type=\"xsd:string\">Sales</sz-DatabaseName>"
      "<sz-ServiceName xsi:type=\"xsd:string\">Svc</sz-ServiceName>"
      "<sz-CodeVersion xsi:type=\"xsd:string\">1.0</sz-CodeVersion>"
      "<i-Status xsi:type=\"xsd:int\">0</i-Status><i-CodeType xsi:type=\"xsd:int\">1</i-CodeType>"
      "<d-DateCreated xsi:type=\"NS1:date-t\"><valid xsi:type=\"xsd:int\">0</valid></d-DateCreated>"
      "</m-RecPtr></NS1:UpdateProjectRecords></SOAP-ENV:Body></SOAP-ENV:Envelope>",
      envelope.substr(bodyStart));
}

TEST(SoapRequestTest, AccountRecordCarriesBooleanAndFullDate) {
  accounts_t account;
  account.b_Confirmed = true;
  // The fields run from seconds to year, each with a different value, so two swapped members would
  // show. The year is written as the number given, 2006, with no offset of 1900 added or taken
  // away.
  account.d_DateCreated = date_t{1, tm{1, 2, 3, 4, 5, 2006, 0, 0, 0}};
  const std::string envelope = soap::BuildRequest("InsertAccountsRecord", {{"m_RecPtr", &account}});
  EXPECT_NE(std::string::npos, envelope.find("<b-Confirmed xsi:type=\"xsd:boolean\">true</b-Confirmed>"));
  // The searched text ends after the year and leaves the date-time element open, so the members
  // that follow are not fixed by this test.
  EXPECT_NE(std::string::npos,
            envelope.find("<date-time xsi:type=\"NS1:tm\"><tm-sec xsi:type=\"xsd:int\">1</tm-sec>"
                          "<tm-min xsi:type=\"xsd:int\">2</tm-min><tm-hour xsi:type=\"xsd:int\">3</tm-hour>"
                          "<tm-mday xsi:type=\"xsd:int\">4</tm-mday><tm-mon xsi:type=\"xsd:int\">5</tm-mon>"
                          "<tm-year xsi:type=\"xsd:int\">2006</tm-year>"));
}

TEST(SoapRequestTest, TextsXmlCannotCarryAreRefused) {
  // In order: a control character, a NUL inside the text (the length 5 keeps what follows it), an
  // escape character, a two-byte sequence cut after its first byte, an overlong form of the slash,
  // a surrogate encoded as UTF-8, and the noncharacter U+FFFE. The first three and the last are
  // outside the characters XML 1.0 allows, the others are not valid UTF-8. None can be rescued by
  // a character reference, so building the request has to fail.
  const std::string refused[] = {
      std::string("a\x01z"),   std::string("nul\0x", 5),    std::string("\x1b[0m"),     std::string("\xC3"),
      std::string("\xC0\xAF"), std::string("\xED\xA0\x80"), std::string("\xEF\xBF\xBE")};
  for (const auto& text : refused) {
    EXPECT_THROW(soap::BuildRequest("Login", {{"szUserID", text}}), ConversionFailure) << text;
  }
  // The counterpart: a tab is one of the few control characters XML allows, and three-byte and
  // four-byte sequences are ordinary text.
  EXPECT_NO_THROW(
      soap::BuildRequest("Login", {{"szUserID", std::string("tab\there \xE2\x82\xAC \xF0\x9F\x98\x80")}}));
}

class ToolkitReplyTest : public ::testing::TestWithParam<test::CannedReply> {};

TEST_P(ToolkitReplyTest, ReadsBothProjects) {
  // One expected list serves all the forms, so a form that loses or alters a member fails under
  // its own name.
  EXPECT_EQ(test::expectedProjects(), ReadResult<ArrayOfproject_t>(GetParam().text));
}

// The reply's name becomes the end of the test's name, so it has to be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Forms, ToolkitReplyTest, ::testing::ValuesIn(test::projectListReplies()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SoapReplyTest, EmptyListsAreNoFailure) {
  // An empty list may arrive as an array without items, as a nil result or as a response with no
  // result element at all. All three read as an empty list, whereas an integer result that is
  // missing is a conversion failure.
  EXPECT_TRUE(ReadResult<ArrayOfproject_t>(test::emptyProjectListReply()).empty());
  EXPECT_TRUE(
      ReadResult<ArrayOfproject_t>(test::scalarReply("GetProjectRecordSet", "<return xsi:nil=\"true\"/>"))
          .empty());
  EXPECT_TRUE(ReadResult<ArrayOfproject_t>(test::scalarReply("GetProjectRecordSet", "")).empty());
}

TEST(SoapReplyTest, ScalarResultsOfAnyName) {
  // The result element is found without regard to its name: return, LoginResult, r and result are
  // all taken.
  EXPECT_EQ("17:ABC", ReadResult<std::string>(
                          test::scalarReply("Login", "<return xsi:type=\"xsd:string\">17:ABC</return>")));
  // In a text result white space is content and is kept, while around a number it is skipped, as
  // the integer with a leading space and a trailing line feed shows.
  EXPECT_EQ("  ", ReadResult<std::string>(test::scalarReply("Login", "<LoginResult>  </LoginResult>")));
  // Mirrors the request side: a carriage return sent as a character reference survives the
  // parser's line-end handling, so the text comes back as CR LF.
  EXPECT_EQ("a\r\nb", ReadResult<std::string>(test::scalarReply("Login", "<r>a&#13;\nb</r>")));
  EXPECT_EQ("", ReadResult<std::string>(test::scalarReply("Login", "<r xsi:nil=\"true\"/>")));
  EXPECT_EQ(0, ReadResult<int>(test::scalarReply("InsertProjectRecord", "<result>0</result>")));
  // The smallest int is written as a subtraction because the literal 2147483648 does not fit an
  // int, and the minus sign would be applied only afterwards.
  EXPECT_EQ(-2147483647 - 1, ReadResult<int>(test::scalarReply("X", "<Result> -2147483648\n</Result>")));
  // A leading plus sign is accepted in a reply, although DecimalUserId refuses one in a user id.
  EXPECT_EQ(42, ReadResult<int>(test::scalarReply("X", "<return>+42</return>")));
}

// The name becomes the end of the test's name and so follows gtest's rules for names; the text is
// the complete reply.
struct BadReply {
  const char* name;
  std::string text;
};

class UnreadableReplyTest : public ::testing::TestWithParam<BadReply> {};

TEST_P(UnreadableReplyTest, IsAConversionFailure) {
  // The exception type matters: EXPECT_THROW fails if anything else is raised, so a parser's or a
  // number conversion's own exception must not get through.
  EXPECT_THROW(ReadResult<ArrayOfproject_t>(GetParam().text), ConversionFailure);
}

// Attributes and items are inserted as raw XML, so callers do their own escaping. With empty
// attributes the tag reads "<return >", which is still well-formed.
std::string arrayReply(const std::string& arrayAttributes, const std::string& items) {
  return test::scalarReply("GetProjectRecordSet", "<return " + arrayAttributes + ">" + items + "</return>");
}

// The smallest item the tests need. Members that are not sent are no failure, so one that holds
// only its UID can be repeated to any count.
const std::string kItem = "<item><i-UID>1</i-UID></item>";

// Where a size is declared, the items are readable, so only the attribute can be the cause: both 3
// and 1 disagree with two items sent, and 4000000000 must be refused although a single item
// follows. Positions count from zero, so 0 followed by 2 leaves place 1 empty. In the reference
// loop the item leads to a, a to b and b back to a, so following references needs an end of its
// own. The last case is one above the largest int.
INSTANTIATE_TEST_SUITE_P(
    Replies, UnreadableReplyTest,
    ::testing::Values(
        BadReply{"empty", ""}, BadReply{"html", "<html><body><h1>Service Unavailable</h1></body></html>"},
        BadReply{"plain_text", "Internal error"},
        BadReply{"truncated", std::string(test::projectListReplies()[0].text).substr(0, 700)},
        BadReply{"no_body", "<e:Envelope xmlns:e=\"http://schemas.xmlsoap.org/soap/envelope/\"/>"},
        BadReply{"empty_body",
                 "<e:Envelope xmlns:e=\"http://schemas.xmlsoap.org/soap/envelope/\"><e:Body/></e:Envelope>"},
        BadReply{"declared_more_than_sent",
                 arrayReply("SOAP-ENC:arrayType=\"NS1:project-t[3]\"", kItem + kItem)},
        BadReply{"declared_fewer_than_sent",
                 arrayReply("SOAP-ENC:arrayType=\"NS1:project-t[1]\"", kItem + kItem)},
        BadReply{"huge_declared_size", arrayReply("SOAP-ENC:arrayType=\"NS1:project-t[4000000000]\"", kItem)},
        BadReply{"two_dimensions", arrayReply("SOAP-ENC:arrayType=\"NS1:project-t[1,2]\"", kItem + kItem)},
        BadReply{"array_of_arrays", arrayReply("SOAP-ENC:arrayType=\"NS1:project-t[][2]\"", kItem + kItem)},
        BadReply{"position_gap",
                 arrayReply("", "<item SOAP-ENC:position=\"[0]\"/><item SOAP-ENC:position=\"[2]\"/>")},
        BadReply{"position_twice",
                 arrayReply("", "<item SOAP-ENC:position=\"[1]\"/><item SOAP-ENC:position=\"[1]\"/>")},
        BadReply{"position_malformed", arrayReply("", "<item SOAP-ENC:position=\"1\"/>")},
        BadReply{"nil_item", arrayReply("", kItem + "<item xsi:nil=\"true\"/>")},
        BadReply{"dangling_reference", arrayReply("", "<item href=\"#nowhere\"/>")},
        BadReply{"reference_outside", arrayReply("", "<item href=\"http://127.0.0.1/x\"/>")},
        BadReply{"reference_loop",
                 arrayReply("", "<item href=\"#a\"/><x id=\"a\" href=\"#b\"/><y id=\"b\" href=\"#a\"/>")},
        BadReply{"member_not_a_number", arrayReply("", "<item><i-UID>seven</i-UID></item>")},
        BadReply{"member_out_of_range", arrayReply("", "<item><i-Status>2147483648</i-Status></item>")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SoapReplyTest, SessionListReadsBooleans) {
  // Booleans come in two spellings, words and digits. The second item sends nothing else, so its
  // UID, SID and date must come out as 0, empty and absent.
  const auto sessions = ReadResult<ArrayOfsession_t>(
      test::scalarReply("GetSessionRecordSet",
                        "<r><item><i-UID>3</i-UID><sz-SID>S1</sz-SID><b-Expired>true</b-Expired></item>"
                        "<item><b-Expired>0</b-Expired></item></r>"));
  ASSERT_EQ(2u, sessions.size());
  EXPECT_EQ((session_t{3, "S1", std::nullopt, true}), sessions[0]);
  EXPECT_EQ((session_t{0, "", std::nullopt, false}), sessions[1]);
  // Any other word is refused, and one bad member fails the whole list instead of being read as
  // false.
  EXPECT_THROW(ReadResult<ArrayOfsession_t>(test::scalarReply(
                   "GetSessionRecordSet", "<r><item><b-Expired>yes</b-Expired></item></r>")),
               ConversionFailure);
}

// Unlike a text or a list, an integer has no value that could stand for a missing one, since 0 is
// itself a valid result. Two numbers in one element and a hexadecimal form are refused as well, so
// the digits must fill the element apart from surrounding white space.
TEST(SoapReplyTest, IntegerResultMissingOrMalformedIsAConversionFailure) {
  EXPECT_THROW(ReadResult<int>(test::scalarReply("InsertProjectRecord", "")), ConversionFailure);
  EXPECT_THROW(ReadResult<int>(test::scalarReply("InsertProjectRecord", "<r></r>")), ConversionFailure);
  EXPECT_THROW(ReadResult<int>(test::scalarReply("InsertProjectRecord", "<r>1 2</r>")), ConversionFailure);
  EXPECT_THROW(ReadResult<int>(test::scalarReply("InsertProjectRecord", "<r>0x10</r>")), ConversionFailure);
}

// ------------------------------------------------------------ limits

soap::ReadLimits limits(std::size_t maxItems, std::size_t maxExpandedBytes) {
  // Both parameters have the same type, so swapped arguments would compile: items come first,
  // bytes second.
  soap::ReadLimits readLimits;
  readLimits.maxItems = maxItems;
  readLimits.maxExpandedBytes = maxExpandedBytes;
  return readLimits;
}

// Switches the item limit off in the byte-budget tests, so that only the budget can cause a
// refusal.
constexpr std::size_t kNoItemLimit = std::numeric_limits<std::size_t>::max();

TEST(SoapReplyLimitsTest, ArrayHoldsAtMostTheItemsAskedFor) {
  // Each size is read twice: with a limit equal to the number of items, which passes, and with a
  // limit one lower, which must raise. For 5 items that is 5 and 4.
  for (const std::size_t n : {0u, 1u, 5u}) {
    std::string items;
    for (std::size_t i = 0; i < n; ++i) items += kItem;
    const std::string reply = arrayReply("", items);
    EXPECT_EQ(n, ReadResult<ArrayOfproject_t>(reply, limits(n, kDefaultReplyLimit)).size()) << n;
    // With no items there is no lower limit to try; n - 1 would wrap round to the largest size_t.
    if (n == 0) continue;
    try {
      ReadResult<ArrayOfproject_t>(reply, limits(n - 1, kDefaultReplyLimit));
      // Records the failure without leaving the test, so the remaining sizes are still tried.
      ADD_FAILURE() << n << " items taken where " << n - 1 << " were asked for";
    } catch (const ConversionFailure& failure) {
      EXPECT_EQ("An array holds " + std::to_string(n) + " items, more than the " + std::to_string(n - 1) +
                    " asked for",
                std::string(failure.what()));
    }
  }
}

// Ten items referring to one record that holds a text of 1000 bytes: each
// reference reads the record (one value) and its text (one value, 1000
// bytes) again.
TEST(SoapReplyLimitsTest, ReferencesExpandWithinTheBudgetAndNotOneByteMore) {
  std::string items;
  for (int i = 0; i < 10; ++i) items += "<item href=\"#r\"/>";
  const std::string reply =
      test::scalarReply("GetProjectRecordSet", "<return>" + items +
                                                   "</return><m id=\"r\">"
                                                   "<sz-DatabaseName>" +
                                                   std::string(1000, 'D') + "</sz-DatabaseName></m>");
  // The sum is exact: this budget passes and one byte less fails. It follows that the enclosing
  // result element and the referring items add nothing of their own, and that the record is
  // charged ten times although it is sent once.
  const std::size_t expanded = 10 * (1000 + 2 * kExpandedValueCost);
  const auto projects = ReadResult<ArrayOfproject_t>(reply, limits(kNoItemLimit, expanded));
  ASSERT_EQ(10u, projects.size());
  // The last project is checked because the tenth reference is the one that uses up the budget.
  EXPECT_EQ(std::string(1000, 'D'), projects[9].sz_DatabaseName);
  try {
    ReadResult<ArrayOfproject_t>(reply, limits(kNoItemLimit, expanded - 1));
    ADD_FAILURE() << "the references expanded past the budget";
  } catch (const ConversionFailure& failure) {
    EXPECT_EQ("The reply's values, references followed, come to more than " + std::to_string(expanded - 1) +
                  " bytes",
              std::string(failure.what()));
  }
  // A scalar result that refers to a long text is charged the same way.
  const std::string login =
      test::scalarReply("Login", "<return href=\"#t\"/><t id=\"t\">" + std::string(100, 'x') + "</t>");
  // One value of 100 bytes is read through the reference, so the budget is 100 plus the cost of a
  // single value; one byte less is refused.
  EXPECT_EQ(std::string(100, 'x'),
            ReadResult<std::string>(login, limits(kNoItemLimit, 100 + kExpandedValueCost)));
  EXPECT_THROW(ReadResult<std::string>(login, limits(kNoItemLimit, 100 + kExpandedValueCost - 1)),
               ConversionFailure);
}

// Without references a reply never expands past its own size, so a budget
// of the reply's size takes every toolkit form, references used once
// included.
TEST(SoapReplyLimitsTest, ReplyWithoutRepeatedReferencesFitsABudgetOfItsOwnSize) {
  for (const auto& reply : test::projectListReplies()) {
    const std::string text = reply.text;
    // Each form holds two projects, so an item limit of 2 is just enough and the limit of 1 below
    // must refuse the same text.
    EXPECT_EQ(test::expectedProjects(), ReadResult<ArrayOfproject_t>(text, limits(2, text.size())))
        << reply.name;
    EXPECT_THROW(ReadResult<ArrayOfproject_t>(text, limits(1, text.size())), ConversionFailure) << reply.name;
  }
}

TEST(SoapFaultTest, FaultTextDetailAndCode) {
  try {
    // The fault is raised whatever result type was asked for: an int here, a list below. The
    // detail is reduced to its text, without the markup of the nested element and with the
    // entities resolved, so "&lt;old&gt;" becomes "<old>".
    ReadResult<int>(test::faultReply(
        "Session expired", "<detail><e:reason xmlns:e=\"urn:x\">token &lt;old&gt;</e:reason></detail>"));
    FAIL() << "no fault raised";
  } catch (const ServiceFault& fault) {
    EXPECT_EQ(std::string("Session expired"), fault.what());
    EXPECT_EQ("SOAP-ENV:Server", fault.faultCode());
    EXPECT_EQ("token <old>", fault.detail());
  }
  try {
    ReadResult<ArrayOfproject_t>(test::faultReply("Bad request", ""));
    FAIL() << "no fault raised";
  } catch (const ServiceFault& fault) {
    EXPECT_EQ(std::string("Bad request"), fault.what());
    // A fault sent without a detail gives an empty text and is still a fault.
    EXPECT_EQ("", fault.detail());
  }
  // A text that is not XML passes here without an exception, because this function only looks for
  // faults; it is ReadResult that reports such a reply as a conversion failure.
  EXPECT_NO_THROW(soap::ThrowIfFault("<html>not xml at all"));
  EXPECT_THROW(soap::ThrowIfFault(test::faultReply("x", "")), ServiceFault);
}

}  // namespace
}  // namespace quillmar::service
