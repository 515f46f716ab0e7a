// The screen in the real window (the window process vanto-screen): a
// screenshot taken from the X server equals the framebuffer pixel for
// pixel; closing the window hides it; a window process that dies is the
// window lost, and the screen goes to the PNG. Needs a display: ctest runs
// it under xvfb-run (run by hand without one, it is skipped).
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/testing.hpp"
#include "platform/video.hpp"
#include "screen/testing.hpp"
#include "screen/viewer.hpp"

// Xlib last: its macros (None, Bool, Status ...) would clash with the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

extern "C" char* program_invocation_short_name;  // glibc: the program's name

namespace v = platform::video;
namespace viewer = screen::viewer;

namespace {

struct DisplayCloser {
  void operator()(Display* d) const { XCloseDisplay(d); }
};

int shift_of(unsigned long mask) {
  int s = 0;
  while (mask != 0 && (mask & 1) == 0) {
    mask >>= 1;
    ++s;
  }
  return s;
}

// A picture the window should show: colour indices and their palette.
struct Shown {
  std::int32_t width = 0, height = 0;
  std::vector<std::uint8_t> pixels;
  std::array<v::Rgb, 16> palette{};
};

Shown present_screen() {
  v::Framebuffer fb = v::framebuffer();
  return {fb.width, fb.height, std::vector<std::uint8_t>(fb.pixels.begin(), fb.pixels.end()), v::palette()};
}

// Pixels of the window's drawing area that differ from the picture (the
// window shows a 640 x 480 picture at 1:1); -1 when no shot.
int screenshot_differences(Display* dpy, const Shown& fb) {
  auto place = viewer::detail::window_place();
  if (!place) return -1;
  if (place->w != fb.width || place->h != fb.height) return -1;
  XImage* img = XGetImage(dpy, DefaultRootWindow(dpy), place->x, place->y,
                          static_cast<unsigned>(place->w), static_cast<unsigned>(place->h), AllPlanes, ZPixmap);
  if (img == nullptr) return -1;
  const std::array<v::Rgb, 16>& pal = fb.palette;
  const int rs = shift_of(img->red_mask), gs = shift_of(img->green_mask), bs = shift_of(img->blue_mask);
  int bad = 0;
  for (int y = 0; y < fb.height; ++y) {
    for (int x = 0; x < fb.width; ++x) {
      unsigned long px = XGetPixel(img, x, y);
      const v::Rgb c = pal[fb.pixels[static_cast<std::size_t>(y * fb.width + x)] & 15];
      bad += ((px & img->red_mask) >> rs) != c.r || ((px & img->green_mask) >> gs) != c.g ||
             ((px & img->blue_mask) >> bs) != c.b;
    }
  }
  XDestroyImage(img);
  return bad;
}

// Keeps the window live until the screenshot matches the picture (bounded
// number of rounds); the present screen by default.
int settle(Display* dpy, const Shown& want) {
  int bad = -1;
  for (int round = 0; round < 200 && bad != 0; ++round) {
    viewer::pump();
    XSync(dpy, False);
    bad = screenshot_differences(dpy, want);
    if (bad != 0) usleep(20000);
  }
  return bad;
}
int settle(Display* dpy) { return settle(dpy, present_screen()); }

// The top-level window of this program's class (the window process names
// it after the program), or 0.
Window program_window(Display* dpy) {
  Window root = 0, parent = 0, *kids = nullptr;
  unsigned n = 0;
  if (XQueryTree(dpy, DefaultRootWindow(dpy), &root, &parent, &kids, &n) == 0) return 0;
  Window found = 0;
  for (unsigned i = 0; i < n && found == 0; ++i) {
    XClassHint hint{};
    if (XGetClassHint(dpy, kids[i], &hint) != 0) {
      if (hint.res_class != nullptr && std::string(hint.res_class) == program_invocation_short_name) found = kids[i];
      XFree(hint.res_name);
      XFree(hint.res_class);
    }
  }
  XFree(kids);
  return found;
}

// Asks the window to close, as a window manager does for its close button.
void close_as_the_user(Display* dpy, Window w) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(dpy, "WM_DELETE_WINDOW", False));
  XSendEvent(dpy, w, False, NoEventMask, &e);
  XFlush(dpy);
}

// The processes this one started and has not reaped (zombies included).
std::vector<pid_t> children() {
  std::ifstream f("/proc/self/task/" + std::to_string(::getpid()) + "/children");
  std::vector<pid_t> kids;
  for (pid_t p = 0; f >> p;) kids.push_back(p);
  return kids;
}

// Keeps the window live until pred holds (a bounded number of rounds).
template <typename P>
bool pump_until(P pred) {
  for (int round = 0; round < 200; ++round) {
    viewer::pump();
    if (pred()) return true;
    usleep(20000);
  }
  return false;
}

