// The screen in a real SDL window: a screenshot taken from the X server
// equals the framebuffer pixel for pixel. Needs a display (ctest runs it
// under xvfb-run); without one it is skipped.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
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

void push_key(SDL_Keycode key) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = key;
  SDL_PushEvent(&e);
}

void push_text(const char* text) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  std::strncpy(e.text.text, text, sizeof e.text.text - 1);
  SDL_PushEvent(&e);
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
  if (disp == nullptr || *disp == '\0') GTEST_SKIP() << "no display (run under xvfb-run)";
  std::unique_ptr<Display, DisplayCloser> dpy(XOpenDisplay(nullptr));
  if (!dpy) GTEST_SKIP() << "display " << disp << " cannot be opened";
  if (DefaultDepth(dpy.get(), DefaultScreen(dpy.get())) < 24) GTEST_SKIP() << "display has fewer than 24 bits";

  viewer::attach("VANTO");
  ASSERT_TRUE(viewer::select("window"));
  v::select_adapter(*v::parse_adapter("vga"));
  ASSERT_NE(v::setvideomode(v::Mode::vga_16color), 0);
  draw_picture();
  viewer::on_wait();
  if (!viewer::live()) GTEST_SKIP() << "no SDL window could be opened";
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

  // Keys typed into the window are handed on as typed.
  viewer::take_typed();
  push_text("O");
  push_text("k");
  push_key(SDLK_BACKSPACE);
  push_text("K");
  push_key(SDLK_RETURN);
  viewer::pump();
  EXPECT_EQ(viewer::take_typed(), "Ok\x7fK\n");
  EXPECT_EQ(viewer::take_typed(), "");

  // Closing the window hides it; nothing else ends.
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_CLOSE;
  SDL_PushEvent(&e);
  viewer::pump();
  EXPECT_FALSE(viewer::live());
  viewer::on_wait();
  EXPECT_FALSE(viewer::live());  // stays closed for this screen
  v::setvideomode(v::Mode::text_default);
  viewer::on_wait();
  EXPECT_FALSE(viewer::live());  // and for the text mode after it
  ASSERT_NE(v::setvideomode(v::Mode::vga_16color), 0);
  viewer::on_wait();
  EXPECT_TRUE(viewer::live());

  viewer::detail::shutdown();
  viewer::select("none");
}
