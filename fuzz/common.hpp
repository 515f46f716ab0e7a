// What the fuzz targets share: a quiet start (no screen, console output
// thrown away), a scratch file for the bytes a reader is to read, the split
// of an input into console answers and file bytes, and a run with scripted
// answers that ends where the program would end (platform::Stop).
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <string>
#include <string_view>

#include "platform/console.hpp"
#include "platform/program.hpp"
#include "platform/testing.hpp"

namespace fuzz {

// Separates the console answers (before) from the file bytes (after) in a
// reader target's input. An input without it is answers only (empty file).
inline constexpr std::string_view file_mark = "\n@@FILE@@\n";

struct Split {
  std::string answers;
  std::string file;
};

inline Split split(std::string_view data) {
  const auto at = data.find(file_mark);
  if (at == std::string_view::npos) return {std::string(data), {}};
  return {std::string(data.substr(0, at)), std::string(data.substr(at + file_mark.size()))};
}

// The first max_lines lines of the answers: every answer of a searching
// reader (ENDF, library) may cost a pass over the whole file, so the
// number of answers bounds the time of one run.
inline std::string first_lines(std::string answers, std::size_t max_lines) {
  std::size_t lines = 0;
  for (std::size_t i = 0; i < answers.size(); ++i) {
    if (answers[i] == '\n' && ++lines == max_lines) {
      answers.resize(i + 1);
      break;
    }
  }
  return answers;
}

inline const std::string& scratch();

// Removes the scratch directory at the end of the process (one is made
// per process, and -fork starts many).
inline void remove_scratch() {
  std::error_code ec;
  std::filesystem::remove_all(scratch(), ec);
}

// The process's scratch directory, in memory where the system has one.
inline const std::string& scratch() {
  static const std::string dir = [] {
    struct stat st;
    const std::string base = (::stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode)) ? "/dev/shm" : "/tmp";
    std::string d = base + "/vanto-fuzz-" + std::to_string(::getpid());
    ::mkdir(d.c_str(), 0700);
    return d;
  }();
  // Registered after dir is made, so it runs before dir is destroyed.
  static const bool removed_at_exit = std::atexit(remove_scratch) == 0;
  (void)removed_at_exit;
  return dir;
}

inline void write_file(const std::string& path, std::string_view bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) std::abort();  // the harness itself is broken
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

// The scratch file of one input: bytes written anew for every run.
inline std::string input_file(std::string_view bytes) {
  const std::string path = scratch() + "/input";
  write_file(path, bytes);
  return path;
}

// No screen, a fixed date, and the console's lines go nowhere (the
// fuzzer's own reports are on standard error).
inline void quiet_start() {
  ::setenv("VANTO_SCREEN", "none", 1);
  ::setenv("SOURCE_DATE_EPOCH", "1700000000", 1);
  ::setenv("VANTO_ADAPTER", "vga", 1);
  if (std::freopen("/dev/null", "w", stdout) == nullptr) std::abort();
}

// Runs body with the answers; an end of the program (end of the answers,
// a fatal read error) is a normal way out. Returns true when it ended so.
template <class Body>
bool with_answers(std::string answers, Body&& body) {
  platform::console::detail::set_input_text(std::move(answers));
  bool stopped = false;
  try {
    body();
  } catch (const platform::Stop&) {
    stopped = true;
  }
  platform::console::detail::reset_input();
  return stopped;
}

// A broken promise of the code under test: abort, so the fuzzer keeps the
// input as a crash.
inline void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "check failed: %s\n", what);
    std::abort();
  }
}

}  // namespace fuzz
