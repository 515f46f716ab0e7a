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

ScreenHooks screen_hooks;

bool screen_live() { return screen_hooks.live != nullptr && screen_hooks.live(); }
void screen_pump() {
  if (screen_hooks.pump != nullptr) screen_hooks.pump();
}
std::string screen_typed() { return screen_hooks.take_typed != nullptr ? screen_hooks.take_typed() : std::string(); }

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

// Waits until standard input has bytes or ends; keeps the window live and
// notices signals meanwhile.
void fill_pending() {
  for (;;) {
    check_signal();
    struct pollfd p{STDIN_FILENO, POLLIN, 0};
    int timeout = screen_live() ? 15 : 200;
    int r = ::poll(&p, 1, timeout);
    if (r < 0 && errno != EINTR) {
      input_ended = true;
      return;
    }
    if (r > 0) {
      char buf[4096];
      ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        input_ended = true;
        return;
      }
      std::string_view got(buf, static_cast<std::size_t>(n));
      if (skipping) {
        const auto nl = got.find('\n');
        if (nl == std::string_view::npos) continue;  // still inside the cut line
        skipping = false;
        got.remove_prefix(nl + 1);
      }
      pending.append(got);
      return;
    }
    if (screen_live()) screen_pump();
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

// Removes the line handler (and puts the terminal back) on every way out.
struct EditSession {
  explicit EditSession(Ask ask) {
    rl_catch_signals = 0;
    rl_catch_sigwinch = 0;
    rl_completion_entry_function = ask == Ask::file_name ? rl_filename_completion_function : no_completion;
    rl_already_prompted = 1;
    rl_callback_handler_install(open_line.c_str(), on_edited_line);
  }
  ~EditSession() { rl_callback_handler_remove(); }
};

std::optional<std::string> read_edited(Ask ask) {
  edited_done = false;
  edited_line.reset();
  EditSession session(ask);
  while (!edited_done) {
    check_signal();
    // Window keys go through the line editor one by one, as if typed at the
    // terminal; those after the end of the line wait for the next read.
    window_keys += screen_typed();
    std::size_t used = 0;
    while (used < window_keys.size() && !edited_done) {
      rl_stuff_char(static_cast<unsigned char>(window_keys[used++]));
      rl_callback_read_char();
    }
    window_keys.erase(0, used);
    if (edited_done) break;
    struct pollfd p{STDIN_FILENO, POLLIN, 0};
    int r = ::poll(&p, 1, screen_live() ? 15 : 200);
    if (r > 0) {
      rl_callback_read_char();
    } else if (r < 0 && errno != EINTR) {
      return std::nullopt;
    } else if (screen_live()) {
      screen_pump();
    }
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
  platform::flush_console();
  last_cut = false;
  if (test_input) {
    check_signal();
    return bounded(take_line(*test_input, true));
  }
  if (screen_hooks.on_wait != nullptr) screen_hooks.on_wait(open_line);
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

class ConsoleSource final : public LineSource {
 public:
  std::optional<std::string> next_line() override {
    auto line = next_input_line();
    if (!line) platform::stop_normal();  // end of input ends the program in order
    return line;
  }
  bool cut() const override { return last_cut; }
};

ConsoleSource console_source;

void write_raw(std::string_view s) {
  std::fwrite(s.data(), 1, s.size(), stdout);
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

bool read_values(std::string_view what, std::initializer_list<Target> targets) {
  // The values before the read, put back when the answer is asked again.
  std::vector<std::variant<std::int32_t, float>> before;
  for (const Target& t : targets) {
    std::visit([&before](auto* p) { before.emplace_back(*p); }, t);
  }
  ListRead r = read_list(console_source, targets);
  if (r.status != ReadStatus::error) return true;
  std::string msg = "cannot read the answer \"" + fmt::printable(r.text, 60) + "\": expected " + std::string(what);
  if (!r.bad_item.empty()) msg += ", and \"" + fmt::printable(r.bad_item, 60) + "\" is not one";
  if (!at_terminal()) platform::stop_error(msg);
  platform::say_error(msg);
  std::size_t i = 0;
  for (const Target& t : targets) {
    std::visit([&](auto* p) { *p = std::get<std::remove_reference_t<decltype(*p)>>(before[i]); }, t);
    ++i;
  }
  return false;
}

bool try_read_values(std::initializer_list<Target> targets) {
  return read_list(console_source, targets).status == ReadStatus::ok;
}

void attach_screen(const ScreenHooks& hooks) { screen_hooks = hooks; }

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
}

}  // namespace platform::console
