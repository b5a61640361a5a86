// SADateTime: text forms, struct tm conversion and refusals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calendar_time.h"
#include "sqlapi/sqlapi.h"

// Checks SADateTime in both directions: text is parsed into values and values are formatted back,
// and the same values are converted to and from struct tm. The parse tests run over a table of
// accepted forms and a list of refused ones, while the struct tm tests compare field by field.
// PrintTo is what googletest calls to show a value in a failed comparison; it stands outside the
// unnamed namespace because it is looked up through the argument's own namespace.
void PrintTo(const SADateTime& value, std::ostream* out) {
  *out << value.toString().str() << " (+" << value.Fraction() << "ns)";
}

namespace {

struct ParseCase {
  std::string text;
  SADateTime expected;
};

// A zone offset is accepted but not applied: 10:20:30+01 stays 10:20:30. A time without a date
// falls on 1900-01-01, and fraction digits scale to nanoseconds, so .5 becomes 500000000.
const std::vector<ParseCase> kParseCases = {
    {"2009-03-05 10:20:30", SADateTime(2009, 3, 5, 10, 20, 30)},
    {"2009-03-05", SADateTime(2009, 3, 5)},
    {"2009-03-05T10:20:30", SADateTime(2009, 3, 5, 10, 20, 30)},
    {"2009-03-05 10:20", SADateTime(2009, 3, 5, 10, 20, 0)},
    {"2009-03-05 10:20:30.5", SADateTime(2009, 3, 5, 10, 20, 30, 500000000)},
    {"2009-03-05 10:20:30.123456", SADateTime(2009, 3, 5, 10, 20, 30, 123456000)},
    {"2009-03-05 10:20:30+01", SADateTime(2009, 3, 5, 10, 20, 30)},
    {"2009-03-05 10:20:30.25-05:30", SADateTime(2009, 3, 5, 10, 20, 30, 250000000)},
    {"2009-03-05T10:20:30Z", SADateTime(2009, 3, 5, 10, 20, 30)},
    {"2024-02-29 23:59:59", SADateTime(2024, 2, 29, 23, 59, 59)},
    {"  1999-12-31 00:00:00  ", SADateTime(1999, 12, 31)},
    {"10:20:30", SADateTime(1900, 1, 1, 10, 20, 30)},
    {"10:20:30.75+02", SADateTime(1900, 1, 1, 10, 20, 30, 750000000)},
    {"12345-01-02 03:04:05", SADateTime(12345, 1, 2, 3, 4, 5)},
};

TEST(DateTimeTest, ParsesEveryForm) {
  for (const auto& c : kParseCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(SADateTime::parse(c.text), c.expected);
  }
}

TEST(DateTimeTest, RefusesWhatIsNoDate) {
  // Several entries are near misses of accepted forms: 2009-02-29 fails where 2024-02-29 parses,
  // an hour without minutes is refused, and a dot needs digits after it.
  for (const char* text :
       {"", "abc", "2009-13-01", "2009-02-29", "2009-04-31", "2009-03-05 25:00:00", "2009-03-05 10:61:00",
        "2009-02-29 10:00:00", "2009-03-05 10:20:6x", "2009/03/05", "2009-03-05 10", "2009-03-05 10:20:30 BC",
        "2009-03-05 10:20:30.", "infinity", "2009-03-05x"}) {
    SCOPED_TRACE(text);
    try {
      SADateTime::parse(text);
      // Non-fatal, so the remaining texts are still tried.
      ADD_FAILURE() << "parsed";
    } catch (const SAException& e) {
      EXPECT_NE(std::string(e.ErrText().str()).find("Invalid date/time value"), std::string::npos);
      EXPECT_NE(e.ErrNativeCode(), 0);
    }
  }
}

TEST(DateTimeTest, FormatsWithAndWithoutFraction) {
  EXPECT_EQ(SADateTime(2009, 3, 5, 10, 20, 30).toString().str(), "2009-03-05 10:20:30");
  EXPECT_EQ(SADateTime(1, 2, 3).toString().str(), "0001-02-03 00:00:00");
  EXPECT_EQ(SADateTime(2009, 3, 5, 10, 20, 30, 500000000).toString().str(), "2009-03-05 10:20:30.500000");
  // Six fraction digits are written for 500000000 ns, but nine here, where six would lose the
  // final 789.
  EXPECT_EQ(SADateTime(2009, 3, 5, 10, 20, 30, 123456789).toString().str(), "2009-03-05 10:20:30.123456789");
  EXPECT_EQ(SADateTime().toString().str(), "1900-01-01 00:00:00");
}

TEST(DateTimeTest, FormatParsesBack) {
  // One second past what a signed 32-bit time_t can hold in UTC.
  const SADateTime value(2038, 1, 19, 3, 14, 8, 999999000);
  EXPECT_EQ(SADateTime::parse(value.toString().str()), value);
}

struct TmCase {
  SADateTime value;
  int wday;
  // Days since January 1, counted from 0: March 5, 2009 is 31 + 28 + 4 = 63.
  int yday;
};

TEST(DateTimeTest, ConvertsToStructTmFrom1900AndMonthsFromZero) {
  const std::vector<TmCase> cases = {
      {SADateTime(2009, 3, 5, 10, 20, 30), 4, 63},  // a Thursday
      {SADateTime(1900, 1, 1), 1, 0},               // a Monday
      {SADateTime(2000, 12, 31, 23, 59, 59), 0, 365},
      {SADateTime(2024, 2, 29), 4, 59},
      {SADateTime(1969, 12, 31), 3, 364},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value.toString().str());
    const struct tm t = c.value;
    EXPECT_EQ(t.tm_year, c.value.GetYear() - 1900);
    EXPECT_EQ(t.tm_mon, c.value.GetMonth() - 1);
    EXPECT_EQ(t.tm_mday, c.value.GetDay());
    EXPECT_EQ(t.tm_hour, c.value.GetHour());
    EXPECT_EQ(t.tm_min, c.value.GetMinute());
    EXPECT_EQ(t.tm_sec, c.value.GetSecond());
    EXPECT_EQ(t.tm_wday, c.wday);
    EXPECT_EQ(t.tm_yday, c.yday);
    // A negative value leaves it to mktime to work out whether daylight saving time applies.
    EXPECT_EQ(t.tm_isdst, -1);
  }
}

TEST(DateTimeTest, BuildsFromStructTm) {
  // tm_year 109 and tm_mon 2: years from 1900, months from 0.
  const struct tm t = quillmar::testing::calendarTime(2009, 3, 5, 10, 20, 30);
  EXPECT_EQ(SADateTime(t), SADateTime(2009, 3, 5, 10, 20, 30));
}

TEST(DateTimeTest, CurrentDateTimeIsLocalTimeToTheSecond) {
  const std::time_t before = std::time(nullptr);
  const SADateTime now = SADateTime::currentDateTime();
  const std::time_t after = std::time(nullptr);
  // Not const, because mktime normalizes the struct it is given.
  struct tm asTm = now;
  const std::time_t back = std::mktime(&asTm);
  EXPECT_GE(back, before);
  EXPECT_LE(back, after);
  EXPECT_EQ(now.Fraction(), 0u);
}

}  // namespace
