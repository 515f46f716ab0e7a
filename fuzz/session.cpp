// A whole VANTO session (vanto::dialogue::main_program) with the answers
// from the fuzzer, in a scratch directory that holds a small file of every
// input format:
//   a.dat  x, y, sig columns      y.dat  y-only column
//   g1.txt group table format 1   g4.txt group table format 4
//   lib.txt formatted library     lib.bin unformatted library
//   t.endf ENDF slice (MAT 4837, MF3 MT1..51)
// The directory is emptied and the files written anew before every run,
// and the lasting records are put back to their program-start state, so a
// run does not depend on the runs before it.
//
// Bounds: at most 4096 bytes and 300 answer lines. A "/" in the answers
// is read as ",": every file the session may open or write stays in the
// scratch directory. The command escape does not run commands here
// (doscommand_stand_in.cpp).
#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "common.hpp"
#include "platform/program.hpp"
#include "platform/testing.hpp"
#include "platform/video.hpp"
#include "vanto/devices/hpgl.hpp"
#include "vanto/dialogue/entry.hpp"
#include "vanto/dialogue/testing.hpp"

namespace {

std::vector<std::pair<std::string, std::string>> fixtures;
std::string dir;

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "fuzz_session: fixture %s missing\n", path.c_str());
    std::abort();
  }
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void fresh_directory() {
  if (DIR* d = ::opendir(dir.c_str())) {
    std::vector<std::string> names;
    while (dirent* e = ::readdir(d)) {
      const std::string n = e->d_name;
      if (n != "." && n != "..") names.push_back(n);
    }
    ::closedir(d);
    for (const auto& n : names) {
      const std::string p = dir + "/" + n;
      if (::unlink(p.c_str()) != 0) ::rmdir(p.c_str());
    }
  }
  for (const auto& [name, bytes] : fixtures) fuzz::write_file(dir + "/" + name, bytes);
}

// The lasting records of a run back to their program-start state, and the
// adapter to its text mode.
void reset_records() {
  vanto::dialogue::detail::reset_run();
  platform::video::setvideomode(platform::video::Mode::text_default);
  platform::detail::reset_output_failures();
  platform::detail::reset_input_failures();
}

// Every plot file the run wrote (whatever its name) ends with its end lines.
void check_plot_files() {
  const std::string tail = std::string("sp0;\r\n ") + vanto::devices::etx + ".z\r\n";
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return;
  while (dirent* e = ::readdir(d)) {
    std::ifstream in(dir + "/" + e->d_name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    const std::string plot = s.str();
    if (plot.rfind(" i300;", 0) != 0) continue;
    fuzz::check(plot.size() >= tail.size() &&
                    plot.compare(plot.size() - tail.size(), tail.size(), tail) == 0,
                "a plot file lacks its end lines");
  }
  ::closedir(d);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quiet_start();
  const std::string data = VANTO_TEST_DATA_DIR;
  const std::string fix = VANTO_FUZZ_FIXTURES_DIR;
  fixtures = {{"a.dat", slurp(data + "/columns/xysig.dat")},
              {"y.dat", slurp(data + "/columns/yonly.dat")},
              {"g1.txt", slurp(fix + "/g1.txt")},
              {"g4.txt", slurp(fix + "/g4.txt")},
              {"lib.txt", slurp(fix + "/lib.txt")},
              {"lib.bin", slurp(fix + "/lib.bin")},
              {"t.endf", slurp(fix + "/t.endf")}};
  dir = fuzz::scratch() + "/session";
  ::mkdir(dir.c_str(), 0700);
  if (::chdir(dir.c_str()) != 0) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;
  std::string answers(reinterpret_cast<const char*>(data), size);
  std::size_t lines = 0;
  for (std::size_t i = 0; i < answers.size(); ++i) {
    if (answers[i] == '/') answers[i] = ',';
    if (answers[i] == '\n' && ++lines == 300) {
      answers.resize(i + 1);
      break;
    }
  }
  fresh_directory();
  reset_records();
  platform::console::detail::set_input_text(std::move(answers));
  // The program installs its own signal handlers; the fuzzer's are put
  // back afterwards, and a signal that reached the program (Ctrl-C on the
  // fuzzer) is handed on to them instead of being taken for a fault.
  static constexpr int signals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};
  struct sigaction fuzzer_handlers[std::size(signals)];
  for (std::size_t k = 0; k < std::size(signals); ++k) sigaction(signals[k], nullptr, &fuzzer_handlers[k]);
  const int status = vanto::dialogue::main_program();
  for (std::size_t k = 0; k < std::size(signals); ++k) sigaction(signals[k], &fuzzer_handlers[k], nullptr);
  platform::console::detail::reset_input();
  if (const int signo = platform::signal_pending()) {
    std::raise(signo);
    std::_Exit(128 + signo);
  }
  fuzz::check(status == 0 || status == 1, "a session ended with a status other than 0 or 1");
  fuzz::check(!vanto::devices::hpisopen(), "the plot file is still open after the end");
  check_plot_files();
  return 0;
}
