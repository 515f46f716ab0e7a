// Runs a reader with scripted console answers and captures what it writes.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "platform/console.hpp"
#include "platform/program.hpp"
#include "platform/testing.hpp"
#include "vanto/store/store.hpp"
#include "vanto/store/testing.hpp"
#include "vanto/store/units.hpp"

namespace readers_test {

// The codes of the unit and input kind, as the tables of cases give them
// (0 eV, 1 MeV, 2 keV, 99 none; 1 histogram, 2 points).
inline std::int32_t code(vanto::store::EnergyUnit u) { return static_cast<std::int32_t>(u); }
inline std::int32_t code(vanto::store::InputKind k) { return static_cast<std::int32_t>(k); }
inline vanto::store::EnergyUnit unit(std::int32_t code) {
  return static_cast<vanto::store::EnergyUnit>(code);
}

// What a scripted run wrote, and how it ended when it ended the program.
struct Transcript {
  std::string out;
  bool stopped = false;  // the run ended the program (platform::Stop)
  int status = 0;        // its exit status
};

// Runs body with the answers of input (lines separated by "\n").
template <class Body>
Transcript run_with(const std::string& input, Body&& body) {
  platform::console::detail::set_input_text(input);
  testing::internal::CaptureStdout();
  Transcript t;
  try {
    std::forward<Body>(body)();
  } catch (const platform::Stop& s) {
    t.stopped = true;
    t.status = s.status;
  }
  std::fflush(stdout);
  t.out = testing::internal::GetCapturedStdout();
  platform::console::detail::reset_input();
  return t;
}

// The curve table size (VANTO_MAX_POINTS) for one test, put back when the
// object goes. Curves made while it lives get the room of the new limit.
class ScopedMaxPoints {
 public:
  explicit ScopedMaxPoints(std::int32_t points) : before_(vanto::store::maxpoints()) {
    vanto::store::detail::set_maxpoints(points);
  }
  ~ScopedMaxPoints() { vanto::store::detail::set_maxpoints(before_); }
  ScopedMaxPoints(const ScopedMaxPoints&) = delete;
  ScopedMaxPoints& operator=(const ScopedMaxPoints&) = delete;

 private:
  std::int32_t before_;
};

inline std::string data_path(const std::string& name) {
  return std::string(TEST_DATA_DIR) + "/" + name;
}

// A file in a fresh temporary directory, removed with the object.
class TempFile {
 public:
  explicit TempFile(const std::string& name) {
    dir_ = std::filesystem::temp_directory_path() /
           ("vanto_readers_" + std::to_string(::getpid()) +
            "_" + std::to_string(counter()++));
    std::filesystem::create_directories(dir_);
    path_ = (dir_ / name).string();
  }
  ~TempFile() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  const std::string& path() const { return path_; }
  void write(const std::string& bytes) const {
    std::ofstream(path_, std::ios::binary) << bytes;
  }

 private:
  static int& counter() {
    static int n = 0;
    return n;
  }
  std::filesystem::path dir_;
  std::string path_;
};

}  // namespace readers_test
