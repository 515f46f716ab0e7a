#include "vanto/tools/doscommand.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>

#include "platform/console.hpp"

extern char** environ;

namespace vanto::tools {

namespace con = platform::console;

int runcommand(const std::string& line) {
  std::fflush(stdout);
  std::fflush(stderr);
  // As system() does: while the command runs, Ctrl-C is the command's,
  // not this program's.
  struct sigaction ignore{}, old_int{}, old_quit{};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGINT, &ignore, &old_int);
  sigaction(SIGQUIT, &ignore, &old_quit);

  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGQUIT);
  sigaddset(&defaults, SIGTERM);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);

  // Answers piped into the program stay its own: a command reads from the
  // terminal only when the program does.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!isatty(STDIN_FILENO))
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);

  char sh[] = "/bin/sh";
  char dash_c[] = "-c";
  std::string cmd = line;
  char* argv[] = {sh, dash_c, cmd.data(), nullptr};
  pid_t pid = 0;
  int status = -1;
  int err = posix_spawn(&pid, "/bin/sh", &actions, &attr, argv, environ);
  if (err == 0) {
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  } else {
    std::fprintf(stderr, "sh: cannot be started\n");
  }
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  sigaction(SIGINT, &old_int, nullptr);
  sigaction(SIGQUIT, &old_quit, nullptr);
  return status;
}

void doscommand() {
  for (;;) {
    con::line(" DOS-command, terminate by: # (asc 35)");
    con::partial(" dos>");
    // The whole line as typed: a command cut short can do something other
    // than what was asked (a path cut to its parent directory).
    std::string cmd = con::read_line();
    if (!cmd.empty() && cmd[0] == '#') return;
    auto last = cmd.find_last_not_of(' ');
    if (last == std::string::npos) continue;
    cmd.resize(last + 1);
    // A NUL byte would end the shell's argument there: such a line cannot
    // be run whole, so it is not run at all.
    if (cmd.find('\0') != std::string::npos) {
      con::line(" the command holds a NUL byte and is not run");
      continue;
    }
    runcommand(cmd);
  }
}

}  // namespace vanto::tools
