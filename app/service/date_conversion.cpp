/*
 * Turns the broken-down date of a service record into a time point without a time zone, with three
 * outcomes: no value, a converted value, or an exception when the members are absent or out of
 * range.
 */
#include "service/date_conversion.h"

#include "service/service_errors.h"

namespace quillmar::service {

std::optional<std::chrono::local_seconds> DateTToDateTime(const date_t& date) {
  using namespace std::chrono;
  if (date.valid != 1) return std::nullopt;
  if (!date.date_time) throw DateConversionError("The date holds no date and time");
  const auto& t = *date.date_time;
  // Building the value checks nothing; day.ok() below catches what the plain ranges let through,
  // such as 2023-02-29.
  const year_month_day day{year{t.tm_year}, month{static_cast<unsigned>(t.tm_mon)},
                           std::chrono::day{static_cast<unsigned>(t.tm_mday)}};
  // The month and day are checked as ints first: a negative value cast to
  // unsigned could otherwise wrap into range.
  const bool dateValid = t.tm_year >= 1 && t.tm_year <= 9999 && t.tm_mon >= 1 && t.tm_mon <= 12 &&
                         t.tm_mday >= 1 && t.tm_mday <= 31 && day.ok();
  // Second 60 is refused, so a leap second counts as invalid.
  const bool timeValid =
      t.tm_hour >= 0 && t.tm_hour <= 23 && t.tm_min >= 0 && t.tm_min <= 59 && t.tm_sec >= 0 && t.tm_sec <= 59;
  if (!dateValid || !timeValid) {
    throw DateConversionError("Invalid date and time: " + std::to_string(t.tm_year) + "-" +
                              std::to_string(t.tm_mon) + "-" + std::to_string(t.tm_mday) + " " +
                              std::to_string(t.tm_hour) + ":" + std::to_string(t.tm_min) + ":" +
                              std::to_string(t.tm_sec));
  }
  return local_days{day} + hours{t.tm_hour} + minutes{t.tm_min} + seconds{t.tm_sec};
}

}  // namespace quillmar::service
