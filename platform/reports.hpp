// Reports that a terminal sends on the console input without the user
// typing them: the reply to a query of the program (the primary device
// attributes, ESC [ ? 62;4;22 c), and such as the mouse reports of xterm
// (ESC [ < b;x;y M). Each is a control sequence of a fixed introducer,
// parameter bytes of a set and one final byte of a set, so one filter
// takes every form out of the bytes typed, wherever they come: a reply
// that comes after the program stopped waiting for it (a slow link) is no
// part of the answer being typed.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform::console {

// The form of one kind of report.
struct ReportForm {
  std::string_view introducer;  // the bytes it begins with
  std::string_view parameters;  // the bytes that may follow, any number of them
  std::string_view finals;      // the bytes that end it, one of them
};

// The primary device attributes reply: ESC [ ? digits and semicolons c.
inline constexpr ReportForm device_attributes{"\x1b[?", "0123456789;", "c"};
// A mouse report of xterm's SGR mouse mode (1006): ESC [ < button ; column
// ; row, then M for a press or a motion, m for a release.
inline constexpr ReportForm mouse_report{"\x1b[<", "0123456789;", "Mm"};
// The reply to a size query of the window (ESC [ 14 t, ESC [ 16 t, ESC [
// 18 t): ESC [ 4 ; height ; width t, and 6 or 8 for the others.
inline constexpr ReportForm window_size{"\x1b[", "0123456789;", "t"};
// The reply to a mode query (DECRQM, ESC [ ? mode $ p): ESC [ ? mode ;
// state $ y.
inline constexpr ReportForm mode_report{"\x1b[?", "0123456789;$", "y"};
// The reply to the cursor position query (ESC [ 6 n): ESC [ row ; column R.
inline constexpr ReportForm cursor_position{"\x1b[", "0123456789;", "R"};

// A sequence longer than this (introducer and final byte included) is no
// report: its bytes are typed bytes.
inline constexpr std::size_t longest_report = 64;

// How long the start of a possible report is held back when nothing
// follows it, in milliseconds: a terminal writes a report whole, so its
// bytes come together; an Escape typed alone goes on to the line editor
// after this wait.
inline constexpr int report_hold_ms = 100;

// A report taken out of the input: which form (its index in the filter's
// forms) and its bytes.
struct Report {
  std::size_t form = 0;
  std::string bytes;
};

// Takes the reports of its forms out of input that comes in pieces. The
// start of a possible report at the end of a piece is held back until the
// next piece shows whether it is one; when no piece comes within
// report_hold_ms the reader hands it on with release().
class ReportFilter {
 public:
  explicit ReportFilter(std::vector<ReportForm> forms);

  // Appends the bytes of in (after those held back) that are no part of a
  // report to typed, and the reports to found, in order.
  void feed(std::string_view in, std::string& typed, std::vector<Report>& found);
  // True while the start of a possible report is held back.
  bool holding() const { return !held_.empty(); }
  // Appends the bytes held back to typed: nothing came to complete them.
  void release(std::string& typed);
  // Forgets the bytes held back.
  void clear() { held_.clear(); }

 private:
  enum class Match { none, partial, whole };
  // How the text at the start of s matches a form: a whole report (its
  // length in n, its form in form), the start of one, or none.
  Match match(std::string_view s, std::size_t& n, std::size_t& form) const;

  std::vector<ReportForm> forms_;
  std::string firsts_;  // the first bytes of the introducers
  std::string held_;    // the start of a possible report, from the last piece
};

}  // namespace platform::console
