// VANTO: plots neutron spectra and cross sections.
#include <string>

#include "platform/cmdline.hpp"
#include "vanto/devices/fonts.hpp"
#include "screen/viewer.hpp"
#include "vanto/dialogue/entry.hpp"

namespace {

// The text is put together at each call, since the screen settings and the fallback font directory
// come from functions of their own; the rest is fixed wording. The defaults in square brackets,
// such as 5000 points or 150 dots per inch, belong to that wording and are not taken from the code
// that applies them, so a changed default has to be entered here by hand.
std::string help() {
  // Neighbouring literals join into one without an operator, and a + stands only where the text of
  // a called function comes in. Each literal therefore has to carry its own line end, or two lines
  // of the help run together.
  return std::string(
             "Usage: vanto [--help | --version]\n"
             "Plots neutron spectra and cross sections read from column files, ENDF-6\n"
             "tapes, group tables and a dosimetry cross-section library: on an emulated\n"
             "PC graphics screen, into a plot file (HP-GL, or PDF, SVG, PNG by the name's\n"
             "ending) and into a 24-pin printer stream. VANTO asks its questions on\n"
             "standard output and reads the answers from standard input, so a whole\n"
             "session can be scripted by piping an answer file into it.\n"
             "\n"
             "A plot-file name ending in .csv writes the plotted values as a table\n"
             "(CSV: header records beginning with #, then curve,x,y,dy,x_left,x_right\n"
             "rows, the curves two empty records apart) instead of a drawing.\n"
             "Column files: after iskip, ichenn (ifmt 2) or iskip (ifmt 22) the\n"
             "columns of x, y and dy (of y and dy) may follow, and how dy is given:\n"
             "0 absolute, 1 relative, 2 per cent of |y|; e.g. 0 1 1 3 4 2. A line\n"
             "whose first value is not a number (a header) is skipped and counted.\n"
             "Below a plot, RA draws every curve divided by the first (RA 3: by curve\n"
             "3) until RA or OK again; FO folds the first curve (a spectrum) with\n"
             "every other (reaction rate, spectrum average), also as NAME-fold.csv\n"
             "beside a plot file NAME.csv.\n"
             "ENDF tapes: mat, mt may be followed by MF (3; 5 spectra, 10 final\n"
             "states), a pick (MF 10: the final state LFS; MF 5: the incident energy,\n"
             "eV) and a temperature (K, where a tape holds the material more than\n"
             "once); e.g. 4837 16 5 1.4e7, or 2600,102,,,600. 0,0 lists the tape's\n"
             "MF 3, 5 and 10 sections; 0,0,MF lists file MF alone.\n"
             "\n"
             "Environment [default]:\n") +
         std::string(platform::cmdline::screen_settings_help()) +
         "  VANTO_PRINTER     path of the printer stream [LPT1 in the current directory]\n"
         "  VANTO_MAX_POINTS  points of one curve that every reader takes [5000]\n"
         "  VANTO_DPI         resolution of a PNG plot file, dots per inch [150]\n"
         "  VANTO_INK         ink of a PDF, SVG or PNG plot file: colour (or color),\n"
         "                    or mono: black and grey, each pen its own dash pattern\n"
         "                    [colour]\n"
         "  VANTO_PAGE        size of a PDF, SVG or PNG plot file: a4, the whole\n"
         "                    sheet, or fit, the drawing with 2 mm around it [a4]\n"
         "  VANTO_INTERP      line: straight lines between a curve's points; law: by\n"
         "                    its interpolation law on the plot's axes [line]\n"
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
  // help is handed over uncalled, so its text is built only if the option handling calls it.
  const int status = platform::cmdline::options(argc, argv, {"vanto", help});
  // A status of 0 or more is the exit code and ends the run here, before a viewer is attached or a
  // question asked; a negative one lets the program go on.
  if (status >= 0) return status;
  // Attached ahead of the dialogue, which runs until the program ends and leaves no later place
  // for it.
  screen::viewer::attach("VANTO");
  return vanto::dialogue::main_program();
}
