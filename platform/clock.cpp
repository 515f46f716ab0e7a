// The date source: local calendar, or the fixed epoch of reproducible builds.
#include "platform/clock.hpp"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace platform::clock {

namespace detail {

Date utc_date(std::int64_t seconds) {
  const auto t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  // A count the calendar cannot represent gives the default date, 1 January 1970. Otherwise tm
  // counts months from 0 and years from 1900, hence the additions.
  if (gmtime_r(&t, &tm) == nullptr) return Date{};
  return Date{tm.tm_mon + 1, tm.tm_mday, tm.tm_year + 1900};
}

bool source_date_epoch(std::int64_t& seconds) {
  const char* v = std::getenv("SOURCE_DATE_EPOCH");
  if (v == nullptr || *v == '\0') return false;
  // strtoll reports overflow through errno, which it does not clear on success, so an old value
  // would reject a good number.
  errno = 0;
  char* end = nullptr;
  const long long n = std::strtoll(v, &end, 10);
  // The number must reach the end of the text: "12x" is refused, and seconds stays untouched.
  if (errno != 0 || end == v || *end != '\0') return false;
  seconds = n;
  return true;
}

}  // namespace detail

Date today() {
  std::int64_t s = 0;
  if (detail::source_date_epoch(s)) return detail::utc_date(s);
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  if (localtime_r(&now, &tm) == nullptr) return detail::utc_date(now);
  return Date{tm.tm_mon + 1, tm.tm_mday, tm.tm_year + 1900};
}

std::string iso(const Date& d) {
  std::array<char, 48> buf{};
  // Three ints of at most 11 characters and two dashes make 35, so 48 bytes hold any date.
  const int n = std::snprintf(buf.data(), buf.size(), "%04d-%02d-%02d", static_cast<int>(d.year),
                              static_cast<int>(d.month), static_cast<int>(d.day));
  return std::string(buf.data(), n > 0 ? static_cast<std::size_t>(n) : 0);
}

}  // namespace platform::clock
