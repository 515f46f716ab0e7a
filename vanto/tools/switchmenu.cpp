// The question below a finished plot and the menu of 17 switches.
#include "vanto/tools/switchmenu.hpp"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/console.hpp"
#include "platform/numbers.hpp"
#include "vanto/devices/screendevice.hpp"
#include "vanto/devices/text.hpp"
#include "vanto/tools/detail.hpp"
#include "vanto/tools/doscommand.hpp"
#include "vanto/tools/screendump.hpp"

namespace vanto::tools {

namespace con = platform::console;
namespace fmt = platform::fmt;

namespace {

// The question on the graphics screen, in the lower right corner; also on
// the console when answers are typed at a terminal and no window or sixel
// image shows the screen (a PNG, none, a closed or lost window), at once or
// when the window goes while the answer is awaited.
void draw_question() {
  // The plot is drawn: the answers may end here.
  con::set_unfinished("");
  con::question_on_screen({" change: CH, hp-plotter: HP, OK ?", " give : CH or HP or OK or END",
                           " for epson printer give: EPS"});
  devices::setfont(15);
  devices::screentext(18.0, 1.8, "change: CH, hp-plotter: HP, OK ?", 32);
  devices::screentext(18.0, 1.2, "give : CH or HP or OK or END", 28);
  devices::screentext(18.0, 0.6, "for epson printer give: EPS ", 28);
}

void show_menu() {
  con::lines({" change switches:", "  1 : lay   (lin-log scaling of the axes)",
              "  2 : modin (correct input format: histogram or point values)",
              "  3 : modpl (plotting mode: points or line or histogram",
              "      or special symbol, you have 38 symbols available)",
              "  4 : fakt  (multiply y-values with factor)",
              "      use fakt=0.0 to scale to maximum values",
              "  5 : text  (new text for curve characterization)",
              "  6 : com   (new commentline for all plots)",
              "  7 : xmin,xmax (x-axis: new values for next plot)",
              "  8 : ymin,ymax (y-axis: new values for next plot)",
              "  9 : iun   (change plotting uncertainties)",
              " 10 : ifee  (change plotting modus: y(X) or y(X)*X)",
              "      ifee=1 means Y(X)*X  i.e. fluence per unit lethargy",
              " 11 : xtext (new text on x-axis)", " 12 : ytext (new text on y-axis)",
              " 13 : integral over a certain x-range",
              " 14 : change HP-plot-file name from COM1 to a new name",
              " 15 : change tick-length of the graph for plotting",
              " 16 : dos commands, terminated by asc 35 = #", "",
              " 17 : no change (go back to main program and view !)", "",
              " give one number between 1 and 17"});
}

// Asks for the curve of switches 3, 4, 5 and 9; 0 when the answer cannot
// be read or names no curve of the plot.
std::int32_t ask_curve(const store::Settings& s) {
  con::lines({" give curve number ikv1 to change (ikv1.le." + fmt::I(2, s.ncurves) + ")", ""});
  std::int32_t ikv1 = 0;
  if (!con::try_read_values({&ikv1})) return 0;
  if (ikv1 < 1 || ikv1 > s.ncurves) return 0;
  return ikv1;
}

store::CurveEntry& entry(store::Settings& s, std::int32_t k) {
  return s.curves[static_cast<std::size_t>(k - 1)];
}

void switch_lay(store::Settings& s) {
  con::lines({" present lay=" + fmt::I(4, s.lay), " lay=1 x-lin y-lin", "    =2 x-log y-lin",
              "    =3 x-lin y-log", "    =4 x-log y-log    give new lay", ""});
  std::int32_t lay = s.lay;
  // Only the four axis modes are taken; another number is refused with the
  // entry dialogue's line, and an unreadable answer leaves lay as it is.
  if (!con::try_read_values({&lay})) return;
  if (lay >= 1 && lay <= 4) s.lay = lay;
  else con::line(" lay must be 1, 2, 3 or 4");
}

// The input kind typed for every curve of the plot (its magnitude), or
// none; a negative value also switches on the uncertainty bars. modin,
// shown, follows it.
std::optional<std::int32_t> switch_modin(store::Settings& s, std::int32_t& modin) {
  con::lines({" modin=" + fmt::I(4, modin) + " (modin<0: uncertaint.) give new modin:", ""});
  std::int32_t m = modin;  // a null answer keeps the value
  if (!con::try_read_values({&m})) return std::nullopt;
  modin = platform::magnitude(m);
  if (m < 0) {
    for (std::int32_t k = 1; k <= s.ncurves; ++k) entry(s, k).iun = 1;
  }
  return modin;
}

void switch_modpl(store::Settings& s, std::int32_t k) {
  for (;;) {
    con::lines({" curve number: " + fmt::I(2, k) + " old modpl=" + fmt::I(4, entry(s, k).modpl),
                " values for modpl: (1: hist, 2: line, 3: point)",
                " values between 4 and 42 describe special symbols, try them !",
                " the present height of the symbols is " + fmt::F(3, 1, s.symbol_height) +
                    " cm, you are",
                " prompted to a new value by typing negative modpl", " give new modpl", ""});
    std::int32_t modpl = entry(s, k).modpl;
    if (!con::try_read_values({&modpl})) return;
    if (modpl < 0) {
      con::line(fmt::list({"give new height in cm"}));
      float h = s.symbol_height;
      if (!con::try_read_values({&h})) continue;
      s.symbol_height = h;
    }
    entry(s, k).modpl = platform::magnitude(modpl);
    return;
  }
}

void switch_fakt(store::Settings& s, std::int32_t k) {
  con::lines({" curve number : " + fmt::I(2, k) + " old fakt=" + fmt::E(12, 4, entry(s, k).fakt), "",
              "  give new fakt:", ""});
  float f = entry(s, k).fakt;
  if (con::try_read_values({&f})) entry(s, k).fakt = f;
}

void switch_text(store::Settings& s, std::int32_t k) {
  con::lines({" ikv1=" + fmt::I(2, k) + " text: " + fmt::A(20, fmt::printable(entry(s, k).text)) + " give new text:",
              ""});
  entry(s, k).text = con::read_text(20);
}

void switch_com(store::Settings& s) {
  con::lines({" com: " + fmt::A(20, fmt::printable(s.com)) + " give new com :", ""});
  s.com = con::read_text(20);
}

void switch_xrange(store::Settings& s) {
  con::line(" xmin, xmax: " + fmt::E(12, 4, s.limits.xmin) + fmt::E(12, 4, s.limits.xmax) +
            " give new values:");
  float lo = s.limits.xmin, hi = s.limits.xmax;
  if (con::try_read_values({&lo, &hi})) {
    s.limits.xmin = lo;
    s.limits.xmax = hi;
  }
}

void switch_yrange(store::Settings& s) {
  con::lines({" ymin, ymax: " + fmt::E(12, 4, s.limits.ymin) + fmt::E(12, 4, s.limits.ymax) +
                  " give new values:",
              ""});
  float lo = s.limits.ymin, hi = s.limits.ymax;
  if (con::try_read_values({&lo, &hi})) {
    s.limits.ymin = lo;
    s.limits.ymax = hi;
  }
}

void switch_iun(store::Settings& s, std::int32_t k) {
  con::lines({" curve number: " + fmt::I(2, k) + " iun: " + fmt::I(4, entry(s, k).iun) + " give new iun :", ""});
  std::int32_t iun = entry(s, k).iun;
  if (con::try_read_values({&iun})) entry(s, k).iun = iun;
}

void switch_ifee(store::Settings& s) {
  con::lines({" ifee: " + fmt::I(4, s.ifee) + " new ifee :", ""});
  std::int32_t ifee = s.ifee;
  if (!con::try_read_values({&ifee})) return;
  if (ifee == s.ifee) return;
  bool titled = s.ytext.compare(0, 4, "F(E)") == 0;
  if (ifee == 1 && titled) s.ytext.replace(0, 6, "F(E)*E");
  if (ifee == 0 && titled) s.ytext.replace(0, 6, "F(E)  ");
  s.limits.ymin = s.limits.ymax = 0.0F;
  s.ifee = ifee;
}

void switch_xtext(store::Settings& s) {
  con::lines({" old text x-axis: " + fmt::A(20, fmt::printable(s.xtext)), " give new text, less than 12 characters",
              ""});
  s.xtext = con::read_text(20);
}

void switch_ytext(store::Settings& s) {
  con::lines({" old text y-axis: " + fmt::A(20, fmt::printable(s.ytext)), " give new text", " less than 12 characters",
              ""});
  s.ytext = con::read_text(20);
}

// Switch 13; repeats until the answer names a curve of the plot.
void switch_integral(store::Settings& s) {
  for (;;) {
    con::lines({" the whole x-range is between " + fmt::PE(12, 4, s.limits.xmin) + " and " +
                    fmt::PE(12, 4, s.limits.xmax),
                " old integral was between " + fmt::PE(12, 4, s.x1) + " and " + fmt::PE(12, 4, s.x2),
                " to integrate between x1 and x2", " give curve number ik, x1 and x2",
                " ik  not greater " + fmt::I(4, s.ncurves), ""});
    std::int32_t ik = 0;
    float x1 = s.x1, x2 = s.x2;
    // Two clicks in the frame of the plot answer too.
    if (!con::try_read_values({&ik, &x1, &x2}, con::Pointing::range)) continue;
    if (ik < 1 || ik > s.ncurves) continue;
    s.ik = ik;
    s.x1 = x1;
    s.x2 = x2;
    return;
  }
}

// The name is taken whole (a field of 40 at least); a name the system
// cannot open, longer than its path limit, is refused and asked again.
void switch_plotfile(store::Settings& s) {
  for (;;) {
    con::lines({" change name of hp-plot-file", " present name is :" + fmt::shown_whole(s.plotfile, 40),
                " give new name (e.g.: COM2 or a new name on hard disk)", ""});
    const std::string answer = con::read_line(con::Ask::file_name);
    const std::size_t length = fmt::trim_right(answer).size();
    if (length < PATH_MAX) {
      s.plotfile = fmt::text_field(answer, std::max(40, static_cast<int>(answer.size())));
      return;
    }
    con::line(" the name is too long: " + std::to_string(length) + " characters, at most " +
              std::to_string(PATH_MAX - 1) + "; give another name");
  }
}

void switch_ticks(store::Settings& s) {
  for (;;) {
    con::lines({" the present tick-lengths are:",
                " x-axis: strix=" + fmt::F(4, 1, s.ticks.strix) + " y-axis: striy=" + fmt::F(4, 1, s.ticks.striy),
                " possible maximum values are: strix=25.0, striy=15.0",
                " recommended short ticks are: strix= 0.5, striy= 0.5", " give new values for strix, striy:", ""});
    float sx = s.ticks.strix, sy = s.ticks.striy;
    if (!con::try_read_values({&sx, &sy})) continue;
    s.ticks.strix = sx;
    s.ticks.striy = sy;
    return;
  }
}

// The curve typed after RA (free format): 1 when none is there, 0 when it
// cannot be read.
std::int32_t ratio_reference(std::string_view rest) {
  std::int32_t ref = 1;
  if (fmt::trim_right(rest).empty()) return ref;
  return detail::read_text(std::string(rest), {&ref}).status == platform::ReadStatus::ok ? ref : 0;
}

}  // namespace

Asked question(const store::Settings& s) {
  Asked out;
  draw_question();
  const con::Reply reply = con::read_pointed(con::Pointing::plot);
  if (reply.gesture) {
    out.answer = Answer::view;
    out.gesture = *reply.gesture;
    return out;
  }
  const std::string& line = reply.line;
  const std::string answer = fmt::text_field(line, 2);  // A2, as every answer is read
  if (answer == "RA" || answer == "ra") {
    out.answer = Answer::ratio;
    out.reference = ratio_reference(line.size() > 2 ? std::string_view(line).substr(2) : "");
    return out;
  }
  if (answer == "FO" || answer == "fo") {
    out.answer = Answer::fold;
    return out;
  }
  if (answer == "OK" || answer == "ok") {
    out.answer = Answer::accepted;
    return out;
  }
  if (answer == "HP" || answer == "hp") {
    // Short ticks, when asked for, for the plot file only.
    store::Ticks ticks = s.ticks;
    if (ticks.strix > 0.50001F) {
      con::line(" SHORT TICKS ON HP-PLOTTER ? YES OR NO ?     GIVE Y OR N OR y OR n :");
      std::string yes = con::read_text(1);
      if (yes == "Y" || yes == "y" || yes == "j") ticks.strix = ticks.striy = 0.5F;
    }
    out.answer = Answer::plot_file;
    out.plotfile_ticks = ticks;
    return out;
  }
  if (answer == "EN" || answer == "en") {
    out.answer = Answer::end;
    return out;
  }
  if (answer == "EP" || answer == "ep") screendump();
  out.answer = Answer::change;
  return out;
}

MenuOutcome switchmenu(store::Settings s, std::int32_t modin) {
  MenuOutcome out;
  // Until the plot is drawn again, an end of the answers leaves the menu's
  // changes undone.
  con::set_unfinished("in the switch menu");

  std::int32_t choice = 0;  // a null answer keeps the last choice
  for (;;) {
    show_menu();
    if (!con::try_read_values({&choice})) continue;
    if (choice < 1 || choice > 17) choice = 1;
    std::int32_t k = 0;
    if (choice == 3 || choice == 4 || choice == 5 || choice == 9) {
      k = ask_curve(s);
      if (k == 0) continue;
    }
    switch (choice) {
      case 1: switch_lay(s); break;
      case 2:
        if (const auto m = switch_modin(s, modin)) out.modin = m;
        break;
      case 3: switch_modpl(s, k); break;
      case 4: switch_fakt(s, k); break;
      case 5: switch_text(s, k); break;
      case 6: switch_com(s); break;
      case 7: switch_xrange(s); break;
      case 8: switch_yrange(s); break;
      case 9: switch_iun(s, k); break;
      case 10: switch_ifee(s); break;
      case 11: switch_xtext(s); break;
      case 12: switch_ytext(s); break;
      case 13: switch_integral(s); break;
      case 14: switch_plotfile(s); break;
      case 15: switch_ticks(s); break;
      case 16: doscommand(); break;
      default: break;  // 17
    }
    if (choice == 13 || choice == 17) break;
  }
  out.settings = std::move(s);
  return out;
}

}  // namespace vanto::tools
