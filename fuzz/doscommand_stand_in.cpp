// The command escape of the session target: the same prompt and "#" end
// as vanto/tools/doscommand.cpp, but the fuzzer's lines are never handed
// to a shell. Linked in place of that file's object.
#include "platform/console.hpp"
#include "vanto/tools/doscommand.hpp"

namespace vanto::tools {

namespace con = platform::console;

int runcommand(const std::string&) { return 0; }

void doscommand() {
  for (;;) {
    con::line(" DOS-command, terminate by: # (asc 35)");
    con::partial(" dos>");
    const std::string cmd = con::read_line();
    if (!cmd.empty() && cmd[0] == '#') return;
    runcommand(cmd);
  }
}

}  // namespace vanto::tools
