// The command line of both programs. They are steered by their dialogue on
// standard input; the only arguments are --help and --version, so that a
// user can ask what a program is without starting it.
#pragma once

#include <string>
#include <string_view>

namespace platform::cmdline {

// What a program says about itself.
struct Usage {
  std::string_view name;  // the program's name in its messages: "vanto"
  std::string (*help)();  // the text of --help, made only when asked for
};

// Looks at the arguments before anything else runs. No arguments: returns
// -1, and the program runs its dialogue. A lone --help or --version writes
// its text on standard output and returns 0 (1 when that output cannot be
// written). Anything else writes a one-line usage error on standard error
// and returns 2.
int options(int argc, char** argv, const Usage& usage);

// The version of the programs, that of the project's build.
std::string_view version();

// The help lines about the settings of the emulated screen and adapter,
// which both programs honour (VANTO_SCREEN, VANTO_ADAPTER).
std::string_view screen_settings_help();

}  // namespace platform::cmdline
