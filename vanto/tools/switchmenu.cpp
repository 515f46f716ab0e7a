// The question below a finished plot and the menu of 17 switches.
#include "vanto/tools/switchmenu.hpp"

#include <cstdlib>
#include <string>

#include "platform/console.hpp"
#include "platform/program.hpp"
#include "platform/video.hpp"
#include "vanto/devices/hpgl.hpp"
#include "vanto/devices/text.hpp"
#include "vanto/tools/doscommand.hpp"
#include "vanto/tools/screendump.hpp"

namespace vanto::tools {

namespace con = platform::console;
namespace fmt = platform::fmt;
using platform::fmt::text_field;
using store::settings;

namespace {

// The question on the graphics screen, in the lower right corner.
void draw_question() {
  devices::setfont(15);
  platform::video::moveto_w(18.0, 1.8);
  devices::drawchars("change: CH, hp-plotter: HP, OK ?", 32);
  platform::video::moveto_w(18.0, 1.2);
  devices::drawchars("give : CH or HP or OK or END", 28);
  platform::video::moveto_w(18.0, 0.6);
  devices::drawchars("for epson printer give: EPS ", 28);
  platform::video::moveto_w(0.0, 0.0);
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
std::int32_t ask_curve() {
  con::lines({" give curve number ikv1 to change (ikv1.le." + fmt::I(2, settings.ncurves) + ")", ""});
  std::int32_t ikv1 = 0;
  if (!con::try_read_values({&ikv1})) return 0;
  if (ikv1 < 1 || ikv1 > settings.ncurves) return 0;
  return ikv1;
}

store::CurveEntry& entry(std::int32_t k) { return settings.curves[static_cast<std::size_t>(k - 1)]; }

void switch_lay() {
  con::lines({" present lay=" + fmt::I(4, settings.lay_saved), " lay=1 x-lin y-lin", "    =2 x-log y-lin",
              "    =3 x-lin y-log", "    =4 x-log y-log    give new lay", ""});
  std::int32_t lay = settings.lay_saved;
  // Only the four axis modes are taken; anything else leaves lay as it is.
  if (con::try_read_values({&lay}) && lay >= 1 && lay <= 4) settings.lay_saved = lay;
}

void switch_modin(std::int32_t& modin) {
  con::lines({" modin=" + fmt::I(4, modin) + " (modin<0: uncertaint.) give new modin:", ""});
  std::int32_t m = modin;  // a null answer keeps the value
  if (!con::try_read_values({&m})) return;
  // The stored input kind of every curve of the plot changes, so that the
  // next drawing shows it; a negative value also switches on the
  // uncertainty bars.
  modin = std::abs(m);
  for (std::int32_t k = 1; k <= settings.ncurves; ++k) {
    store::set_modin(k, m);
    if (m < 0) entry(k).iun = 1;
  }
}

void switch_modpl(std::int32_t k) {
  for (;;) {
    con::lines({" curve number: " + fmt::I(2, k) + " old modpl=" + fmt::I(4, entry(k).modpl),
                " values for modpl: (1: hist, 2: line, 3: point)",
                " values between 4 and 42 describe special symbols, try them !",
                " the present height of the symbols is " + fmt::F(3, 1, settings.symbol_height) +
                    " cm, you are",
                " prompted to a new value by typing negative modpl", " give new modpl", ""});
    std::int32_t modpl = entry(k).modpl;
    if (!con::try_read_values({&modpl})) return;
    if (modpl < 0) {
      con::line(fmt::list({"give new height in cm"}));
      float h = settings.symbol_height;
      if (!con::try_read_values({&h})) continue;
      settings.symbol_height = h;
    }
    entry(k).modpl = std::abs(modpl);
    return;
  }
}

void switch_fakt(std::int32_t k) {
  con::lines({" curve number : " + fmt::I(2, k) + " old fakt=" + fmt::E(12, 4, entry(k).fakt), "",
              "  give new fakt:", ""});
  float f = entry(k).fakt;
  if (con::try_read_values({&f})) entry(k).fakt = f;
}

void switch_text(std::int32_t k) {
  con::lines({" ikv1=" + fmt::I(2, k) + " text: " + fmt::A(20, entry(k).text) + " give new text:", ""});
  entry(k).text = con::read_text(20);
}

void switch_com() {
  con::lines({" com: " + fmt::A(20, settings.com) + " give new com :", ""});
  settings.com = con::read_text(20);
}

void switch_xrange() {
  con::line(" xmin, xmax: " + fmt::E(12, 4, settings.xmin) + fmt::E(12, 4, settings.xmax) +
            " give new values:");
  float lo = settings.xmin, hi = settings.xmax;
  if (con::try_read_values({&lo, &hi})) {
    settings.xmin = lo;
    settings.xmax = hi;
  }
}

void switch_yrange() {
  con::lines({" ymin, ymax: " + fmt::E(12, 4, settings.ymin) + fmt::E(12, 4, settings.ymax) +
                  " give new values:",
              ""});
  float lo = settings.ymin, hi = settings.ymax;
  if (con::try_read_values({&lo, &hi})) {
    settings.ymin = lo;
    settings.ymax = hi;
  }
}

void switch_iun(std::int32_t k) {
  con::lines({" curve number: " + fmt::I(2, k) + " iun: " + fmt::I(4, entry(k).iun) + " give new iun :", ""});
  std::int32_t iun = entry(k).iun;
  if (con::try_read_values({&iun})) entry(k).iun = iun;
}

void switch_ifee() {
  con::lines({" ifee: " + fmt::I(4, settings.ifee_saved) + " new ifee :", ""});
  std::int32_t ifee = settings.ifee_saved;
  if (!con::try_read_values({&ifee})) return;
  if (ifee == settings.ifee_saved) return;
  bool titled = settings.ytext.compare(0, 4, "F(E)") == 0;
  if (ifee == 1 && titled) settings.ytext.replace(0, 6, "F(E)*E");
  if (ifee == 0 && titled) settings.ytext.replace(0, 6, "F(E)  ");
  settings.ymin = settings.ymax = 0.0F;
  settings.ifee_saved = ifee;
}

void switch_xtext() {
  con::lines({" old text x-axis: " + fmt::A(20, settings.xtext), " give new text, less than 12 characters", ""});
  settings.xtext = con::read_text(20);
}

void switch_ytext() {
  con::lines({" old text y-axis: " + fmt::A(20, settings.ytext), " give new text", " less than 12 characters", ""});
  settings.ytext = con::read_text(20);
}

// Switch 13; repeats until the answer names a curve of the plot.
void switch_integral() {
  for (;;) {
    con::lines({" the whole x-range is between " + fmt::PE(12, 4, settings.xmin) + " and " +
                    fmt::PE(12, 4, settings.xmax),
                " old integral was between " + fmt::PE(12, 4, settings.x1) + " and " + fmt::PE(12, 4, settings.x2),
                " to integrate between x1 and x2", " give curve number ik, x1 and x2",
                " ik  not greater " + fmt::I(4, settings.ncurves), ""});
    std::int32_t ik = 0;
    float x1 = settings.x1, x2 = settings.x2;
    if (!con::try_read_values({&ik, &x1, &x2})) continue;
    if (ik < 1 || ik > settings.ncurves) continue;
    settings.ik = ik;
    settings.x1 = x1;
    settings.x2 = x2;
    return;
  }
}

void switch_plotfile() {
  con::lines({" change name of hp-plot-file", " present name is :" + fmt::A(40, settings.plotfile),
              " give new name (e.g.: COM2 or a new name on hard disk)", ""});
  settings.plotfile = con::read_text(40, con::Ask::file_name);
}

void switch_ticks() {
  for (;;) {
    con::lines({" the present tick-lengths are:",
                " x-axis: strix=" + fmt::F(4, 1, settings.strix) + " y-axis: striy=" + fmt::F(4, 1, settings.striy),
                " possible maximum values are: strix=25.0, striy=15.0",
                " recommended short ticks are: strix= 0.5, striy= 0.5", " give new values for strix, striy:", ""});
    float sx = settings.strix, sy = settings.striy;
    if (!con::try_read_values({&sx, &sy})) continue;
    settings.strix = sx;
    settings.striy = sy;
    return;
  }
}

}  // namespace

void closegraphics() {
  if (devices::hpisopen()) devices::hpclose();
  platform::video::setvideomode(platform::video::Mode::text_default);
}

std::int32_t switchmenu(std::int32_t& modin) {
  settings.strix_saved = settings.strix;
  settings.striy_saved = settings.striy;

  for (bool asked = false; !asked;) {
    draw_question();
    std::string answer = con::read_text(2);
    if (answer == "OK" || answer == "ok") return 0;
    if (answer == "HP" || answer == "hp") {
      if (settings.strix > 0.50001F) {
        con::line(" SHORT TICKS ON HP-PLOTTER ? YES OR NO ?     GIVE Y OR N OR y OR n :");
        std::string yes = con::read_text(1);
        if (yes == "Y" || yes == "y" || yes == "j") settings.strix = settings.striy = 0.5F;
      }
      if (devices::hpopen(settings.plotfile)) return 2;
      // The file could not be opened (hpopen said why): the question again,
      // with the tick lengths as they were.
      settings.strix = settings.strix_saved;
      settings.striy = settings.striy_saved;
      continue;
    }
    if (answer == "EN" || answer == "en") {
      closegraphics();
      platform::stop_normal();
    }
    if (answer == "EP" || answer == "ep") screendump();
    closegraphics();
    asked = true;
  }

  std::int32_t choice = 0;  // a null answer keeps the last choice
  for (;;) {
    show_menu();
    if (!con::try_read_values({&choice})) continue;
    if (choice < 1 || choice > 17) choice = 1;
    std::int32_t k = 0;
    if (choice == 3 || choice == 4 || choice == 5 || choice == 9) {
      k = ask_curve();
      if (k == 0) continue;
    }
    switch (choice) {
      case 1: switch_lay(); break;
      case 2: switch_modin(modin); break;
      case 3: switch_modpl(k); break;
      case 4: switch_fakt(k); break;
      case 5: switch_text(k); break;
      case 6: switch_com(); break;
      case 7: switch_xrange(); break;
      case 8: switch_yrange(); break;
      case 9: switch_iun(k); break;
      case 10: switch_ifee(); break;
      case 11: switch_xtext(); break;
      case 12: switch_ytext(); break;
      case 13: switch_integral(); return 1;
      case 14: switch_plotfile(); break;
      case 15: switch_ticks(); break;
      case 16: doscommand(); break;
      default: return 1;  // 17
    }
  }
}

}  // namespace vanto::tools
