// SADateTime: calendar value, its text form and its C struct tm form.
#include <cctype>
#include <cstdio>
#include <string>

#include "civil_days.h"
#include "sqlapi/sqlapi.h"

namespace {

using quillmar::sqlapi::daysFromCivil;

// Century years are leap years only when divisible by 400: 2000 is one, 1900 is not.
bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The month indexes the table, so it must be 1 to 12. Both callers in parse test the month earlier
// in the same condition and rely on short-circuit evaluation.
int daysInMonth(int year, int month) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month == 2 && isLeapYear(year)) return 29;
  return kDays[month - 1];
}

[[noreturn]] void throwBadDate(std::string_view text) {
  throw SAException(SAString("Invalid date/time value: \"" + std::string(text) + "\""), -1);
}

// A cursor that moves forward over a view, so the text must outlive the reader. At the end peek
// gives a null character, which lets callers test for digits and separators without a separate end
// check.
class DateReader {
 public:
  explicit DateReader(std::string_view text) : m_text(text) {}

  bool atEnd() const { return m_pos >= m_text.size(); }
  char peek() const { return atEnd() ? '\0' : m_text[m_pos]; }
  bool accept(char c) {
    if (peek() != c) return false;
    ++m_pos;
    return true;
  }
  // Reads minDigits..maxDigits decimal digits.
  bool number(int minDigits, int maxDigits, int& value) {
    // Reading stops at maxDigits and leaves the rest: "123" with a maximum of 2 gives 12 and
    // leaves "3". Digits stay consumed and value is written even when too few are found, so
    // callers give up on false.
    int digits = 0;
    long long result = 0;
    while (digits < maxDigits && std::isdigit(static_cast<unsigned char>(peek()))) {
      result = result * 10 + (peek() - '0');
      ++m_pos;
      ++digits;
    }
    value = static_cast<int>(result);
    return digits >= minDigits;
  }
  std::size_t position() const { return m_pos; }
  std::string_view rest() const { return m_text.substr(m_pos); }

 private:
  std::string_view m_text;
  std::size_t m_pos = 0;
};

// What may follow the time: nothing, a numeric zone ("+01", "-05:30"),
// "Z", or a zone abbreviation after a blank; " BC" is not a zone and is
// refused. After a date without a time nothing may follow.
bool acceptableTail(std::string_view tail, bool afterTime) {
  if (tail.empty()) return true;
  if (!afterTime) return false;
  // The blank is noted before it is stripped because an abbreviation needs one: " CET" passes,
  // "CET" directly after the time does not.
  const bool blank = tail.front() == ' ';
  while (!tail.empty() && tail.front() == ' ') tail.remove_prefix(1);
  if (tail.empty() || tail == "Z" || tail == "z") return true;
  if (tail.front() == '+' || tail.front() == '-') {
    // A sign alone is refused. After it only digits and colons may follow, and their values are
    // not checked.
    if (tail.size() < 2) return false;
    for (char c : tail.substr(1))
      if (!std::isdigit(static_cast<unsigned char>(c)) && c != ':') return false;
    return true;
  }
  if (!blank || tail == "BC" || tail == "bc") return false;
  // Slash and underscore let zone names such as "Europe/Paris" through.
  for (char c : tail)
    if (!std::isalpha(static_cast<unsigned char>(c)) && c != '/' && c != '_') return false;
  return true;
}

}  // namespace

SADateTime::SADateTime() = default;

// The parts are stored as given, without a range check; parse does its own checks before it calls
// this.
SADateTime::SADateTime(int year, int month, int day, int hour, int minute, int second, unsigned nanoseconds)
    : m_year(year),
      m_month(month),
      m_day(day),
      m_hour(hour),
      m_minute(minute),
      m_second(second),
      m_nanoseconds(nanoseconds) {}

// In struct tm years count from 1900 and months from 0, so 124 and 0 become 2024 and January. It
// has no fraction of a second.
SADateTime::SADateTime(const struct tm& value)
    : SADateTime(value.tm_year + 1900, value.tm_mon + 1, value.tm_mday, value.tm_hour, value.tm_min,
                 value.tm_sec) {}

// The result is local time in whole seconds.
SADateTime SADateTime::currentDateTime() {
  const std::time_t now = std::time(nullptr);
  struct tm local {};
  localtime_r(&now, &local);
  return SADateTime(local);
}

SADateTime::operator struct tm() const {
  struct tm result {};
  result.tm_year = m_year - 1900;
  result.tm_mon = m_month - 1;
  result.tm_mday = m_day;
  result.tm_hour = m_hour;
  result.tm_min = m_minute;
  result.tm_sec = m_second;
  // A negative value tells mktime to work out daylight saving time itself.
  result.tm_isdst = -1;
  // Weekday and day of the year are computed only for a plausible month and day; otherwise both
  // stay 0.
  if (m_month >= 1 && m_month <= 12 && m_day >= 1 && m_day <= 31) {
    // Days count from 1970-01-01 and are negative before it. The remainder lies between -6 and 6,
    // so adding 11 keeps it positive: day 0 gives 11 % 7 = 4, and day -1 gives 10 % 7 = 3, a
    // Wednesday.
    const long long days =
        daysFromCivil(m_year, static_cast<unsigned>(m_month), static_cast<unsigned>(m_day));
    // 1970-01-01 was a Thursday (weekday 4).
    result.tm_wday = static_cast<int>(((days % 7) + 11) % 7);
    // January 1 gives 0, and March 1 of a leap year gives 31 + 29 = 60.
    result.tm_yday = static_cast<int>(days - daysFromCivil(m_year, 1, 1));
  }
  return result;
}

