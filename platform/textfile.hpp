// A formatted sequential text file read line by line. Lines may end in LF
// or CR LF (the last line too), the last line may lack its line end, and
// any byte (NUL too) is kept in the line. One step back (backspace) is a
// seek to the start of the line read last. A line longer than max_line
// comes as its first max_line bytes with cut() set; the rest of it is
// skipped, so memory stays bounded whatever the file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/format.hpp"

namespace platform {

class TextFile final : public LineSource {
 public:
  TextFile() = default;
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;
  ~TextFile() override;

  // Opens an existing regular file for reading, close-on-exec (a command
  // run meanwhile does not inherit it); false (with reason()) when it
  // cannot be opened or is not a regular file.
  bool open(const std::string& path);
  const std::string& reason() const { return reason_; }
  bool is_open() const { return f_ != nullptr; }
  void close();

  std::optional<std::string> next_line() override;
  bool cut() const override { return cut_; }
  // Goes back to the start of the line read last (once per line read).
  void backspace();
  void rewind();

 private:
  bool fill();  // reads the next bytes into buf_; false when none came

  std::FILE* f_ = nullptr;
  std::vector<char> buf_;         // bytes read ahead (the stream itself is unbuffered)
  std::size_t pos_ = 0;           // next unread byte in buf_
  std::size_t end_ = 0;           // bytes held in buf_
  std::int64_t buf_offset_ = 0;   // file offset of buf_[0]
  std::int64_t last_start_ = 0;   // file offset of the line read last
  bool cut_ = false;              // the line read last was longer than max_line
  std::string reason_;
};

}  // namespace platform