void draw_picture() {
  v::setcolor(14);
  v::moveto(10, 10);
  v::lineto(10, 100);
  v::moveto(10, 10);
  v::lineto(60, 10);
  v::moveto(10, 50);
  v::lineto(40, 50);
  v::setcolor(4);
  v::setwindow(true, 0.0, 0.0, 29.7, 21.0);
  v::rectangle_w(true, 20.0, 2.0, 25.0, 6.0);
  for (int c = 0; c < 16; ++c) {
    v::setcolor(c);
    v::moveto(100 + 3 * c, 300);
    v::lineto(100 + 3 * c, 400);
  }
  v::detail::settextposition(10, 20);
  v::outtext("Screen");
}

}  // namespace

TEST(ViewerWindow, ScreenshotEqualsFramebuffer) {
  const char* disp = std::getenv("DISPLAY");
  if (disp == nullptr || *disp == '\0') GTEST_SKIP() << "no display (ctest runs it under xvfb-run)";
  std::unique_ptr<Display, DisplayCloser> dpy(XOpenDisplay(nullptr));
  ASSERT_TRUE(dpy) << "display " << disp << " cannot be opened";
  ASSERT_GE(DefaultDepth(dpy.get(), DefaultScreen(dpy.get())), 24) << "the display has fewer than 24 bits";
  // The screen PNG the viewer falls back to goes to a scratch directory.
  const std::filesystem::path was = std::filesystem::current_path();
  const std::filesystem::path scratch =
      std::filesystem::temp_directory_path() / ("vanto-window-test-" + std::to_string(::getpid()));
  std::filesystem::create_directories(scratch);
  std::filesystem::current_path(scratch);

  viewer::attach("VANTO");
  ASSERT_TRUE(viewer::select("window"));
  v::select_adapter(*v::parse_adapter("vga"));
  ASSERT_NE(v::setvideomode(v::Mode::vga_16color), 0);
  draw_picture();
  viewer::on_wait();
  ASSERT_TRUE(viewer::live()) << "no window could be opened";
  EXPECT_EQ(settle(dpy.get()), 0);

  // Changes during a wait reach the window.
  v::setcolor(12);
  v::moveto(0, 479);
  v::lineto(639, 0);
  EXPECT_EQ(settle(dpy.get()), 0);

  // The default mode leaves the last picture in the window (drawn after
  // the last wait too); the next graphics mode replaces it.
  v::setcolor(10);
  v::moveto(639, 479);
  v::lineto(0, 0);
  const Shown last = present_screen();
  v::setvideomode(v::Mode::text_default);
  viewer::on_wait();
  EXPECT_TRUE(viewer::live());
  EXPECT_EQ(settle(dpy.get(), last), 0);
  ASSERT_NE(v::setvideomode(v::Mode::vga_16color), 0);
  draw_picture();
  viewer::on_wait();
  EXPECT_TRUE(viewer::live());
  EXPECT_EQ(settle(dpy.get()), 0);

  // Closing the window hides it; nothing else ends. pump says that the
  // screen is no longer seen.
  const Window w = program_window(dpy.get());
  ASSERT_NE(w, 0U) << "no window of class " << program_invocation_short_name;
  close_as_the_user(dpy.get(), w);
  EXPECT_TRUE(pump_until([] { return !viewer::live(); }));
  EXPECT_FALSE(viewer::shows_screen());
  viewer::on_wait();
  EXPECT_FALSE(viewer::live());  // stays closed for this screen
  v::setvideomode(v::Mode::text_default);
  viewer::on_wait();
  EXPECT_FALSE(viewer::live());  // and for the text mode after it
  ASSERT_NE(v::setvideomode(v::Mode::vga_16color), 0);
  draw_picture();
  viewer::on_wait();
  EXPECT_TRUE(viewer::live());
  EXPECT_EQ(settle(dpy.get()), 0);

  // The window process killed: the window is lost, said in one line at the
  // next wait, the process reaped, and the screen goes to the PNG.
  const std::vector<pid_t> kids = children();
  ASSERT_EQ(kids.size(), 1U);
  ::kill(kids[0], SIGKILL);
  EXPECT_TRUE(pump_until([] { return !viewer::live(); }));
  EXPECT_TRUE(children().empty()) << "the window process is not reaped";
  ::testing::internal::CaptureStderr();
  viewer::on_wait();
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find(": the screen window is lost (the window process ended (killed by signal 9)): the graphics "
                      "screen is written to vanto-screen.png at every prompt"),
            std::string::npos)
      << said;
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  EXPECT_FALSE(viewer::live());
  EXPECT_FALSE(viewer::shows_screen());
  EXPECT_TRUE(std::filesystem::exists(scratch / "vanto-screen.png"));

  viewer::detail::shutdown();
  viewer::select("none");
  std::filesystem::current_path(was);
  std::filesystem::remove_all(scratch);
}
