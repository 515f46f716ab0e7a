/*
 * Appends records to the caller's string, passing each text through field for cleaning and
 * quoting.
 */
#include "platform/csv.hpp"

#include "platform/format.hpp"

namespace platform::csv {

std::string field(std::string_view text) {
  std::string t(text);
  for (char& ch : t) {
    if (ch == '\r' || ch == '\n') ch = ' ';
  }
  // Line ends are blanks by now, so only commas and quotes matter: a"b becomes "a""b".
  if (t.find_first_of(",\"") == std::string::npos) return t;
  std::string q = "\"";
  for (char ch : t) {
    if (ch == '"') q += '"';
    q += ch;
  }
  return q + "\"";
}

void record(std::string& out, std::initializer_list<std::string_view> fields) {
  bool first = true;
  for (std::string_view f : fields) {
    // A flag decides, since out may already hold earlier records.
    if (!first) out += ',';
    first = false;
    out += field(f);
  }
  out += end_of_record;
}

std::string real(float v) { return fmt::G(9, v); }

}  // namespace platform::csv
