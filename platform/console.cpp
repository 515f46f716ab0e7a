#include "platform/console.hpp"

#include <poll.h>
#include <readline/history.h>
#include <readline/readline.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/program.hpp"
#include "platform/reports.hpp"
#include "platform/testing.hpp"

namespace platform::console {

namespace {

// Bytes read from standard input and not yet handed out as lines.
std::string pending;
bool input_ended = false;
std::optional<std::string> test_input;
bool test_terminal = false;  // the test input stands for a terminal
// A piped answer line is kept to max_line bytes (and the byte past the
// bound, which may be the CR of a CR LF): a longer one comes cut to
// max_line bytes, and the rest of it up to its line end is dropped as it
// comes in, so memory stays bounded whatever the input.
bool last_cut = false;     // the line handed out last came cut
bool skipping = false;     // the rest of a cut line is being dropped
// The text written since the last line end: the prompt that readline
// shows again when it redraws the line.
std::string open_line;
// Keys typed into the screen window and not yet used ('\n' Enter, '\x7f'
// Backspace), and the line they form in a plain read.
std::string window_keys;
std::string window_text;
// The question of the read as the screen shows it, while it is not yet
// written on the console.
std::vector<std::string> screen_question;

ScreenHooks screen_hooks;

// The reports a terminal sends on its own that are taken out of the input
// (a late reply to the screen's device-attributes query), and those taken
// out last, which nothing reads yet.
ReportFilter reports({device_attributes});
std::vector<Report> reports_taken;
// What an end of the answers would leave unfinished now ("" nothing), and
// the last line written that is not blank (the question asked).
std::string unfinished;
std::string last_prompt;

bool screen_live() { return screen_hooks.live != nullptr && screen_hooks.live(); }
bool screen_pump() { return screen_hooks.pump != nullptr && screen_hooks.pump(); }
std::string screen_typed() { return screen_hooks.take_typed != nullptr ? screen_hooks.take_typed() : std::string(); }

// The question written on the console when the answers are typed at a
// terminal and the screen is not seen.
void question_if_unseen() {
  if (screen_question.empty() || !at_terminal()) return;
  if (screen_hooks.shows_screen != nullptr && screen_hooks.shows_screen()) return;
  for (const std::string& l : screen_question) {
    std::fwrite(l.data(), 1, l.size(), stdout);
    std::fputc('\n', stdout);
  }
  screen_question.clear();
  std::fflush(stdout);
}

// The screen stopped being seen as it was during a wait (its window closed
// or lost): it is let be seen again, where it goes now, and the question
// it showed is written on the console if it is no longer seen. The line
// being edited is taken off the terminal meanwhile and shown again after.
void screen_seen_anew(bool editing) {
  if (editing) rl_clear_visible_line();
  std::fflush(stdout);
  if (screen_hooks.on_wait != nullptr) screen_hooks.on_wait(editing ? std::string_view() : open_line);
  const bool asked = !screen_question.empty();
  question_if_unseen();
  if (editing) {
    rl_on_new_line();
    rl_redisplay();
  } else if (asked && screen_question.empty()) {
    std::fwrite(open_line.data(), 1, open_line.size(), stdout);
    std::fflush(stdout);
  }
}

// Takes one complete line out of buf, or the rest at the end of input.
std::optional<std::string> take_line(std::string& buf, bool ended) {
  auto nl = buf.find('\n');
  if (nl == std::string::npos) {
    if (!ended || buf.empty()) return std::nullopt;
    std::string line = std::move(buf);
    buf.clear();
    return line;
  }
  std::string line = buf.substr(0, nl);
  buf.erase(0, nl + 1);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

void check_signal() {
  if (int s = platform::signal_pending()) platform::stop_signal(s);
}

// What one wait on standard input gave.
enum class Got { bytes, nothing, end };

// Waits up to timeout_ms for standard input (up to report_hold_ms while
// the start of a report is held back) and appends what it typed, with the
// terminal's reports taken out; a start held back that nothing completes
// is typed. end: the input ended or cannot be read.
Got read_input(std::string& typed, int timeout_ms) {
  struct pollfd p{STDIN_FILENO, POLLIN, 0};
  const int r = ::poll(&p, 1, reports.holding() ? report_hold_ms : timeout_ms);
  if (r < 0) return errno == EINTR ? Got::nothing : Got::end;
  if (r == 0) {
    if (!reports.holding()) return Got::nothing;
    reports.release(typed);
    return Got::bytes;
  }
  char buf[4096];
  const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
  if (n < 0 && errno == EINTR) return Got::nothing;
  if (n <= 0) {
    reports.release(typed);
    return Got::end;
  }
  reports.feed(std::string_view(buf, static_cast<std::size_t>(n)), typed, reports_taken);
  reports_taken.clear();
  return Got::bytes;
}

// Waits until standard input has bytes or ends; keeps the window live and
// notices signals meanwhile.
void fill_pending() {
  // The bytes of one read; kept from read to read, so that a long piped
  // line costs no allocation a read.
  static std::string typed;
  for (;;) {
    check_signal();
    typed.clear();
    const Got got = read_input(typed, screen_live() ? 15 : 200);
    std::string_view text = typed;
    if (skipping) {
      const auto nl = text.find('\n');
      if (nl == std::string_view::npos) {
        text = {};  // still inside the cut line
      } else {
        skipping = false;
        text.remove_prefix(nl + 1);
      }
    }
    pending.append(text);
    if (got == Got::end) input_ended = true;
    if (got == Got::end || !text.empty()) return;
    if (got == Got::bytes) continue;
    if (screen_live() && screen_pump()) screen_seen_anew(false);
    window_keys += screen_typed();
    if (!window_keys.empty()) return;
  }
}

// Window keys in a plain read form a line of their own, as if typed on the
// console: echoed as they come on a terminal, else the whole line at its
// end, so that the transcript shows the answer.
std::optional<std::string> window_line() {
  const bool tty = isatty(STDOUT_FILENO) != 0;
  std::string echo;
  std::optional<std::string> done;
  std::size_t used = 0;
  while (used < window_keys.size() && !done) {
    const char c = window_keys[used++];
    if (c == '\n') {
      echo += tty ? "\n" : window_text + "\n";
      done = std::move(window_text);
      window_text.clear();
      open_line.clear();
    } else if (c == '\x7f') {
      if (window_text.empty()) continue;
      // One character back, with the bytes of its UTF-8 sequence.
      while (!window_text.empty() && (static_cast<unsigned char>(window_text.back()) & 0xC0U) == 0x80U) {
        window_text.pop_back();
      }
      if (!window_text.empty()) window_text.pop_back();
      if (tty) echo += "\b \b";
    } else {
      window_text += c;
      if (tty) echo += c;
    }
  }
  window_keys.erase(0, used);
  std::fwrite(echo.data(), 1, echo.size(), stdout);
  std::fflush(stdout);
  return done;
}

// Line editing with history (and file-name completion where a file name is
// asked) when the console is a terminal; the callback interface lets the
// wait loop keep the window live while the user types.
bool edit_lines() {
  static const bool on = isatty(STDIN_FILENO) && isatty(STDOUT_FILENO);
  return on;
}

std::optional<std::string> edited_line;
bool edited_done = false;

extern "C" void on_edited_line(char* text) {
  edited_done = true;
  if (text == nullptr) {
    edited_line.reset();
  } else {
    edited_line = text;
    if (*text != '\0') add_history(text);
    std::free(text);
  }
}

extern "C" char* no_completion(const char*, int) { return nullptr; }

// The bytes for the line editor: what was typed at the terminal (its
// reports taken out) and into the window, in order. The editor reads them
// one by one (edited_getc); those after the end of a line wait for the
// next read.
std::string edit_input;
std::size_t edit_used = 0;  // bytes of edit_input the editor has read
bool edit_ended = false;    // standard input ended

bool edit_input_left() { return edit_used < edit_input.size(); }

// The editor's input: the next byte typed. When it wants more than has
// come (a pasted text is read whole), it waits for standard input here.
extern "C" int edited_getc(FILE*) {
  while (!edit_input_left()) {
    if (edit_ended || platform::signal_pending() != 0) return EOF;
    edit_input.erase(0, edit_used);
    edit_used = 0;
    if (read_input(edit_input, 200) == Got::end) edit_ended = true;
  }
  return static_cast<unsigned char>(edit_input[edit_used++]);
}

// Whether more input is there, for the editor's choice between a key and
// the start of a longer key sequence.
extern "C" int edited_input_available() {
  if (edit_input_left()) return 1;
  struct pollfd p{STDIN_FILENO, POLLIN, 0};
  return ::poll(&p, 1, 0) > 0 ? 1 : 0;
}

// Removes the line handler (and puts the terminal and the editor's input
// back) on every way out.
struct EditSession {
  explicit EditSession(Ask ask) {
    rl_catch_signals = 0;
    rl_catch_sigwinch = 0;
    rl_completion_entry_function = ask == Ask::file_name ? rl_filename_completion_function : no_completion;
    rl_already_prompted = 1;
    saved_getc = rl_getc_function;
    saved_available = rl_input_available_hook;
    rl_getc_function = edited_getc;
    rl_input_available_hook = edited_input_available;
    rl_callback_handler_install(open_line.c_str(), on_edited_line);
  }
  ~EditSession() {
    rl_callback_handler_remove();
    rl_getc_function = saved_getc;
    rl_input_available_hook = saved_available;
  }
  rl_getc_func_t* saved_getc = nullptr;
  rl_hook_func_t* saved_available = nullptr;
};

std::optional<std::string> read_edited(Ask ask) {
  edited_done = false;
  edited_line.reset();
  EditSession session(ask);
  while (!edited_done) {
    check_signal();
    // Window keys go through the line editor as if typed at the terminal;
    // so do the bytes that the screen's terminal query read ahead.
    if (std::string keys = screen_typed(); !keys.empty()) {
      reports.feed(keys, edit_input, reports_taken);
      reports_taken.clear();
    }
    while (edit_input_left() && !edited_done) rl_callback_read_char();
    if (edited_done) break;
    edit_input.clear();
    edit_used = 0;
    if (edit_ended) return std::nullopt;
    const Got got = read_input(edit_input, screen_live() ? 15 : 200);
    if (got == Got::end) edit_ended = true;
    if (got == Got::nothing && screen_live() && screen_pump()) screen_seen_anew(true);
  }
  return edited_line;
}

Ask current_ask = Ask::plain;

// A line longer than max_line comes as its first max_line bytes, marked cut.
std::optional<std::string> bounded(std::optional<std::string> line) {
  if (line && line->size() > max_line) {
    line->resize(max_line);
    last_cut = true;
  }
  return line;
}

// One line of input, or no value at its end.
std::optional<std::string> next_input_line() {
  // The question is that of this read only.
  struct QuestionOfThisRead {
    ~QuestionOfThisRead() { screen_question.clear(); }
  } question_asked;
  question_if_unseen();
  platform::flush_console();
  last_cut = false;
  if (test_input) {
    check_signal();
    return bounded(take_line(*test_input, true));
  }
  if (screen_hooks.on_wait != nullptr) screen_hooks.on_wait(open_line);
  question_if_unseen();
  if (edit_lines()) {
    auto line = read_edited(current_ask);
    open_line.clear();
    return bounded(std::move(line));
  }
  // A signal is acted on before an answer already read is handed out, so
  // piped answers do not outrun it.
  for (;;) {
    check_signal();
    if (auto line = take_line(pending, input_ended)) return bounded(std::move(line));
    if (pending.size() > max_line + 1) {
      // No line end within the bound: the line is cut here.
      std::string line = pending.substr(0, max_line);
      pending.clear();
      skipping = true;
      last_cut = true;
      return line;
    }
    window_keys += screen_typed();
    if (auto line = window_line()) return line;
    if (input_ended) return std::nullopt;
    fill_pending();
  }
}

// The end of the answers: piped answers that end where something is
// unfinished are input that could not be read, and make the status 1.
void answers_ended() {
  if (unfinished.empty() || at_terminal()) return;
  std::string why = "they end " + unfinished;
  if (!last_prompt.empty()) why += ", at \"" + last_prompt + "\"";
  platform::input_failed("the answers", why);
}

class ConsoleSource final : public LineSource {
 public:
  std::optional<std::string> next_line() override {
    auto line = next_input_line();
    if (!line) {
      answers_ended();
      platform::stop_normal();  // end of input ends the program in order
    }
    return line;
  }
  bool cut() const override { return last_cut; }
};

ConsoleSource console_source;

// The last line of s that is not blank becomes the last question asked.
void note_prompt(std::string_view s) {
  for (std::size_t end = s.size(); end > 0;) {
    const std::size_t nl = s.rfind('\n', end - 1);
    const std::size_t begin = nl == std::string_view::npos ? 0 : nl + 1;
    const std::string_view text = s.substr(begin, end - begin);
    const std::size_t first = text.find_first_not_of(' ');
    if (first != std::string_view::npos) {
      last_prompt = fmt::printable(fmt::trim_right(text.substr(first)), 80);
      return;
    }
    if (nl == std::string_view::npos) return;
    end = nl;
  }
}

void write_raw(std::string_view s) {
  std::fwrite(s.data(), 1, s.size(), stdout);
  note_prompt(s);
  auto nl = s.rfind('\n');
  if (nl == std::string_view::npos) {
    open_line += s;
  } else {
    open_line = std::string(s.substr(nl + 1));
  }
}

}  // namespace

void line(std::string_view s) {
  write_raw(s);
  std::fputc('\n', stdout);
  open_line.clear();
}

void lines(std::initializer_list<std::string_view> texts) {
  for (auto t : texts) line(t);
}

void partial(std::string_view s) {
  write_raw(s);
  platform::flush_console();
}

std::string read_line(Ask ask) {
  current_ask = ask;
  std::string line = *console_source.next_line();
  current_ask = Ask::plain;
  return line;
}

std::string read_text(int w, Ask ask) { return fmt::text_field(read_line(ask), w); }

bool read_yes() { return is_yes(read_line()); }

void wait_enter() { read_line(); }

bool at_terminal() {
  if (test_input) return test_terminal;
  static const bool tty = isatty(STDIN_FILENO) != 0;
  return tty;
}

bool read_values(std::string_view what, std::initializer_list<Target> targets,
                 std::initializer_list<Target> optional) {
  // The values before the read, put back when the answer is asked again.
  std::vector<Target> all(targets);
  all.insert(all.end(), optional.begin(), optional.end());
  std::vector<std::variant<std::int32_t, float>> before;
  for (const Target& t : all) {
    std::visit([&before](auto* p) { before.emplace_back(*p); }, t);
  }
  ListRead r = read_list(console_source, std::span<const Target>(targets.begin(), targets.size()),
                         std::span<const Target>(optional.begin(), optional.size()));
  if (r.status != ReadStatus::error) return true;
  std::string msg = "cannot read the answer \"" + fmt::printable(r.text, 60) + "\": expected " + std::string(what);
  if (!r.bad_item.empty()) msg += ", and \"" + fmt::printable(r.bad_item, 60) + "\" is not one";
  if (!at_terminal()) platform::stop_error(msg);
  platform::say_error(msg);
  std::size_t i = 0;
  for (const Target& t : all) {
    std::visit([&](auto* p) { *p = std::get<std::remove_reference_t<decltype(*p)>>(before[i]); }, t);
    ++i;
  }
  return false;
}

bool read_values(std::string_view what, std::initializer_list<Target> targets) {
  return read_values(what, targets, {});
}

bool try_read_values(std::initializer_list<Target> targets) {
  return read_list(console_source, targets).status == ReadStatus::ok;
}

bool try_read_values(std::initializer_list<Target> targets, std::initializer_list<Target> optional) {
  return read_list(console_source, std::span<const Target>(targets.begin(), targets.size()),
                   std::span<const Target>(optional.begin(), optional.size()))
             .status == ReadStatus::ok;
}

void set_unfinished(std::string_view what) { unfinished = std::string(what); }

void attach_screen(const ScreenHooks& hooks) { screen_hooks = hooks; }

void question_on_screen(std::initializer_list<std::string_view> lines) {
  screen_question.assign(lines.begin(), lines.end());
}

void detail::set_input_text(std::string text, bool terminal) {
  test_input = std::move(text);
  test_terminal = terminal;
}

void detail::reset_input() {
  test_input.reset();
  test_terminal = false;
  pending.clear();
  input_ended = false;
  last_cut = false;
  skipping = false;
  window_keys.clear();
  window_text.clear();
  reports.clear();
  edit_input.clear();
  edit_used = 0;
  edit_ended = false;
  unfinished.clear();
  last_prompt.clear();
  screen_question.clear();
}

}  // namespace platform::console
