// Tables of numbers as CSV (RFC 4180): fields separated by commas, a field
// quoted where it holds a comma or a quote (the quotes inside doubled),
// records ended by CR LF. The tables of the plotted values and of the folds
// are written with these.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace platform::csv {

inline constexpr std::string_view end_of_record = "\r\n";

// One field. A line end inside a text becomes a blank, so that every
// record stays on one line.
std::string field(std::string_view text);

// The fields as one record, appended to out with its end.
void record(std::string& out, std::initializer_list<std::string_view> fields);

// A real with 9 significant digits (fmt::G): it reads back to the very float.
std::string real(float v);

}  // namespace platform::csv
