// Graphics start-up: loads the font file once, and on a screen pass sets
// the graphics mode of the adapter with the page window (29.7 x 21.0 cm,
// y upwards).
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/console.hpp"
#include "platform/format.hpp"
#include "platform/framing.hpp"
#include "platform/program.hpp"
#include "platform/video.hpp"
#include "vanto/devices/fonts.hpp"
#include "vanto/devices/state.hpp"
#include "vanto/devices/testing.hpp"
#include "vanto/page/page.hpp"

#ifndef VANTO_BUILD_DIR
#define VANTO_BUILD_DIR ""
#endif
#ifndef VANTO_BUILD_FONT_DIR
#define VANTO_BUILD_FONT_DIR ""
#endif
#ifndef VANTO_INSTALL_FONT_SUBDIR
#define VANTO_INSTALL_FONT_SUBDIR "share/vanto"
#endif

namespace vanto::devices {

namespace {

namespace fs = std::filesystem;
namespace fr = platform::framing;
namespace video = platform::video;

// While this is not empty, font_fallback_dir returns it as it stands and never looks at where the
// program lies.
std::string fallback_override;

// The directory of the running program, or empty when it cannot be told.
fs::path program_dir() { return fs::path(platform::program_dir()); }

// Compares the paths as text after normalising them, without following symbolic links. The slash
// put after top keeps a mere name prefix from matching: for top /a/build/ the trailing slash is
// dropped, then /a/build and /a/build/bin are inside, /a/build2 is not.
bool inside(const fs::path& dir, const fs::path& top) {
  if (top.empty()) return false;
  auto d = dir.lexically_normal().string(), t = top.lexically_normal().string();
  if (!t.empty() && t.back() == '/') t.pop_back();
  return d == t || d.rfind(t + "/", 0) == 0;
}

// Opening the file tests the permission as well as the presence, so a font file that exists but
// cannot be opened also sends load_fonts on to the fallback directory.
bool readable(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rbe");  // close-on-exec
  if (f == nullptr) return false;
  std::fclose(f);
  return true;
}

// load_fonts goes straight on to open the path after this call, so it relies on stop_unable not
// returning.
void font_file_missing(const std::string& dir) {
  platform::console::lines({
      " The program tries to read ZEVA.FON created by the",
      " program GLYFO from the current directory or the ",
  });
  platform::console::line(" directory " + platform::fmt::printable(dir));
  platform::console::lines({
      " the name of the fonts file is: ZEVA.FON",
      "",
      " The file ZEVA.FON is neither in the current directory",
  });
  platform::console::line(" nor in the directory " + platform::fmt::printable(dir) + ", correct and start again");
  platform::stop_unable();
}

void font_file_damaged(const fr::SeqFile& file) {
  platform::stop_error(file.message + "; the font file is damaged, make it again with GLYFO");
}

// The font file: from the current directory, else from the fallback
// directory; a missing or damaged file ends the program.
void load_fonts() {
  std::string path = font_file_name;
  if (!readable(path)) {
    const std::string dir = font_fallback_dir();
    path = dir + font_file_name;
    if (!readable(path)) font_file_missing(dir);
  }
  fr::SeqFile file;
  if (fr::open_read(file, path) != fr::Status::ok) font_file_damaged(file);
  if (fontfile::read_widths(file, fonts.font) != fr::Status::ok) font_file_damaged(file);
  // A failure with the big font skips the small one, so the message printed is that of the read
  // that failed.
  if (fontfile::read_big(file, fonts.font) != fr::Status::ok ||
      fontfile::read_small(file, fonts.font) != fr::Status::ok) {
    platform::stop_error(file.message);
  }
  fr::close(file);
  // Set last, after all three reads, since graphinit takes it as leave to skip the file on later
  // passes.
  fonts.loaded = true;
}

// The graphics mode of the adapter class, text_default for none.
video::Mode mode_of(const video::VideoConfig& vc) {
  // The monitor matters for the two EGA classes alone.
  const bool mono = vc.monitor == video::Monitor::mono;
  switch (vc.adapter) {
    case video::Adapter::cga: return video::Mode::cga_2color;
    case video::Adapter::ega:
    case video::Adapter::olivetti_ega: return mono ? video::Mode::ega_mono : video::Mode::ega_16color;
    case video::Adapter::mcga:
    case video::Adapter::vga:
    case video::Adapter::olivetti_vga: return video::Mode::vga_16color;
    case video::Adapter::hercules: return video::Mode::hercules;
    case video::Adapter::olivetti_cga: return video::Mode::olivetti;
    case video::Adapter::none: break;
  }
  return video::Mode::text_default;
}

}  // namespace

std::string font_fallback_dir() {
  if (!fallback_override.empty()) return fallback_override;
  const fs::path dir = program_dir();
  fs::path fonts_dir;
  if (inside(dir, VANTO_BUILD_DIR)) {
    fonts_dir = VANTO_BUILD_FONT_DIR;
  } else {
    std::error_code ec;
    // With the default subdirectory, a program in /usr/bin gives /usr/share/vanto. The weak form
    // accepts a path whose last parts do not exist; on any other error the path is only tidied as
    // text.
    fonts_dir = fs::weakly_canonical(dir / ".." / VANTO_INSTALL_FONT_SUBDIR, ec);
    if (ec) fonts_dir = (dir / ".." / VANTO_INSTALL_FONT_SUBDIR).lexically_normal();
  }
  std::string s = fonts_dir.string();
  // load_fonts appends the file name directly, so the slash must be there.
  if (s.empty() || s.back() != '/') s += '/';
  return s;
}

// An empty dir takes the override away and brings back the search by the program's place.
void detail::set_font_fallback_dir(std::string dir) {
  if (!dir.empty() && dir.back() != '/') dir += '/';
  fallback_override = std::move(dir);
}

bool graphinit(Pass pass) {
  if (!fonts.loaded) load_fonts();

  if (pass == Pass::plot_file) return false;  // the screen keeps the last screen plot

  video::VideoConfig vc = video::getvideoconfig();
  const video::Mode mode = mode_of(vc);
  bool short_ticks = false;
  // The flag in startup outlives the pass, so a second screen pass returns false and the caller's
  // tick settings are left alone.
  if (vc.adapter == video::Adapter::hercules && !startup.hercules_ticks) {
    short_ticks = true;
    startup.hercules_ticks = true;
  }
  // Stays false both when the adapter has no graphics mode and when the rows cannot be set, so one
  // message serves both.
  bool set = false;
  if (mode != video::Mode::text_default) {
    video::setvideomode(mode);
    set = video::setvideomoderows(mode, video::max_text_rows) != 0;
  }
  if (!set) {
    platform::console::line(platform::fmt::list({"Error:  cannot set graphics mode"}));
    platform::console::line(platform::fmt::list({" for HERCULES mode type first MSHERC"}));
    platform::stop_unable();
  }

  // Asked again because the pixel counts depend on the mode just set. Pixels count from 0: 640
  // across gives maxx 639.
  vc = video::getvideoconfig();
  const std::int32_t maxx = vc.numxpixels - 1, maxy = vc.numypixels - 1;
  video::setcolor(0);
  video::setviewport(0, 0, maxx, maxy);
  fonts.ifont = 15;
  fonts.text_height = 0.35F;
  // The window maps page centimetres onto the viewport, so the viewport is set first.
  video::setwindow(true, 0.0, 0.0, page::width, page::height);
  video::setbkcolor(0);
  video::setcolor(0);
  video::setcolor(1);
  return short_ticks;
}

}  // namespace vanto::devices
