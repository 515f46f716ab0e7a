// VANTO: plots neutron spectra and cross sections.
#include <string>

#include "platform/cmdline.hpp"
#include "vanto/devices/fonts.hpp"
#include "screen/viewer.hpp"
#include "vanto/dialogue/entry.hpp"

namespace {

std::string help() {
  return std::string(
             "Usage: vanto [--help | --version]\n"
             "Plots neutron spectra and cross sections read from column files, ENDF-6\n"
             "tapes, group tables and a dosimetry cross-section library: on an emulated\n"
             "PC graphics screen, into a plot file (HP-GL, or PDF, SVG, PNG by the name's\n"
             "ending) and into a 24-pin printer stream. VANTO asks its questions on\n"
             "standard output and reads the answers from standard input, so a whole\n"
             "session can be scripted by piping an answer file into it.\n"
             "\n"
             "Environment [default]:\n") +
         std::string(platform::cmdline::screen_settings_help()) +
         "  VANTO_PRINTER     path of the printer stream [LPT1 in the current directory]\n"
         "  VANTO_MAX_POINTS  points of one curve that every reader takes [5000]\n"
         "  VANTO_DPI         resolution of a PNG plot file, dots per inch [150]\n"
         "  SOURCE_DATE_EPOCH date on the plot file's label, in seconds since 1970\n"
         "                    [today]\n"
         "\n"
         "Font file: ZEVA.FON in the current directory, else in\n"
         "  " + vanto::devices::font_fallback_dir() + "\n"
         "\n"
         "Manual page: vanto(1).\n";
}

}  // namespace

int main(int argc, char** argv) {
  const int status = platform::cmdline::options(argc, argv, {"vanto", help});
  if (status >= 0) return status;
  screen::viewer::attach("VANTO");
  return vanto::dialogue::main_program();
}
