#include "platform/console.hpp"

#include <poll.h>
#include <readline/history.h>
#include <readline/readline.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "platform/program.hpp"
#include "platform/reports.hpp"
#include "platform/testing.hpp"

namespace platform::console {

namespace {

// The console's state: everything the reads and writes keep from call to
// call, in one record written by the functions of this file only;
// reset_input puts it back whole (the screen hooks stay attached).
struct State {
  // Piped input.
  std::string pending;       // bytes read, not yet handed out as lines
  bool input_ended = false;  // standard input ended
  std::string read_bytes;    // the bytes of one read (kept: no allocation a read)
  // A piped answer line is kept to max_line bytes (and the byte past the
  // bound, which may be the CR of a CR LF): a longer one comes cut to
  // max_line bytes, and the rest of it up to its line end is dropped as it
  // comes in, so memory stays bounded whatever the input.
  bool last_cut = false;  // the line handed out last came cut
  bool skipping = false;  // the rest of a cut line is being dropped
  // The test seam.
  std::optional<std::string> test_input;  // answers given as text
  bool test_terminal = false;             // they stand for a terminal
  // The text written since the last line end: the prompt that readline
  // shows again when it redraws the line.
  std::string open_line;
  // Keys typed into the screen window and not yet used ('\n' Enter,
  // '\x7f' Backspace), and the line they form in a plain read.
  std::string window_keys;
  std::string window_text;
  // The question of the read as the screen shows it, while it is not yet
  // written on the console.
  std::vector<std::string> screen_question;
  ScreenHooks screen_hooks;  // the screen the reads wait with
  // The reports a terminal sends on its own that are taken out of the
  // input (late replies to the screen's queries, mouse reports), and those
  // taken out last, until the mouse reports are handed on.
  ReportFilter reports{{device_attributes, mouse_report, window_size, cursor_position, mode_report}};
  std::vector<Report> reports_taken;
  // What an end of the answers would leave unfinished now ("" nothing),
  // and the last line written that is not blank (the question asked).
  std::string unfinished;
  std::string last_prompt;
  // The line editor: its input (what was typed at the terminal, its
  // reports taken out, and into the window, in order; the bytes after the
  // end of a line wait for the next read), and what its callback gave.
  std::string edit_input;
  std::size_t edit_used = 0;              // bytes of edit_input the editor has read
  bool edit_ended = false;                // standard input ended
  std::optional<std::string> edited_line; // the line, none at the end of input
  bool edited_done = false;               // the callback was called
  Ask current_ask = Ask::plain;           // what the read in progress asks
  // The pointer.
  Pointing pointing = Pointing::none;     // what it may do in the read in progress
  std::optional<Gesture> gesture;         // the gesture that answered the read
  std::optional<Gesture> first_pick;      // the first click of a range
  bool mouse_on = false;                  // the terminal's mouse mode is on
};

// The terminal's mouse mode: presses and releases (1000), motion with a
// button (1002) and without (1003), in the SGR form (1006), with pixels
// for cells where the terminal gives them (1016). Off, every one of them.
constexpr std::string_view mouse_mode_on = "\x1b[?1000h\x1b[?1002h\x1b[?1003h\x1b[?1006h";
constexpr std::string_view mouse_pixels_on = "\x1b[?1016h";
constexpr std::string_view mouse_mode_off = "\x1b[?1016l\x1b[?1006l\x1b[?1003l\x1b[?1002l\x1b[?1000l";
constexpr std::size_t mouse_form = 1;  // the index of mouse_report in the filter

State state;

bool screen_live() { return state.screen_hooks.live != nullptr && state.screen_hooks.live(); }
bool screen_pump() { return state.screen_hooks.pump != nullptr && state.screen_hooks.pump(); }
std::string screen_typed() {
  return state.screen_hooks.take_typed != nullptr ? state.screen_hooks.take_typed() : std::string();
}

// The question written on the console when the answers are typed at a
// terminal and the screen is not seen.
void question_if_unseen() {
  if (state.screen_question.empty() || !at_terminal()) return;
  if (state.screen_hooks.shows_screen != nullptr && state.screen_hooks.shows_screen()) return;
  for (const std::string& l : state.screen_question) {
    std::fwrite(l.data(), 1, l.size(), stdout);
    std::fputc('\n', stdout);
  }
  state.screen_question.clear();
  std::fflush(stdout);
}

// The screen stopped being seen as it was during a wait (its window closed
// or lost): it is let be seen again, where it goes now, and the question
// it showed is written on the console if it is no longer seen. The line
// being edited is taken off the terminal meanwhile and shown again after.
void screen_seen_anew(bool editing) {
  if (editing) rl_clear_visible_line();
  std::fflush(stdout);
  if (state.screen_hooks.on_wait != nullptr) state.screen_hooks.on_wait(editing ? std::string_view() : state.open_line);
  const bool asked = !state.screen_question.empty();
  question_if_unseen();
  if (editing) {
    rl_on_new_line();
    rl_redisplay();
  } else if (asked && state.screen_question.empty()) {
    std::fwrite(state.open_line.data(), 1, state.open_line.size(), stdout);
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

// Writes bytes for the terminal itself (its modes), straight to standard
// output, past the stream's buffer.
void write_terminal(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

// The mouse reports taken out of the input go to the screen; the other
// reports are dropped.
void hand_on_reports() {
  for (const Report& r : state.reports_taken) {
    if (r.form == mouse_form && state.screen_hooks.mouse_report != nullptr) state.screen_hooks.mouse_report(r.bytes);
  }
  state.reports_taken.clear();
}

void check_signal() {
  if (int s = platform::signal_pending()) platform::stop_signal(s);
}

// The window's keys that are gestures while a plot is read and the answer
// line is empty; the arrows are nothing else.
bool arrow_key(char c) { return c >= key_left && c <= key_down; }
bool gesture_key(char c) { return c == '+' || c == '-' || c == '\x7f' || arrow_key(c); }

Gesture key_gesture(char c) {
  Gesture g;
  switch (c) {
    case '+':
    case '-':
      g.kind = Gesture::Kind::scale;
      g.in = c == '+' ? 1 : -1;
      break;
    case key_left:
    case key_right:
    case key_up:
    case key_down:
      g.kind = Gesture::Kind::pan;
      g.dx = c == key_left ? -1 : c == key_right ? 1 : 0;
      g.dy = c == key_down ? -1 : c == key_up ? 1 : 0;
      break;
    default:
      g.kind = Gesture::Kind::back;  // Backspace
      break;
  }
  return g;
}

// Takes the gestures of the pointer. Below a plot, the first one that is
// not a pick answers the read (state.gesture). For a range, the second
// click answers it: the line "ik x1 x2" joins the window's keys, as if
// typed there (ik only when nothing is typed yet: the curve nearest the
// first click). line_empty: nothing is typed in the answer line. True when
// the read is answered.
bool take_pointer(bool line_empty) {
  if (state.pointing == Pointing::none || state.screen_hooks.take_gesture == nullptr) return false;
  while (const std::optional<Gesture> g = state.screen_hooks.take_gesture()) {
    if (state.pointing == Pointing::plot) {
      if (g->kind == Gesture::Kind::pick) continue;
      state.gesture = g;
      return true;
    }
    if (g->kind != Gesture::Kind::pick) continue;
    if (!state.first_pick) {
      state.first_pick = g;
      continue;
    }
    float a = state.first_pick->x, b = g->x;
    if (b < a) std::swap(a, b);
    std::string text;
    if (line_empty) text = std::to_string(state.first_pick->curve > 0 ? state.first_pick->curve : 1);
    for (const float v : {a, b}) {
      const std::string field = fmt::PE(13, 6, v);
      text += " " + field.substr(std::min(field.find_first_not_of(' '), field.size()));
    }
    state.window_keys += text + "\n";
    state.first_pick.reset();
    return true;
  }
  return false;
}

// What one wait on standard input gave.
enum class Got { bytes, nothing, end };

// Waits up to timeout_ms for standard input (up to report_hold_ms while
// the start of a report is held back) and appends what it typed, with the
// terminal's state.reports taken out; a start held back that nothing completes
// is typed. end: the input ended or cannot be read.
Got read_input(std::string& typed, int timeout_ms) {
  struct pollfd p{STDIN_FILENO, POLLIN, 0};
  const int r = ::poll(&p, 1, state.reports.holding() ? report_hold_ms : timeout_ms);
  if (r < 0) return errno == EINTR ? Got::nothing : Got::end;
  if (r == 0) {
    if (!state.reports.holding()) return Got::nothing;
    state.reports.release(typed);
    return Got::bytes;
  }
  char buf[4096];
  const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
  if (n < 0 && errno == EINTR) return Got::nothing;
  if (n <= 0) {
    state.reports.release(typed);
    return Got::end;
  }
  state.reports.feed(std::string_view(buf, static_cast<std::size_t>(n)), typed, state.reports_taken);
  hand_on_reports();
  return Got::bytes;
}

// Waits until standard input has bytes or ends; keeps the window live and
// notices signals meanwhile.
void fill_pending() {
  std::string& typed = state.read_bytes;
  for (;;) {
    check_signal();
    typed.clear();
    const Got got = read_input(typed, screen_live() ? 15 : 200);
    std::string_view text = typed;
    if (state.skipping) {
      const auto nl = text.find('\n');
      if (nl == std::string_view::npos) {
        text = {};  // still inside the cut line
      } else {
        state.skipping = false;
        text.remove_prefix(nl + 1);
      }
    }
    state.pending.append(text);
    if (got == Got::end) state.input_ended = true;
    if (got == Got::end || !text.empty()) return;
    if (got == Got::bytes) continue;
    if (screen_live() && screen_pump()) screen_seen_anew(false);
    state.window_keys += screen_typed();
    if (!state.window_keys.empty() || take_pointer(state.window_text.empty())) return;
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
  while (used < state.window_keys.size() && !done && !state.gesture) {
    const char c = state.window_keys[used++];
    if (gesture_key(c) && state.pointing == Pointing::plot && state.window_text.empty()) {
      state.gesture = key_gesture(c);
    } else if (arrow_key(c)) {
      continue;
    } else if (c == '\n') {
      echo += tty ? "\n" : state.window_text + "\n";
      done = std::move(state.window_text);
      state.window_text.clear();
      state.open_line.clear();
    } else if (c == '\x7f') {
      if (state.window_text.empty()) continue;
      // One character back, with the bytes of its UTF-8 sequence.
      while (!state.window_text.empty() && (static_cast<unsigned char>(state.window_text.back()) & 0xC0U) == 0x80U) {
        state.window_text.pop_back();
      }
      if (!state.window_text.empty()) state.window_text.pop_back();
      if (tty) echo += "\b \b";
    } else {
      state.window_text += c;
      if (tty) echo += c;
    }
  }
  state.window_keys.erase(0, used);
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

extern "C" void on_edited_line(char* text) {
  state.edited_done = true;
  if (text == nullptr) {
    state.edited_line.reset();
  } else {
    state.edited_line = text;
    if (*text != '\0') add_history(text);
    std::free(text);
  }
}

extern "C" char* no_completion(const char*, int) { return nullptr; }

bool edit_input_left() { return state.edit_used < state.edit_input.size(); }

// The editor's input: the next byte typed. When it wants more than has
// come (a pasted text is read whole), it waits for standard input here.
extern "C" int edited_getc(FILE*) {
  while (!edit_input_left()) {
    if (state.edit_ended || platform::signal_pending() != 0) return EOF;
    state.edit_input.erase(0, state.edit_used);
    state.edit_used = 0;
    if (read_input(state.edit_input, 200) == Got::end) state.edit_ended = true;
  }
  return static_cast<unsigned char>(state.edit_input[state.edit_used++]);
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
    rl_callback_handler_install(state.open_line.c_str(), on_edited_line);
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
  state.edited_done = false;
  state.edited_line.reset();
  EditSession session(ask);
  while (!state.edited_done) {
    check_signal();
    // Window keys go through the line editor as if typed at the terminal;
    // so do the bytes that the screen's terminal query read ahead.
    // A gesture key answers the read while nothing is typed; the line
    // of a range picked comes as keys of the window.
    if (take_pointer(rl_end == 0 && !edit_input_left()) && state.gesture) return std::string();
    std::string keys = std::move(state.window_keys) + screen_typed();
    state.window_keys.clear();
    for (std::size_t i = 0; i < keys.size(); ++i) {
      if (state.edited_done) {
        // The keys after the end of the line wait for the next read.
        state.window_keys = keys.substr(i);
        break;
      }
      const char c = keys[i];
      if (gesture_key(c) && state.pointing == Pointing::plot && rl_end == 0 && !edit_input_left()) {
        state.gesture = key_gesture(c);
        state.window_keys = keys.substr(i + 1);
        return std::string();
      }
      if (arrow_key(c)) continue;
      state.reports.feed(std::string_view(&keys[i], 1), state.edit_input, state.reports_taken);
      hand_on_reports();
      while (edit_input_left() && !state.edited_done) rl_callback_read_char();
    }
    while (edit_input_left() && !state.edited_done) rl_callback_read_char();
    if (state.edited_done) break;
    if (state.gesture) return std::string();
    state.edit_input.clear();
    state.edit_used = 0;
    if (state.edit_ended) return std::nullopt;
    const Got got = read_input(state.edit_input, screen_live() ? 15 : 200);
    if (got == Got::end) state.edit_ended = true;
    if (got == Got::nothing && screen_live() && screen_pump()) screen_seen_anew(true);
  }
  return state.edited_line;
}

// A line longer than max_line comes as its first max_line bytes, marked cut.
std::optional<std::string> bounded(std::optional<std::string> line) {
  if (line && line->size() > max_line) {
    line->resize(max_line);
    state.last_cut = true;
  }
  return line;
}

// One line of input, or no value at its end.
std::optional<std::string> next_input_line() {
  // The question is that of this read only.
  struct QuestionOfThisRead {
    ~QuestionOfThisRead() { state.screen_question.clear(); }
  } question_asked;
  question_if_unseen();
  platform::flush_console();
  state.last_cut = false;
  if (state.test_input) {
    check_signal();
    return bounded(take_line(*state.test_input, true));
  }
  if (state.screen_hooks.on_wait != nullptr) state.screen_hooks.on_wait(state.open_line);
  question_if_unseen();
  if (edit_lines()) {
    auto line = read_edited(state.current_ask);
    state.open_line.clear();
    return bounded(std::move(line));
  }
  // A signal is acted on before an answer already read is handed out, so
  // piped answers do not outrun it.
  for (;;) {
    check_signal();
    if (auto line = take_line(state.pending, state.input_ended)) return bounded(std::move(line));
    if (state.pending.size() > max_line + 1) {
      // No line end within the bound: the line is cut here.
      std::string line = state.pending.substr(0, max_line);
      state.pending.clear();
      state.skipping = true;
      state.last_cut = true;
      return line;
    }
    state.window_keys += screen_typed();
    if (auto line = window_line()) return line;
    if (state.gesture) return std::string();
    if (state.input_ended) return std::nullopt;
    fill_pending();
  }
}

// The end of the answers: piped answers that end where something is
// state.unfinished are input that could not be read, and make the status 1.
void answers_ended() {
  if (state.unfinished.empty() || at_terminal()) return;
  std::string why = "they end " + state.unfinished;
  if (!state.last_prompt.empty()) why += ", at \"" + state.last_prompt + "\"";
  platform::input_failed("the answers", why);
}

// The pointer acts during one read only (what it may do: p); the
// terminal's mouse mode is off again at every end of it (an end of the
// program thrown included).
struct PointingRead {
  explicit PointingRead(Pointing p) {
    state.pointing = p;
    state.gesture.reset();
    state.first_pick.reset();
    if (p == Pointing::none) return;
    if (state.screen_hooks.pointing != nullptr) state.screen_hooks.pointing(p);
    if (state.test_input || state.screen_hooks.terminal_pointer == nullptr || isatty(STDIN_FILENO) == 0 ||
        isatty(STDOUT_FILENO) == 0) {
      return;
    }
    const TerminalMouse mouse = state.screen_hooks.terminal_pointer();
    if (mouse == TerminalMouse::none) return;
    std::fflush(stdout);
    state.mouse_on = true;
    write_terminal(mouse_mode_on);
    if (mouse == TerminalMouse::pixels) write_terminal(mouse_pixels_on);
  }
  ~PointingRead() {
    if (state.pointing == Pointing::none) return;
    state.pointing = Pointing::none;
    state.first_pick.reset();
    if (state.screen_hooks.pointing != nullptr) state.screen_hooks.pointing(Pointing::none);
    end_terminal_modes();
  }
  PointingRead(const PointingRead&) = delete;
  PointingRead& operator=(const PointingRead&) = delete;
};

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
  bool cut() const override { return state.last_cut; }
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
      state.last_prompt = fmt::printable(fmt::trim_right(text.substr(first)), 80);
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
    state.open_line += s;
  } else {
    state.open_line = std::string(s.substr(nl + 1));
  }
}

}  // namespace

void line(std::string_view s) {
  write_raw(s);
  std::fputc('\n', stdout);
  state.open_line.clear();
}

void lines(std::initializer_list<std::string_view> texts) {
  for (auto t : texts) line(t);
}

void partial(std::string_view s) {
  write_raw(s);
  platform::flush_console();
}

std::string read_line(Ask ask) {
  state.current_ask = ask;
  std::string line = *console_source.next_line();
  state.current_ask = Ask::plain;
  return line;
}

Reply read_pointed(Pointing what) {
  const PointingRead during(what);
  const bool prompt_open = !state.open_line.empty();
  Reply r;
  r.line = read_line();
  r.gesture = std::move(state.gesture);
  state.gesture.reset();
  if (r.gesture && prompt_open) {
    // The gesture is the answer: the console goes on below the question.
    std::fputc('\n', stdout);
    state.open_line.clear();
  }
  return r;
}

void end_terminal_modes() {
  if (!state.mouse_on) return;
  std::fflush(stdout);
  write_terminal(mouse_mode_off);
  state.mouse_on = false;
}

void status_line(std::string_view text) {
  // Saved cursor, one line up, the line cleared and written, cursor back.
  std::string out = "\x1b" "7\x1b[A\r\x1b[2K";
  out += text;
  out += "\x1b" "8";
  std::fflush(stdout);
  write_terminal(out);
}

std::string read_text(int w, Ask ask) { return fmt::text_field(read_line(ask), w); }

bool read_yes() { return is_yes(read_line()); }

void wait_enter() { read_line(); }

bool at_terminal() {
  if (state.test_input) return state.test_terminal;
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

bool try_read_values(std::initializer_list<Target> targets, Pointing pointing) {
  const PointingRead during(pointing);
  return read_list(console_source, targets).status == ReadStatus::ok;
}

bool try_read_values(std::initializer_list<Target> targets, std::initializer_list<Target> optional) {
  return read_list(console_source, std::span<const Target>(targets.begin(), targets.size()),
                   std::span<const Target>(optional.begin(), optional.size()))
             .status == ReadStatus::ok;
}

void set_unfinished(std::string_view what) { state.unfinished = std::string(what); }

void attach_screen(const ScreenHooks& hooks) { state.screen_hooks = hooks; }

void question_on_screen(std::initializer_list<std::string_view> lines) {
  state.screen_question.assign(lines.begin(), lines.end());
}

void detail::set_input_text(std::string text, bool terminal) {
  state.test_input = std::move(text);
  state.test_terminal = terminal;
}

void detail::reset_input() {
  const ScreenHooks hooks = state.screen_hooks;
  state = State{};
  state.screen_hooks = hooks;
}

}  // namespace platform::console
