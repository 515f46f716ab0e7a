#include "screen/terminal.hpp"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>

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

bool reports_sixel(std::string& typed, int timeout_ms) {
  if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) return false;
  struct termios saved;
  if (tcgetattr(STDIN_FILENO, &saved) != 0) return false;
  // The reply must neither wait for a line end nor be echoed.
  struct termios raw = saved;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0) return false;

  std::fflush(stdout);
  bool asked = ::write(STDOUT_FILENO, query.data(), query.size()) == static_cast<ssize_t>(query.size());
  std::string in;
  std::pair<std::size_t, std::size_t> at{std::string::npos, 0};
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (asked && at.first == std::string::npos) {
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
    at = find_reply(in);
  }
  tcsetattr(STDIN_FILENO, TCSANOW, &saved);

  if (at.first == std::string::npos) {
    typed += in;
    return false;
  }
  typed += in.substr(0, at.first);
  typed += in.substr(at.second);
  return reply_lists_sixel(std::string_view(in).substr(at.first, at.second - at.first));
}

}  // namespace screen::terminal
