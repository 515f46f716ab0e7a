// GLYFO: writes VANTO's pixel font file ZEVA.FON.
#include <string>

#include "glyfo/glyfo.hpp"
#include "platform/cmdline.hpp"
#include "platform/program.hpp"
#include "screen/viewer.hpp"

namespace {

// The five presses are one for each set in program() and three in showfonts, one after each set
// and one at the end; a change to those waits must be matched here.
std::string help() {
  return std::string(
             "Usage: glyfo [--help | --version]\n"
             "Writes ZEVA.FON, the pixel font file that VANTO draws its text with, into\n"
             "the current directory: every character of the emulated graphics adapter's\n"
             "text fonts is drawn and read back pixel by pixel, then both fonts are\n"
             "shown on the screen. GLYFO reads from standard input only the five presses\n"
             "of Enter it waits for.\n"
             "\n"
             "Environment [default]:\n") +
         std::string(platform::cmdline::screen_settings_help()) +
         "\n"
         "VANTO looks for ZEVA.FON in its current directory first, then in the\n"
         "directory the build or the installation put it in.\n"
         "\n"
         "Manual page: glyfo(1).\n";
}

}  // namespace

int main(int argc, char** argv) {
  const int status = platform::cmdline::options(argc, argv, {"glyfo", help});
  // Only -1 goes on to the program; 0, 1 and 2 are exit statuses, returned before a screen is
  // attached.
  if (status >= 0) return status;
  screen::viewer::attach("GLYFO");
  return platform::run_program(glyfo::program, glyfo::finish);
}
