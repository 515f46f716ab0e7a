// The command escape: runs the user's command lines through the POSIX
// shell until a line begins with "#".
#pragma once

#include <string>

namespace vanto::tools {

// Runs one command line with "sh -c"; returns the shell's exit status.
int runcommand(const std::string& line);

void doscommand();

}  // namespace vanto::tools
