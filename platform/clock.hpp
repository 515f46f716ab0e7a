// Today's date for the label of the plot file. When SOURCE_DATE_EPOCH is
// set (seconds since 1970-01-01 00:00 UTC, the convention of reproducible
// builds), its date in UTC is used instead of the local date, so that a plot
// file can be made again byte for byte.
#pragma once

#include <cstdint>
#include <string>

namespace platform::clock {

struct Date {
  std::int32_t month = 1;  // 1..12
  std::int32_t day = 1;    // 1..31
  std::int32_t year = 1970;
};

// The local date of today, or the UTC date of SOURCE_DATE_EPOCH when that
// holds a whole number of seconds (a malformed value is ignored).
Date today();

// The date as YYYY-MM-DD (ISO 8601), for the tables of numbers.
std::string iso(const Date& d);

namespace detail {
// The UTC date of a count of seconds since the epoch.
Date utc_date(std::int64_t seconds);
// SOURCE_DATE_EPOCH parsed, or false when unset or malformed.
bool source_date_epoch(std::int64_t& seconds);
}  // namespace detail

}  // namespace platform::clock
