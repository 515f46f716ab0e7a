/*
 * Separates terminal reports from typed bytes across input pieces. feed() joins held_ to the new
 * piece, jumps to each byte that could begin a report and lets match() decide whether to record
 * it, hold the rest or pass one byte on. An undecided tail is matched again from its first byte.
 */
#include "platform/reports.hpp"

#include <algorithm>
#include <utility>

namespace platform::console {

ReportFilter::ReportFilter(std::vector<ReportForm> forms) : forms_(std::move(forms)) {
  for (const ReportForm& r : forms_) {
    if (!r.introducer.empty()) firsts_ += r.introducer.front();
  }
}

ReportFilter::Match ReportFilter::match(std::string_view s, std::size_t& n, std::size_t& form) const {
  // A partial match is only remembered, since a later form may still match whole.
  Match best = Match::none;
  for (std::size_t f = 0; f < forms_.size(); ++f) {
    const ReportForm& r = forms_[f];
    const std::size_t k = std::min(s.size(), r.introducer.size());
    if (s.substr(0, k) != r.introducer.substr(0, k)) continue;
    std::size_t j = k;
    // Stopping at index 63 leaves room for the final byte within longest_report.
    while (j < s.size() && j + 1 < longest_report && k == r.introducer.size() &&
           r.parameters.find(s[j]) != std::string_view::npos) {
      ++j;
    }
    if (j == s.size()) {
      if (j < longest_report) best = Match::partial;  // the piece ended inside it
      continue;
    }
    if (k == r.introducer.size() && r.finals.find(s[j]) != std::string_view::npos) {
      // For ESC [ ? 62;4;22 c the scan stops at j = 10, so n = 11.
      n = j + 1;
      form = f;
      return Match::whole;
    }
  }
  return best;
}

void ReportFilter::feed(std::string_view in, std::string& typed, std::vector<Report>& found) {
  std::string joined;
  std::string_view s = in;
  if (!held_.empty()) {
    joined = std::move(held_);
    held_.clear();
    joined.append(in);
    s = joined;
  }
  // Bytes that cannot begin a report go on in one piece.
  std::size_t i = 0;
  while (i < s.size()) {
    const std::size_t at = s.find_first_of(firsts_, i);
    typed.append(s.substr(i, at == std::string_view::npos ? std::string_view::npos : at - i));
    if (at == std::string_view::npos) return;
    std::size_t n = 0, form = 0;
    switch (match(s.substr(at), n, form)) {
      case Match::whole:
        found.push_back({form, std::string(s.substr(at, n))});
        i = at + n;
        break;
      case Match::partial:
        held_ = std::string(s.substr(at));
        return;
      case Match::none:
        // Only this byte is given up: a report may begin at the very next one, as after a lone
        // Escape.
        typed += s[at];
        i = at + 1;
        break;
    }
  }
}

void ReportFilter::release(std::string& typed) {
  typed += held_;
  held_.clear();
}

}  // namespace platform::console
