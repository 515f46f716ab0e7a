// The main dialogue: banner and file prompt, the per-file settings, the
// reader of the chosen format, finishing the curve, and the questions that
// lead to the next file.
#include "vanto/dialogue/entry.hpp"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/console.hpp"
#include "platform/numbers.hpp"
#include "platform/program.hpp"
#include "platform/textfile.hpp"
#include "vanto/devices/state.hpp"
#include "vanto/dialogue/plotloop.hpp"
#include "vanto/dialogue/testing.hpp"
#include "vanto/page/page.hpp"
#include "vanto/readers/readers.hpp"
#include "vanto/store/store.hpp"

namespace vanto::dialogue {

namespace con = platform::console;
namespace fmt = platform::fmt;
using platform::fmt::text_field;

namespace {

// Dialogue state of the main program.
struct State {
  std::int32_t icurve = 1;  // curve read since the last fresh start; 1 = first of a plot
  store::EnergyUnit xunit = store::EnergyUnit::none;  // unit of the plot's x values
  float ymax1 = 0.0F;       // largest y of the first curve, before any factor
  float ymaxc = 0.0F;       // largest y of the curve just read
  std::string fname = text_field("", 20);  // the name as the curve text shows it
  std::string path;                   // the whole name as typed, to open
  std::int32_t ifee = 0, lay = 1, iun = 0, ifmt = 2;
  float fakt = 1.0F;
  bool delivered = false;  // the present file gave at least one curve
};

void fresh_start(State& s) {
  s.icurve = 1;
  s.xunit = store::EnergyUnit::none;
  s.fakt = 1.0F;
  s.iun = 0;
}

// The curve text of a file name: the name itself when it fits the
// 20-character field, else its last component (after the last '/').
std::string_view curve_name(std::string_view path) {
  if (path.size() <= 20) return path;
  const auto slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// A file name as the messages quote it.
std::string quoted(std::string_view path) { return "\"" + fmt::printable(path, 200) + "\""; }

// The banner and the file name, until a file can be opened. A name that
// cannot be opened brings the banner back; standard error says why, and
// with piped answers the run ends with status 1 (the answers are out of
// step with the questions).
void open_input(State& s, platform::TextFile& f) {
  for (;;) {
    con::set_unfinished("");
    con::lines({" PROGRAM VANTO BY ORVEN", " PLOTTING SPECTRUM FILES OR CROSS SECTION FILES OF SPECIAL",
                " FORMATURE.", " YOU ARE PROMPTED BY THE PROGRAM TO TYPE THE PARAMETERS", " ",
                " give file name of input file"});
    // Names longer than the 20-character field are opened whole; the curve
    // text is then made from the last component of the name.
    std::string typed = con::read_line(con::Ask::file_name);
    s.path = std::string(fmt::trim_right(typed));
    s.fname = fmt::text_field(curve_name(s.path), 20);
    if (f.open(s.path)) {
      con::set_unfinished("before the curve of file " + quoted(s.path) + " is plotted");
      return;
    }
    const std::string why = s.path.empty() ? "no name given" : f.reason();
    platform::say_error("cannot open the input file " + quoted(s.path) + ": " + why);
    if (!con::at_terminal()) platform::input_failed("file " + quoted(s.path), why);
  }
}

// ifee and lay, for the first curve of a plot. A lay outside 1..4 is
// asked for again.
void ask_layout(State& s) {
  s.xunit = store::EnergyUnit::none;
  for (;;) {
    con::lines({" if f(E)*E is wanted: ifee=1, otherwise: ifee=0",
                " F(E)*E means fluence per unit lethargy", " lay-parameter for axis scaling:",
                " lay=1: x-linear,      y-linear", " lay=2: x-logarithm,   y-linear",
                " lay=3: x-linear,      y-logarithm", " lay=4: x-logarithm,   y-logarithm", "",
                " give ifee,lay"});
    // A typo at a terminal gets the question again.
    if (!con::read_values("ifee, lay (two integers)", {&s.ifee, &s.lay})) continue;
    if (s.lay >= 1 && s.lay <= 4) return;
    con::line(" lay must be 1, 2, 3 or 4");
  }
}

// iun and fakt; a typo at a terminal gets the question again.
void ask_factor(State& s) {
  do {
    con::lines({" ", " abs(iun)=1    : there are uncertainties in the file",
                " if iun negative, the square roots of the y-values are taken",
                " fakt     : all y-values are multiplied by fakt",
                " fakt=0.0 : normalization of this curve to max. of the first", "            curve.",
                " fakt should normally chosen to fakt=1.0", " give iun,fakt"});
  } while (!con::read_values("iun, fakt (an integer and a real)", {&s.iun, &s.fakt}));
}

// ifmt, the format of the file; a typo at a terminal gets the question
// again.
void ask_format(State& s) {
  do {
    con::lines({" formature of the input file:", " ifmt=1 : special file format of the KELDA package",
                "     =2 : multichannel, i. e. a few comment lines,",
                "          (you are prompted to the number to skip over)",
                "          followed by lines of x,y, or x,y,sig values,",
                "          sig-values are read in if iun=1",
                "     =22: multichannel, i. e. a few comment lines,",
                "          (you are prompted to the number to skip over)",
                "          followed by lines of y, or y, sig values,",
                "          sig-values are read in if iun=1",
                "     =3 : endf format, you are prompted to mat, mt values", "     =4 : special format ",
                "     =5 : DOSCROSS (SAND-II) FORMATTED OR UNFORMATTED CROSS",
                "          SECTION LIBRARY", "          you are prompted to the name of a reaction",
                std::string(27, ' '), " ", " give ifmt"});
  } while (!con::read_values("ifmt (an integer)", {&s.ifmt}));
}

// Finishes the curve the reader gave (factor, texts, input kind) and hands
// it over to the plot loop.
void finish_curve(State& s, const readers::CurveInfo& info, std::string_view material,
                  std::int32_t mat, std::int32_t mt, std::string_view reaction, std::int32_t mf = 3,
                  std::string_view pick = {}) {
  store::Curve& c = store::work;
  s.ymaxc = info.ymaxc;
  s.iun = platform::magnitude(s.iun);
  if (s.icurve == 1) s.ymax1 = s.ymaxc;
  if (s.fakt == 0.0F) {
    if (s.ymaxc == 0.0F) {
      con::line(" fakt=0.0: the largest y value of this curve is 0.0, factor 1.0 kept");
      s.fakt = 1.0F;
    } else {
      s.fakt = s.ymax1 / s.ymaxc;
    }
  }
  for (std::int32_t i = 1; i <= c.n; ++i) {
    c.y[i] = s.fakt * c.y[i];
    if (s.iun == 1) c.dy[i] = s.fakt * c.dy[i];
  }
  std::string com = text_field("", 20);
  std::string text;
  if (s.ifmt == 3) {
    // MF 5 and MF 10 curves: the file in the text, what was picked (the
    // incident energy, the final state) after the material in the comment.
    com = pick.empty() ? text_field(material, 20) : text_field(material, 11) + text_field(pick, 9);
    text = "MAT=" + fmt::I(4, mat) + " MT=" + fmt::I(3, mt) + (mf == 3 ? fmt::X(5) : " MF" + fmt::I(2, mf));
  } else {
    text = s.fname;
  }
  NewCurve nc;
  // A curve with uncertainties goes to the store as histogram input.
  nc.bars = s.iun == 1;
  nc.modin = nc.bars ? store::InputKind::histogram : info.modin;
  nc.read = {info.modin, info.laws};
  nc.modpl = info.modpl;
  nc.new_plot = s.icurve == 1;
  if (s.ifmt == 5) {
    if (s.icurve != 1) {
      // The reaction is read: the answers may end at this question.
      con::set_unfinished("");
      con::lines({" Add new PLOT to the old one ?", " yes: press enter", " no : give n"});
      if (!con::read_yes()) nc.new_plot = true;
    }
    ++s.icurve;
    com = s.fname;
    text = text_field(reaction, 8) + fmt::X(12);
  }
  nc.lay = s.lay;
  nc.per_lethargy = s.ifee == 1;
  nc.text = text_field(text, 20);
  nc.com = text_field(com, 20);
  nc.xunit = s.xunit;
  nc.curve_unit = info.xunit;
  s.delivered = true;
  plotloop(c, nc);
  // The file's next reaction, or the end of the file, may be asked for
  // now: an end of the answers there ends the run as usual.
  con::set_unfinished("");
}

// Reads the curves of one opened file; returns when the file is done
// (true: go on to the questions about the next file) or when the file
// prompt must come again (false).
bool read_file(State& s, platform::TextFile& f) {
  store::Curve& c = store::work;
  for (;;) {
    if (s.ifmt == 2 || s.ifmt == 22) {
      bool has_x = s.ifmt == 2;
      s.ifmt = 2;
      auto info = readers::read_columns(f, has_x, s.iun, c, s.xunit);
      if (c.n > 0) finish_curve(s, info, "", 0, 0, "");
      return true;
    }
    if (s.ifmt == 3) {
      auto r = readers::read_endf(f, s.path, s.icurve, s.xunit, c);
      if (r.outcome == readers::Outcome::end_of_file) return true;
      if (r.outcome == readers::Outcome::file_prompt) return false;
      if (c.n > 0) finish_curve(s, r.info, r.material, r.mat, r.mt, "", r.mf, r.pick);
      continue;  // the mat, mt prompt again
    }
    if (s.ifmt == 5) {
      auto r = readers::read_library(f, s.path, s.xunit, s.iun, c);
      if (r.outcome == readers::Outcome::end_of_file) return true;
      if (r.outcome == readers::Outcome::file_prompt) return false;
      if (c.n > 0) finish_curve(s, r.info, "", 0, 0, r.name);
      continue;  // the reaction prompt again
    }
    auto info = readers::read_groups(f, s.path, s.ifmt, s.icurve, s.xunit, s.iun, c);
    if (c.n > 0) finish_curve(s, info, "", 0, 0, "");
    return true;
  }
}

void run() {
  store::make_work();
  State s;
  fresh_start(s);
  for (;;) {
    platform::TextFile f;
    open_input(s, f);
    if (s.icurve == 1) ask_layout(s);
    ask_factor(s);
    ask_format(s);
    s.delivered = false;
    if (!read_file(s, f)) continue;
    // The next file. A file that gave no curve does not count, so
    // a plot is never "added to" when there is none.
    if (s.delivered) ++s.icurve;
    f.close();
    con::set_unfinished("");
    con::lines({" new file to read ?", " yes: press enter", "  no: give n"});
    if (!con::read_yes()) platform::stop_normal();
    con::lines({" Add new PLOT to the old one ?", " yes: press enter", " no : give n"});
    if (!con::read_yes()) {
      fresh_start(s);
    } else {
      s.fname = text_field("", 20);
    }
  }
}

}  // namespace

int main_program() { return platform::run_program(run, finish_session); }

void detail::reset_run() {
  store::reset();
  page::reset();
  devices::reset();
}

}  // namespace vanto::dialogue
