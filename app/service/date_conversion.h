// The date of a service record as a date-time value.
#pragma once

#include <chrono>
#include <optional>

#include "service/kestrin_records.h"

namespace quillmar::service {

// When valid is 1: the local date-time of tm_year (calendar year), tm_mon
// (1-12), tm_mday, tm_hour, tm_min and tm_sec, with 0 milliseconds. When valid
// is not 1: no value (std::nullopt), which callers show as "no date".
// Throws DateConversionError when valid is 1 and the members form no date and
// time (year 1 to 9999, a day of that month, 00:00:00 to 23:59:59) or
// date_time is absent.
std::optional<std::chrono::local_seconds> DateTToDateTime(const date_t& date);

}  // namespace quillmar::service
