// Test helpers for the plot file: a scratch directory, a plot file opened
// there with a fixed date, and the lines a piece of drawing code writes.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "vanto/devices/device.hpp"
#include "vanto/devices/hpgl.hpp"
#include "vanto/devices/testing.hpp"

namespace plottest {

// 14 March 1990, 12:00 UTC.
inline constexpr const char* march_14_1990 = "637416000";

inline std::string read_file(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void write_file(const std::filesystem::path& p, const std::string& s) {
  std::ofstream out(p, std::ios::binary);
  out << s;
}

// A fresh directory under the system's temporary directory, removed at the end.
struct ScratchDir {
  std::filesystem::path path;
  ScratchDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "vanto-plot-XXXXXX").string();
    path = ::mkdtemp(tmpl.data());
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
};

// The lines that body, drawing with the context of the plot-file pass it is
// given, writes into an open plot file, header excluded.
inline std::string plot_lines(const std::function<void(const vanto::devices::Context&)>& body) {
  ScratchDir dir;
  ::setenv("SOURCE_DATE_EPOCH", march_14_1990, 1);
  const std::filesystem::path file = dir.path / "lines.plt";
  if (!vanto::devices::hpopen(file.string())) return "<not opened>";
  vanto::devices::detail::hpflush();
  const auto header = static_cast<std::size_t>(std::ftell(vanto::devices::plotfile.out.file));
  body(vanto::devices::context(vanto::devices::Pass::plot_file));
  vanto::devices::hpclose();
  std::string all = read_file(file);
  // Drop the header and the two end lines.
  all = all.substr(header);
  const std::string end = std::string("sp0;\r\n ") + vanto::devices::etx + ".z\r\n";
  if (all.size() >= end.size() && all.compare(all.size() - end.size(), end.size(), end) == 0) {
    all.resize(all.size() - end.size());
  }
  return all;
}

// The same for a body that writes through the operations of the plot file
// alone.
inline std::string plot_lines(const std::function<void()>& body) {
  return plot_lines([&](const vanto::devices::Context&) { body(); });
}

// Lines joined by CR LF, each ended by it: the expected text of a stream.
inline std::string crlf(std::initializer_list<std::string> lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\r\n";
  return s;
}

}  // namespace plottest
