// The viewer's end of the window process. The process (vanto-screen) is
// looked for in the directory of the running program, then in ../lib/vanto
// beside it (an installed program); never through PATH or the current
// directory. It is started with the socket as its descriptor 3, nothing on
// its standard input and output, its standard error into a pipe read here
// (a loader's or a library's complaint is kept as the reason of a fault,
// not shown), in a process group of its own (Ctrl-C at the terminal is the
// program's alone), and with the environment less SDL's library settings.
// Its one argument is the program's name, which names the window's class.
//
// Nothing here blocks on the window process: messages go out as the socket
// takes them (a picture not yet gone is sent later, when the screen has
// changed again meanwhile it is the newer one), so a display that hangs
// cannot hold the dialogue. Writes never raise SIGPIPE; a process that
// ended is reaped at once.
#include "screen/window.hpp"

#include <errno.h>  // program_invocation_short_name
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <vector>

#include "platform/program.hpp"
#include "screen/windowprotocol.hpp"

extern char** environ;

namespace screen::window {

#if VANTO_WITH_WINDOW

namespace {

namespace proto = windowprotocol;
using proto::FromWindow;
using proto::ToWindow;

// How long the window process may take to reach the display.
constexpr int start_ms = 30000;
// How long it may take to say where the window is.
constexpr int answer_ms = 2000;
// A picture waits while this much is still to go out.
constexpr std::size_t backlog = 64 * 1024;
// What is kept of the window process's standard error.
constexpr std::size_t kept_errors = 4096;

struct State {
  pid_t pid = -1;       // the window process, while it runs
  int sock = -1;        // our end of the socket
  int errors = -1;      // its standard error
  std::string said;     // the last of what it wrote there
  std::string in;       // received, not yet a whole message
  std::string out;      // to be sent
  bool up = false;      // the process said its display answers
  bool shown = false;
  std::string title;    // the title sent last
  std::uint64_t sent = ~0ULL;  // the version of the picture sent last
  Events events;        // what happened and was not yet asked for
  std::optional<viewer::Place> place;  // the answer to where
  std::optional<Rect> band;            // the rubber band sent last
};

State state;

// The window process's path, or empty with why.
std::string find_program(std::string& why) {
  const std::string dir = platform::program_dir();
  if (dir.empty()) {
    why = std::string("cannot find ") + proto::program_name + ": the program's directory is unknown";
    return "";
  }
  std::string tried;
  for (const std::string& d : {dir, dir + "/../lib/vanto"}) {
    const std::string path = d + "/" + proto::program_name;
    if (::access(path.c_str(), X_OK) == 0) return path;
    tried += (tried.empty() ? "" : ", ") + path;
  }
  why = std::string("the window program ") + proto::program_name + " is missing (looked for " + tried + ")";
  return "";
}

// The environment less SDL's library settings.
std::vector<char*> child_environment() {
  std::vector<char*> env;
  for (char** e = environ; *e != nullptr; ++e) {
    bool drop = false;
    for (const char* name : proto::library_settings) {
      const std::size_t n = std::strlen(name);
      drop = drop || (std::strncmp(*e, name, n) == 0 && (*e)[n] == '=');
    }
    if (!drop) env.push_back(*e);
  }
  env.push_back(nullptr);
  return env;
}

void read_errors() {
  if (state.errors < 0) return;
  char buf[4096];
  for (;;) {
    const ssize_t n = ::read(state.errors, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    state.said.append(buf, static_cast<std::size_t>(n));
    if (state.said.size() > kept_errors) state.said.erase(0, state.said.size() - kept_errors);
  }
}

// The last line the window process wrote on its standard error.
std::string last_said() {
  std::string s = state.said;
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
  const std::size_t nl = s.rfind('\n');
  if (nl != std::string::npos) s.erase(0, nl + 1);
  return s;
}

// Waits for the window process to end (it has, or is about to, when its
// socket ended; else it is made to), so that no zombie is left. How it
// ended, in words, unless it ended of itself with status 0.
std::string reap() {
  if (state.pid < 0) return "";
  int status = 0;
  pid_t got = 0;
  for (int i = 0; i < 100; ++i) {
    got = ::waitpid(state.pid, &status, WNOHANG);
    if (got != 0 && !(got < 0 && errno == EINTR)) break;
    ::usleep(10000);
  }
  if (got == 0) {
    ::kill(state.pid, SIGKILL);
    while (::waitpid(state.pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  state.pid = -1;
  if (got > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0) return "";
  if (got > 0 && WIFSIGNALED(status)) return std::string("killed by signal ") + std::to_string(WTERMSIG(status));
  if (got > 0 && WIFEXITED(status)) return "status " + std::to_string(WEXITSTATUS(status));
  return "";
}

// The window process is over: everything of it closed and reaped. Why, as
// the user reads it: what the process said (a lost display), else what it
// wrote on its standard error last (a loader's complaint), with the signal
// that killed it, else how it ended.
std::string end_process(std::string why) {
  if (state.sock >= 0) ::close(state.sock);
  state.sock = -1;
  const std::string how = reap();
  read_errors();
  if (state.errors >= 0) ::close(state.errors);
  state.errors = -1;
  const std::string said = last_said();
  if (why.empty() && !said.empty() && !how.empty() && how.rfind("killed", 0) == 0) {
    why = "the window process ended (" + how + "; it said: " + said + ")";
  }
  if (why.empty()) why = said;
  if (why.empty()) why = "the window process ended" + (how.empty() ? std::string() : " (" + how + ")");
  state.up = state.shown = false;
  state.in.clear();
  state.out.clear();
  state.title.clear();
  state.band.reset();
  state.sent = ~0ULL;
  state.said.clear();
  return why;
}

void lose(std::string why) {
  state.events.lost = true;
  state.events.why = end_process(std::move(why));
}


void act(const proto::Message& m) {
  switch (static_cast<FromWindow>(m.kind)) {
    case FromWindow::keys:
      state.events.typed += m.payload;
      break;
    case FromWindow::closed:
      state.events.closed = true;
      state.shown = false;
      break;
    case FromWindow::place:
      if (m.payload.size() == 16) {
        viewer::Place p;
        p.x = static_cast<std::int32_t>(proto::get32(m.payload, 0));
        p.y = static_cast<std::int32_t>(proto::get32(m.payload, 4));
        p.w = static_cast<std::int32_t>(proto::get32(m.payload, 8));
        p.h = static_cast<std::int32_t>(proto::get32(m.payload, 12));
        state.place = p;
      }
      break;
    case FromWindow::lost:
      lose(m.payload);
      break;
    case FromWindow::pointer:
      if (m.payload.size() == 16) {
        PointerEvent ev;
        switch (static_cast<proto::PointerEvent>(proto::get32(m.payload, 0))) {
          case proto::PointerEvent::motion: ev.kind = PointerEvent::Kind::motion; break;
          case proto::PointerEvent::press: ev.kind = PointerEvent::Kind::press; break;
          case proto::PointerEvent::release: ev.kind = PointerEvent::Kind::release; break;
          case proto::PointerEvent::leave: ev.kind = PointerEvent::Kind::leave; break;
          default: return;
        }
        ev.button = static_cast<std::int32_t>(proto::get32(m.payload, 4));
        ev.x = static_cast<std::int32_t>(proto::get32(m.payload, 8));
        ev.y = static_cast<std::int32_t>(proto::get32(m.payload, 12));
        state.events.pointer.push_back(ev);
      }
      break;
    default:
      break;  // ready and failed come at the start only; other kinds are of a later window
  }
}

// Takes what the window process sent and acts on it; its end (the socket
// closed) is the window lost.
void receive() {
  read_errors();
  char buf[4096];
  while (state.sock >= 0) {
    const ssize_t n = ::recv(state.sock, buf, sizeof buf, MSG_DONTWAIT);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    if (n <= 0) {
      // What it sent before it ended is still taken (its last keys, why).
      proto::Message m;
      while (state.sock >= 0 && proto::take(state.in, m) == proto::Taken::message) act(m);
      if (state.sock >= 0) lose("");
      return;
    }
    state.in.append(buf, static_cast<std::size_t>(n));
  }
  proto::Message m;
  while (state.sock >= 0) {
    const proto::Taken t = proto::take(state.in, m);
    if (t == proto::Taken::none) break;
    if (t == proto::Taken::broken) {
      lose("the window process sent what is no message");
      break;
    }
    act(m);
  }
}

// Sends what the socket takes of the queued messages. A window process
// that is gone may have said why before it went: that is read first.
void flush() {
  while (state.sock >= 0 && !state.out.empty()) {
    const ssize_t n = ::send(state.sock, state.out.data(), state.out.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    if (n <= 0) {
      state.out.clear();
      receive();
      if (state.sock >= 0) lose("");
      return;
    }
    state.out.erase(0, static_cast<std::size_t>(n));
  }
}

// Waits at most ms for the window process to send something (or end).
void await(int ms) {
  struct pollfd p{state.sock, POLLIN, 0};
  const int r = ::poll(&p, 1, ms);
  if (r > 0) receive();
}

bool spawn(const std::string& path, std::string& why) {
  int pair[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
    why = std::string("no socket for the window: ") + std::strerror(errno);
    return false;
  }
  // The child's end on a descriptor above its target, so that the copy to
  // descriptor 3 is a real one (which clears close-on-exec).
  const int theirs = ::fcntl(pair[1], F_DUPFD_CLOEXEC, proto::socket_fd + 1);
  ::close(pair[1]);
  int err[2];
  if (theirs < 0 || ::pipe2(err, O_CLOEXEC) != 0) {
    why = std::string("no socket for the window: ") + std::strerror(errno);
    ::close(pair[0]);
    if (theirs >= 0) ::close(theirs);
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
  posix_spawn_file_actions_adddup2(&actions, theirs, proto::socket_fd);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  for (int s : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGQUIT}) sigaddset(&defaults, s);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setpgroup(&attr, 0);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
  // The program's name: the window's class.
  std::string arg0 = path;
  std::string arg1 = program_invocation_short_name;
  char* argv[] = {arg0.data(), arg1.data(), nullptr};
  std::vector<char*> env = child_environment();
  pid_t pid = -1;
  const int e = ::posix_spawn(&pid, path.c_str(), &actions, &attr, argv, env.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  ::close(theirs);
  ::close(err[1]);
  if (e != 0) {
    why = path + ": " + std::strerror(e);
    ::close(pair[0]);
    ::close(err[0]);
    return false;
  }
  state.pid = pid;
  state.sock = pair[0];
  state.errors = err[0];
  ::fcntl(state.errors, F_SETFL, O_NONBLOCK);
  return true;
}

}  // namespace

bool available() { return true; }

bool start(std::string& why, Fault& fault) {
  fault = Fault::none;
  if (state.up) return true;
  const std::string path = find_program(why);
  if (path.empty() || !spawn(path, why)) {
    fault = Fault::no_program;
    return false;
  }
  // The first message says whether a display answers.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(start_ms);
  proto::Message m;
  for (;;) {
    const proto::Taken t = proto::take(state.in, m);
    if (t == proto::Taken::message && static_cast<FromWindow>(m.kind) == FromWindow::ready) {
      state.up = true;
      return true;
    }
    if (t == proto::Taken::message && static_cast<FromWindow>(m.kind) == FromWindow::failed) {
      why = end_process(m.payload);
      fault = Fault::no_display;
      return false;
    }
    if (t != proto::Taken::none) {
      why = end_process("the window process sent what is no message");
      fault = Fault::no_program;
      return false;
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0 || platform::signal_pending() != 0) {
      why = end_process(left <= 0 ? "the display did not answer within " + std::to_string(start_ms / 1000) + " s"
                                  : std::string("interrupted"));
      fault = Fault::no_display;
      return false;
    }
    struct pollfd p{state.sock, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left)) <= 0) continue;
    char buf[4096];
    const ssize_t n = ::recv(state.sock, buf, sizeof buf, MSG_DONTWAIT);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) {
      // It ended before it could say: it did not run (a library it needs
      // cannot be loaded), or broke.
      why = end_process("");
      fault = Fault::no_program;
      return false;
    }
    state.in.append(buf, static_cast<std::size_t>(n));
  }
}

bool show(const Picture& pic, std::string_view title, std::string& why) {
  receive();
  if (state.events.lost || !state.up) {
    why = state.events.lost ? state.events.why : std::string("the window is not started");
    return false;
  }
  // A close not yet taken by the viewer keeps the window hidden.
  if (pic.width == 0 || state.events.closed) return true;
  if (state.title != title) {
    state.title = std::string(title);
    proto::append(state.out, ToWindow::title, title);
  }
  if (pic.version != state.sent && state.out.size() < backlog) {
    std::string p;
    proto::put32(p, static_cast<std::uint32_t>(pic.width));
    proto::put32(p, static_cast<std::uint32_t>(pic.height));
    for (const video::Rgb& c : pic.palette) {
      p += static_cast<char>(c.r);
      p += static_cast<char>(c.g);
      p += static_cast<char>(c.b);
    }
    p.append(reinterpret_cast<const char*>(pic.pixels.data()), pic.pixels.size());
    proto::append(state.out, ToWindow::picture, p);
    state.sent = pic.version;
  }
  if (!state.shown) {
    proto::append(state.out, ToWindow::show);
    state.shown = true;
  }
  flush();
  if (state.events.lost) {
    why = state.events.why;
    return false;
  }
  return true;
}

void hide() {
  if (!state.up || !state.shown) return;
  proto::append(state.out, ToWindow::hide);
  state.shown = false;
  flush();
}

bool shown() { return state.up && state.shown; }

Events poll_events() {
  if (state.up) {
    flush();
    receive();
  }
  Events ev = std::move(state.events);
  state.events = Events{};
  return ev;
}

std::optional<viewer::Place> place() {
  if (!shown()) return std::nullopt;
  state.place.reset();
  proto::append(state.out, ToWindow::where);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(answer_ms);
  while (state.sock >= 0 && !state.place && std::chrono::steady_clock::now() < deadline) {
    flush();
    await(10);
  }
  if (!state.place || state.place->w == 0) return std::nullopt;
  return state.place;
}

void band(std::optional<Rect> r) {
  if (!state.up) return;
  const bool same = r.has_value() == state.band.has_value() &&
                    (!r || (r->x0 == state.band->x0 && r->y0 == state.band->y0 && r->x1 == state.band->x1 &&
                            r->y1 == state.band->y1));
  if (same) return;
  state.band = r;
  std::string p;
  if (r) {
    for (std::int32_t v : {r->x0, r->y0, r->x1, r->y1}) proto::put32(p, static_cast<std::uint32_t>(v));
  }
  proto::append(state.out, ToWindow::band, p);
  flush();
}

void stop() {
  if (state.pid < 0 && state.sock < 0) return;
  end_process("");
  state.events = Events{};
}

#else  // built without the window

bool available() { return false; }
bool start(std::string& why, Fault& fault) {
  why = "built without the screen window";
  fault = Fault::no_program;
  return false;
}
bool show(const Picture&, std::string_view, std::string& why) {
  why = "built without the screen window";
  return false;
}
void hide() {}
bool shown() { return false; }
Events poll_events() { return {}; }
std::optional<viewer::Place> place() { return std::nullopt; }
void band(std::optional<Rect>) {}
void stop() {}

#endif  // VANTO_WITH_WINDOW

}  // namespace screen::window
