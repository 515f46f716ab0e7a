// The page writer module (vanto-cairo.so) and the resolution of its PNG
// pages. The module is looked for in the directory of the running program,
// then in ../lib/vanto beside it (an installed vanto); nothing else, so
// that no current directory or environment chooses the code that is run.
// It is loaded once, on the first plot file that asks for it, and stays.
#include <dlfcn.h>
#include <errno.h>  // program_invocation_short_name
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/numbers.hpp"
#include "vanto/devices/hpgl.hpp"

namespace vanto::devices {

namespace {

constexpr std::int32_t least_dpi = 30;
constexpr std::int32_t most_dpi = 1200;
constexpr std::int32_t default_dpi = 150;

// The directory of the running program, or empty when unknown.
std::string program_dir() {
  std::vector<char> buf(4096);
  const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
  if (n <= 0) return "";
  std::string path(buf.data(), static_cast<std::size_t>(n));
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash);
}

struct Loaded {
  const PlotWriter* writer = nullptr;
  std::string why;  // why it could not be loaded
};

Loaded load() {
  Loaded l;
  const std::string dir = program_dir();
  if (dir.empty()) {
    l.why = std::string("cannot find the page writer ") + page_writer_module +
            ": the program's directory is unknown";
    return l;
  }
  std::string tried;
  void* handle = nullptr;
  for (const std::string& d : {dir, dir + "/../lib/vanto"}) {
    const std::string path = d + "/" + page_writer_module;
    if (::access(path.c_str(), F_OK) != 0) {
      tried += (tried.empty() ? "" : ", ") + path;
      continue;
    }
    handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
      const char* e = ::dlerror();
      l.why = "cannot load the page writer " + path + ": " + (e != nullptr ? e : "unknown error");
      return l;
    }
    break;
  }
  if (handle == nullptr) {
    l.why = std::string("the page writer ") + page_writer_module + " is missing (looked for " +
            tried + ")";
    return l;
  }
  using Entry = const PlotWriter* (*)();
  auto entry = reinterpret_cast<Entry>(::dlsym(handle, page_writer_entry));
  const PlotWriter* w = entry != nullptr ? entry() : nullptr;
  if (w == nullptr || w->version != writer_version) {
    l.why = std::string("the page writer ") + page_writer_module +
            (entry == nullptr ? " lacks its entry point " + std::string(page_writer_entry)
                              : std::string(" is of another version"));
    return l;
  }
  l.writer = w;
  return l;
}

}  // namespace

const PlotWriter* page_writer(std::string& why) {
  static const Loaded loaded = load();
  why = loaded.why;
  return loaded.writer;
}

Dpi parse_dpi(const char* value) {
  Dpi d;
  if (value == nullptr || *value == '\0') return d;
  const std::string v(value);
  if (const auto n = platform::whole_number(v, least_dpi, most_dpi)) {
    d.dpi = *n;
    return d;
  }
  d.refused = "VANTO_DPI=" + v.substr(0, 40) + (v.size() > 40 ? "..." : "") +
              " is not a resolution from " + std::to_string(least_dpi) + " to " +
              std::to_string(most_dpi) + " dots per inch; using " + std::to_string(default_dpi);
  return d;
}

std::int32_t png_dpi() {
  const Dpi d = parse_dpi(std::getenv("VANTO_DPI"));
  if (!d.refused.empty()) std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, d.refused.c_str());
  return d.dpi;
}

}  // namespace vanto::devices
