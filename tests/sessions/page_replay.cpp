// Draws an HP-GL plot file of VANTO's again through the page writer module,
// as the plot-file pass drew it: each line of the file is one call of the
// writer (the header, SP, pd/pu, pa, pu x,y, a label's SR/DI and LB, the
// point mark's CI, the end), in the file's order.
//
//   page_replay MODULE HPGL OUT [DPI] [one-by-one]
//
// OUT's ending (.pdf, .svg, .png) chooses the page. With one-by-one the
// pen is put away and taken again after every pen-up, so that the page
// strokes every line on its own. The HP-GL file does not say what a line
// draws: no hint is given (pagewriter.hpp, kind), and the page draws every
// line in the frame's style.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "vanto/devices/pagewriter.hpp"

namespace {

using namespace vanto::devices;

// The page file being written (the writers' sink takes no closure).
std::FILE* page_file = nullptr;

bool to_file(const unsigned char* data, std::size_t n) { return std::fwrite(data, 1, n, page_file) == n; }

int fail(const std::string& why) {
  std::fprintf(stderr, "page_replay: %s\n", why.c_str());
  return 1;
}

bool starts(const std::string& s, const char* head) { return s.rfind(head, 0) == 0; }

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) return fail("usage: page_replay MODULE HPGL OUT [DPI] [one-by-one]");
  const std::string out = argv[3];
  const std::string ext = out.size() > 4 ? out.substr(out.size() - 4) : "";
  PageSetup setup;
  setup.format = ext == ".pdf"   ? PageFormat::pdf
                 : ext == ".svg" ? PageFormat::svg
                 : ext == ".png" ? PageFormat::png
                                 : PageFormat::hpgl;
  if (setup.format == PageFormat::hpgl) return fail("OUT must end in .pdf, .svg or .png");
  bool one_by_one = false;
  for (int i = 4; i < argc; ++i) {
    if (std::string(argv[i]) == "one-by-one") {
      one_by_one = true;
    } else {
      setup.dpi = std::atoi(argv[i]);
    }
  }
  void* module = ::dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) return fail(::dlerror());
  using Entry = const PlotWriter* (*)();
  auto entry = reinterpret_cast<Entry>(::dlsym(module, page_writer_entry));
  const PlotWriter* w = entry != nullptr ? entry() : nullptr;
  if (w == nullptr || w->version != writer_version)
    return fail("not a page writer of this version");

  std::ifstream in(argv[2], std::ios::binary);
  const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < file.size();) {
    std::size_t end = file.find("\r\n", at);
    if (end == std::string::npos) end = file.size();
    lines.push_back(file.substr(at, end - at));
    at = end + 2;
  }
  if (lines.size() < 13 || !starts(lines[6], " lb")) return fail("not a plot file of VANTO's");

  std::FILE* f = std::fopen(out.c_str(), "wb");
  if (f == nullptr) return fail("cannot write " + out);
  setup.sink = to_file;
  page_file = f;
  char why[200] = "";
  void* page = w->open(setup, why, sizeof why);
  if (page == nullptr) return fail(why);
  w->header(page, lines[6].data() + 3, lines[6].size() - 3);

  std::int32_t pen = 1, x = 0, y = 0;
  LabelSize size;
  bool text_label = false;  // the size came with a direction: a text label
  Direction dir = Direction::horizontal;
  const auto pen_up = [&] {
    if (!one_by_one) return;
    w->select(page, 0);
    w->select(page, pen);
  };
  bool closed = false;
  for (std::size_t i = 13; i < lines.size() && !closed; ++i) {
    const std::string& l = lines[i];
    int a = 0, b = 0;
    float u = 0, v = 0, r = 0, s = 0;
    if (std::sscanf(l.c_str(), " SP%d;", &a) == 1) {
      pen = a;
      w->select(page, pen);
    } else if (l == " pd;") {
      w->pen(page, true);
    } else if (l == " pu;") {
      w->pen(page, false);
      pen_up();
    } else if (std::sscanf(l.c_str(), " pa %d %d;", &a, &b) == 2) {
      w->move(page, a, b);
    } else if (std::sscanf(l.c_str(), " pu %d,%d;", &a, &b) == 2) {
      x = a;
      y = b;
      w->lift(page, x, y);
      pen_up();
    } else if (std::sscanf(l.c_str(), " SR%f,%f;DI%f,%f;", &u, &v, &r, &s) == 4) {
      size = LabelSize{u, v};
      text_label = true;
      dir = s > 0.5F ? Direction::vertical : Direction::horizontal;
    } else if (std::sscanf(l.c_str(), " SR%f,%f;", &u, &v) == 2) {
      size = LabelSize{u, v};
      text_label = false;
    } else if (starts(l, " LB")) {
      const std::size_t n = l.find('\003');
      const std::string text = l.substr(3, n == std::string::npos ? std::string::npos : n - 3);
      if (text_label) {
        w->label(page, x, y, size, dir, text.data(), text.size());
      } else {
        w->number(page, x, y, size, text.data(), text.size());
      }
    } else if (starts(l, " CI")) {
      w->point(page);
    } else if (l == "sp0;") {
      closed = true;
    }
    // " PD;" before the point mark and " DI1.0,0.0;" after a vertical
    // label are parts of those calls.
  }
  const bool ok = w->close(page, why, sizeof why);
  if (std::fclose(f) != 0 || !ok) return fail(std::string("cannot finish ") + out + ": " + why);
  return 0;
}
