/*
 * Checks how a date_t from the service becomes an optional local time. The valid member decides
 * first: any value tested other than 1 gives no value, even beside a complete date. With valid 1
 * the members must form a real calendar date and time, or DateConversionError is thrown.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "service/date_conversion.h"
#include "service/service_errors.h"

namespace quillmar::service {
namespace {

using namespace std::chrono;

// Takes the parts in reading order and turns them round for tm. Weekday and day of the year stay
// 0, which is wrong for most dates, so the valid cases also show that the conversion ignores them.
date_t dateOf(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
  return date_t{1, tm{second, minute, hour, day, month, year, 0, 0, 0}};
}

TEST(DateTToDateTimeTest, ValidDatesAreCalendarDates) {
  EXPECT_EQ(local_days{2009y / March / 5} + 10h + 20min + 30s,
            DateTToDateTime(dateOf(2009, 3, 5, 10, 20, 30)));
  // 2000 is a leap year because 400 divides it; 1900 is not, so its 29 February is among the
  // invalid dates below.
  EXPECT_EQ(local_days{2000y / February / 29} + 23h + 59min + 59s,
            DateTToDateTime(dateOf(2000, 2, 29, 23, 59, 59)));
  EXPECT_EQ(local_days{1y / January / 1}, DateTToDateTime(dateOf(1, 1, 1)));
  EXPECT_EQ(local_days{9999y / December / 31}, DateTToDateTime(dateOf(9999, 12, 31)));
}

TEST(DateTToDateTimeTest, NoValueUnlessValidIsOne) {
  EXPECT_EQ(std::nullopt, DateTToDateTime(date_t{-1, std::nullopt}));
  EXPECT_EQ(std::nullopt, DateTToDateTime(date_t{0, std::nullopt}));
  // A date-time sent beside valid -1 is no value either.
  EXPECT_EQ(std::nullopt, DateTToDateTime(date_t{-1, tm{0, 0, 0, 5, 3, 2009, 0, 0, 0}}));
  EXPECT_EQ(std::nullopt, DateTToDateTime(date_t{2, tm{}}));
}

// Each entry breaks one rule, often just past a limit: year 0 or 10000, hour 24, second 60. Valid
// 1 without a date-time is an error too, not an absent value.
TEST(DateTToDateTimeTest, MembersThatFormNoDateAreAConversionError) {
  const date_t invalid[] = {
      dateOf(2009, 0, 5),        dateOf(2009, 13, 5),          dateOf(2009, 2, 29),
      dateOf(1900, 2, 29),       dateOf(2009, 4, 31),          dateOf(2009, 3, 0),
      dateOf(0, 1, 1),           dateOf(10000, 1, 1),          dateOf(2009, 3, 5, 24),
      dateOf(2009, 3, 5, 0, 60), dateOf(2009, 3, 5, 0, 0, 60), dateOf(2009, 3, 5, -1),
      dateOf(2009, -3, 5),       dateOf(2009, 3, -5),          dateOf(-2147483647 - 1, 1, 1),
      date_t{1, std::nullopt},
  };
  for (const auto& date : invalid) {
    EXPECT_THROW(DateTToDateTime(date), DateConversionError)
        << date.date_time.value_or(tm{}).tm_year << "-" << date.date_time.value_or(tm{}).tm_mon << "-"
        << date.date_time.value_or(tm{}).tm_mday;
  }
}

}  // namespace
}  // namespace quillmar::service
