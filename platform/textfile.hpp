// A formatted sequential text file read line by line. Lines may end in LF
// or CR LF, the last line may lack its line end, and any byte (NUL too) is
// kept in the line. One step back (backspace) is a seek to the start of the
// line read last.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

#include "platform/format.hpp"

namespace platform {

class TextFile final : public LineSource {
 public:
  TextFile() = default;
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;
  ~TextFile() override;

  // Opens an existing regular file for reading; false (with reason()) when
  // it cannot be opened or is not a regular file.
  bool open(const std::string& path);
  const std::string& reason() const { return reason_; }
  bool is_open() const { return f_ != nullptr; }
  void close();

  std::optional<std::string> next_line() override;
  // Goes back to the start of the line read last (once per line read).
  void backspace();
  void rewind();

 private:
  std::FILE* f_ = nullptr;
  long last_start_ = 0;   // offset of the line read last
  char* buf_ = nullptr;   // line buffer of getline, reused
  std::size_t cap_ = 0;
  std::string reason_;
};

}  // namespace platform
