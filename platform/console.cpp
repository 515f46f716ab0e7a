#include "platform/console.hpp"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <optional>

#include "platform/program.hpp"
#include "platform/viewer.hpp"

namespace platform::console {

namespace {

// Bytes read from standard input and not yet handed out as lines.
std::string pending;
bool input_ended = false;
std::optional<std::string> test_input;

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
    int timeout = viewer::live() ? 15 : 200;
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
      pending.append(buf, static_cast<std::size_t>(n));
      return;
    }
    if (viewer::live()) viewer::pump();
  }
}

// One line of input, or no value at its end.
std::optional<std::string> next_input_line() {
  std::fflush(stdout);
  if (test_input) {
    check_signal();
    return take_line(*test_input, true);
  }
  viewer::on_wait();
  for (;;) {
    if (auto line = take_line(pending, input_ended)) return line;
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
};

ConsoleSource console_source;

void write_raw(std::string_view s) { std::fwrite(s.data(), 1, s.size(), stdout); }

}  // namespace

void line(std::string_view s) {
  write_raw(s);
  std::fputc('\n', stdout);
}

void lines(std::initializer_list<std::string_view> texts) {
  for (auto t : texts) line(t);
}

void partial(std::string_view s) {
  write_raw(s);
  std::fflush(stdout);
}

std::string read_line(Ask) { return *console_source.next_line(); }

std::string read_text(int w, Ask ask) { return fmt::text_field(read_line(ask), w); }

bool read_yes() { return is_yes(read_line()); }

void wait_enter() { read_line(); }

void read_values(std::string_view what, std::initializer_list<Target> targets) {
  ListRead r = read_list(console_source, targets);
  if (r.status == ReadStatus::error) {
    std::string msg = "cannot read the answer \"" + r.text + "\": expected " + std::string(what);
    if (!r.bad_item.empty()) msg += ", and \"" + r.bad_item + "\" is not one";
    platform::stop_error(msg);
  }
}

bool try_read_values(std::initializer_list<Target> targets) {
  return read_list(console_source, targets).status == ReadStatus::ok;
}

LineSource& source() { return console_source; }

void set_input_text(std::string text) { test_input = std::move(text); }

void reset_input() {
  test_input.reset();
  pending.clear();
  input_ended = false;
}

}  // namespace platform::console
