#include "screen/terminal.hpp"

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <utility>

namespace screen::terminal {

namespace {

constexpr std::string_view query = "\x1b[c";
constexpr std::string_view reply_start = "\x1b[?";

// Where the reply is in what was read: [begin, end), or begin == npos
// while it is not complete.
std::pair<std::size_t, std::size_t> find_reply(const std::string& in) {
  const std::size_t b = in.find(reply_start);
  if (b == std::string::npos) return {std::string::npos, 0};
  for (std::size_t i = b + reply_start.size(); i < in.size(); ++i) {
    const char c = in[i];
    if (c == 'c') return {b, i + 1};
    if ((c < '0' || c > '9') && c != ';') return {std::string::npos, 0};  // no device attributes
  }
  return {std::string::npos, 0};
}

}  // namespace

bool reply_lists_sixel(std::string_view reply) {
  if (reply.substr(0, reply_start.size()) != reply_start || reply.empty() || reply.back() != 'c') return false;
  std::string_view attrs = reply.substr(reply_start.size(), reply.size() - reply_start.size() - 1);
  while (!attrs.empty()) {
    const std::size_t semi = attrs.find(';');
    if (attrs.substr(0, semi) == "4") return true;
    if (semi == std::string_view::npos) break;
    attrs.remove_prefix(semi + 1);
  }
  return false;
}

namespace {

// Sends query to the terminal and reads its answer, without a line end
// and without echo, until done says the replies are complete or
// timeout_ms pass. What was read comes back whole; empty when standard
// input and output are no terminal.
template <typename Done>
std::string exchange(std::string_view ask, Done done, int timeout_ms) {
  if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) return {};
  struct termios saved;
  if (tcgetattr(STDIN_FILENO, &saved) != 0) return {};
  // The reply must neither wait for a line end nor be echoed.
  struct termios raw = saved;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0) return {};

  std::fflush(stdout);
  const bool asked = ::write(STDOUT_FILENO, ask.data(), ask.size()) == static_cast<ssize_t>(ask.size());
  std::string in;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (asked && !done(in)) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0) break;
    struct pollfd p{STDIN_FILENO, POLLIN, 0};
    const int r = ::poll(&p, 1, static_cast<int>(left));
    if (r < 0 && errno == EINTR) continue;  // a signal is acted on at the wait for the answer
    if (r <= 0) break;
    char buf[256];
    const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    in.append(buf, static_cast<std::size_t>(n));
  }
  tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  return in;
}

// Where a reply ESC [ <lead> digits and semicolons <final> is in what was
// read: [begin, end), or begin npos.
std::pair<std::size_t, std::size_t> find_csi(std::string_view in, std::string_view lead, char final) {
  const std::string start = "\x1b[" + std::string(lead);
  for (std::size_t b = in.find(start); b != std::string_view::npos; b = in.find(start, b + 1)) {
    std::size_t i = b + start.size();
    while (i < in.size() && ((in[i] >= '0' && in[i] <= '9') || in[i] == ';')) ++i;
    if (i < in.size() && in[i] == final) return {b, i + 1};
  }
  return {std::string_view::npos, 0};
}

// Takes the reply found out of in and hands it back; the rest of in stays.
std::string take(std::string& in, std::pair<std::size_t, std::size_t> at) {
  if (at.first == std::string::npos) return {};
  std::string reply = in.substr(at.first, at.second - at.first);
  in.erase(at.first, at.second - at.first);
  return reply;
}

}  // namespace

std::vector<int> reply_numbers(std::string_view reply) {
  std::vector<int> out;
  std::size_t i = reply.find('[');
  if (i == std::string_view::npos) return out;
  ++i;
  if (i < reply.size() && (reply[i] == '?' || reply[i] == '<')) ++i;
  int v = 0;
  bool any = false;
  for (; i < reply.size(); ++i) {
    const char c = reply[i];
    if (c >= '0' && c <= '9') {
      v = v * 10 + (c - '0');
      any = true;
      if (v > 1000000) v = 1000000;
    } else if (c == ';') {
      out.push_back(v);
      v = 0;
      any = false;
    } else {
      if (any || !out.empty()) out.push_back(v);
      break;
    }
  }
  return out;
}

Geometry window_size() {
  Geometry g;
  struct winsize ws {};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0) {
    g.cols = ws.ws_col;
    g.rows = ws.ws_row;
    g.width = ws.ws_xpixel;
    g.height = ws.ws_ypixel;
    if (g.cols > 0 && g.width > 0) g.cell_w = g.width / g.cols;
    if (g.rows > 0 && g.height > 0) g.cell_h = g.height / g.rows;
  }
  return g;
}

Geometry asked_geometry(std::string& typed, int timeout_ms) {
  Geometry g;
  // Both replies are awaited; a terminal that refuses one sends nothing
  // for it, and the wait ends at the time-out.
  std::string in = exchange(
      "\x1b[14t\x1b[16t",
      [](const std::string& s) {
        return find_csi(s, "4;", 't').first != std::string::npos && find_csi(s, "6;", 't').first != std::string::npos;
      },
      timeout_ms);
  const std::vector<int> area = reply_numbers(take(in, find_csi(in, "4;", 't')));
  const std::vector<int> cell = reply_numbers(take(in, find_csi(in, "6;", 't')));
  typed += in;
  if (area.size() == 3) {
    g.height = area[1];
    g.width = area[2];
  }
  if (cell.size() == 3) {
    g.cell_h = cell[1];
    g.cell_w = cell[2];
  }
  return g;
}

bool reports_pixels(std::string& typed, int timeout_ms) {
  constexpr std::string_view reply = "\x1b[?1016;";
  const auto found = [reply](const std::string& s) {
    const std::size_t at = s.find(reply);
    return at != std::string::npos && s.find("$y", at) != std::string::npos;
  };
  std::string in = exchange("\x1b[?1016$p", found, timeout_ms);
  if (!found(in)) {
    typed += in;
    return false;
  }
  const std::size_t at = in.find(reply);
  const std::size_t end = in.find("$y", at) + 2;
  const char state = at + reply.size() < in.size() ? in[at + reply.size()] : '0';
  typed += in.substr(0, at) + in.substr(end);
  // 1 set, 2 reset, 3 and 4 permanently so; 0 not known.
  return state >= '1' && state <= '4';
}

Cell cursor(std::string& typed, int timeout_ms) {
  std::string in = exchange(
      "\x1b[6n", [](const std::string& s) { return find_csi(s, "", 'R').first != std::string::npos; }, timeout_ms);
  const std::vector<int> at = reply_numbers(take(in, find_csi(in, "", 'R')));
  typed += in;
  if (at.size() != 2) return {};
  return {at[0], at[1]};
}

bool reports_sixel(std::string& typed, int timeout_ms) {
  if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) return false;
  const std::string in = exchange(
      query, [](const std::string& got) { return find_reply(got).first != std::string::npos; }, timeout_ms);
  const std::pair<std::size_t, std::size_t> at = find_reply(in);
  if (at.first == std::string::npos) {
    typed += in;
    return false;
  }
  typed += in.substr(0, at.first);
  typed += in.substr(at.second);
  return reply_lists_sixel(std::string_view(in).substr(at.first, at.second - at.first));
}

}  // namespace screen::terminal