SAString SADateTime::toString() const {
  char buffer[64];
  int length = std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", m_year, m_month, m_day,
                             m_hour, m_minute, m_second);
  if (m_nanoseconds != 0 && length > 0) {
    // A fraction in whole microseconds is written with six digits, any other with nine: 500000000
    // gives ".500000" and 5 gives ".000000005". A zero fraction is left out.
    if (m_nanoseconds % 1000 == 0)
      length += std::snprintf(buffer + length, sizeof buffer - static_cast<std::size_t>(length), ".%06u",
                              m_nanoseconds / 1000);
    else
      length += std::snprintf(buffer + length, sizeof buffer - static_cast<std::size_t>(length), ".%09u",
                              m_nanoseconds);
  }
  return SAString(std::string(buffer, length > 0 ? static_cast<std::size_t>(length) : 0));
}

SADateTime SADateTime::parse(std::string_view text) {
  // The form servers send most: "YYYY-MM-DD HH:MM:SS", read directly.
  if (text.size() == 19 && text[4] == '-' && text[7] == '-' && text[10] == ' ' && text[13] == ':' &&
      text[16] == ':') {
    // This short path only accepts. A non-digit or an out-of-range part falls through to the
    // general reader below, which decides or throws; "24:00:00" takes that route.
    int digits[14];
    int count = 0;
    for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9, 11, 12, 14, 15, 17, 18}) {
      const char c = text[i];
      if (c < '0' || c > '9') break;
      digits[count++] = c - '0';
    }
    if (count == 14) {
      const int year = digits[0] * 1000 + digits[1] * 100 + digits[2] * 10 + digits[3];
      const int month = digits[4] * 10 + digits[5];
      const int day = digits[6] * 10 + digits[7];
      const int hour = digits[8] * 10 + digits[9];
      const int minute = digits[10] * 10 + digits[11];
      const int second = digits[12] * 10 + digits[13];
      if (month >= 1 && month <= 12 && day >= 1 && day <= daysInMonth(year, month) && hour <= 23 &&
          minute <= 59 && second <= 60)
        return SADateTime(year, month, day, hour, minute, second);
    }
  }
  // Only the working copy is trimmed, so error messages quote the text as it was passed in.
  std::string_view trimmed = text;
  while (!trimmed.empty() && std::isspace(static_cast<unsigned char>(trimmed.front())))
    trimmed.remove_prefix(1);
  while (!trimmed.empty() && std::isspace(static_cast<unsigned char>(trimmed.back())))
    trimmed.remove_suffix(1);

  DateReader reader(trimmed);
  // A time of day alone keeps the date 1900-01-01, and a date alone keeps midnight.
  int year = 1900, month = 1, day = 1, hour = 0, minute = 0, second = 0;
  unsigned nanoseconds = 0;

  int first = 0;
  // The first number may be a year or an hour; the character after it and the count of digits read
  // decide which.
  if (!reader.number(1, 9, first)) throwBadDate(text);
  bool hasTime = false;
  if (reader.peek() == ':' && reader.position() <= 2) {
    // A time of day alone: "HH:MM[:SS[.fff]]".
    hour = first;
    hasTime = true;
  } else {
    // Years need at least four digits, so "24-01-05" is refused instead of being taken for the
    // year 24.
    if (reader.position() < 4) throwBadDate(text);
    year = first;
    if (!reader.accept('-') || !reader.number(1, 2, month) || !reader.accept('-') ||
        !reader.number(1, 2, day))
      throwBadDate(text);
    if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month)) throwBadDate(text);
    // Once a separator is accepted an hour must follow, so "2024-01-05 CET" is refused here.
    if (reader.accept('T') || reader.accept('t') || reader.accept(' ')) {
      if (!reader.number(1, 2, hour)) throwBadDate(text);
      hasTime = true;
    }
  }
  if (hasTime) {
    // Minutes are required and have exactly two digits, while the hour may have one: "7:05" passes
    // and "7:5" does not. Seconds may be absent.
    if (!reader.accept(':') || !reader.number(2, 2, minute)) throwBadDate(text);
    if (reader.accept(':')) {
      if (!reader.number(2, 2, second)) throwBadDate(text);
      if (reader.accept('.') || reader.accept(',')) {
        int digits = 0;
        unsigned fraction = 0;
        while (std::isdigit(static_cast<unsigned char>(reader.peek()))) {
          // Digits after the ninth are consumed but dropped, so the fraction is cut off, not
          // rounded, and cannot overflow.
          if (digits < 9) {
            fraction = fraction * 10 + static_cast<unsigned>(reader.peek() - '0');
            ++digits;
          }
          reader.accept(reader.peek());
        }
        if (digits == 0) throwBadDate(text);
        // The fraction is scaled to nanoseconds: ".25" is read as 25 with two digits, and seven
        // multiplications by ten give 250000000.
        for (int i = digits; i < 9; ++i) fraction *= 10;
        nanoseconds = fraction;
      }
    }
    // Second 60 is allowed for leap seconds. Hour 24 is allowed only as exactly 24:00:00, and it
    // is stored as 24, not moved to the next day.
    if (hour > 24 || minute > 59 || second > 60 ||
        (hour == 24 && (minute != 0 || second != 0 || nanoseconds != 0)))
      throwBadDate(text);
  }
  // A zone is only checked for form and then ignored: the value keeps the clock time as written,
  // with no shift by the offset.
  if (!acceptableTail(reader.rest(), hasTime)) throwBadDate(text);
  return SADateTime(year, month, day, hour, minute, second, nanoseconds);
}
