// The hp2xx check of a plot file for the C++ tests: the one checker of
// tests/common/hp2xx_check.py (HP2XX_CHECK_PYTHON and HP2XX_CHECK_SCRIPT
// are set by the build), run as a program.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace hp2xx_check {

inline bool present() { return std::system("command -v hp2xx >/dev/null 2>&1") == 0; }

// Nothing when the plot file converts cleanly, else the checker's reason.
inline std::optional<std::string> fault(const std::filesystem::path& plot) {
  const std::string log = plot.string() + ".hp2xx.txt";
  const std::string cmd = std::string("'") + HP2XX_CHECK_PYTHON + "' '" + HP2XX_CHECK_SCRIPT +
                          "' '" + plot.string() + "' >'" + log + "' 2>&1";
  const int rc = std::system(cmd.c_str());
  std::ifstream in(log);
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (rc == 0) return std::nullopt;
  return "check status " + std::to_string(rc) + ": " + text;
}

}  // namespace hp2xx_check
