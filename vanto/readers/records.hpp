// Sequential text records for the readers that search a file: the next
// record, one step back, and back to the start.
//
// Two sources: a TextFile as the dialogue opened it, and a Tape, which
// takes the file by path and maps it into memory (or, where it cannot be
// mapped, reads it through one fixed buffer), so that a search over a long
// tape runs near the speed of reading the file once. A record is handed
// out as a view without its line end (LF or CR LF); it stays valid until
// the next call. A record longer than the buffer keeps its first part only
// (no reader looks past column 80), mapped or not.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/mapping.hpp"
#include "platform/textfile.hpp"

namespace vanto::readers::detail {

// Columns first .. first + width - 1 (1-based) of a record; the part past
// the record's end is missing (reads as blanks).
inline std::string_view field(std::string_view rec, std::size_t first, std::size_t width) {
  if (first > rec.size()) return {};
  return rec.substr(first - 1, width);
}

// A test of one field of a record; it must depend on the field's bytes
// alone.
using FieldTest = std::function<bool(std::string_view)>;

class Records {
 public:
  virtual ~Records() = default;
  // The next record, or no value at the end of the file.
  virtual std::optional<std::string_view> next() = 0;
  // Reads records up to the first whose field (first, width) passes test.
  // The test is asked again only when the field's bytes differ from those
  // of the record before: on a tape a field such as MAT stays the same for
  // long runs of records.
  virtual std::optional<std::string_view> next_where(std::size_t first, std::size_t width,
                                                     const FieldTest& test);
  // Back to the start of the record read last.
  virtual void backspace() = 0;
  virtual void rewind() = 0;
};

// Records of a TextFile opened by the caller.
class TextRecords final : public Records {
 public:
  explicit TextRecords(platform::TextFile& f) : f_(f) {}
  std::optional<std::string_view> next() override;
  void backspace() override { f_.backspace(); }
  void rewind() override { f_.rewind(); }

 private:
  platform::TextFile& f_;
  std::string line_;
};

// Records of a file taken by path: a regular file is mapped; anything
// else, or a file that cannot be mapped, is read through one buffer of
// fixed size. A file cut short while mapped ends at the cut (the record in
// which it was cut is dropped).
class Tape final : public Records {
 public:
  static constexpr std::size_t buffer_size = std::size_t{1} << 18;

  Tape() = default;
  Tape(const Tape&) = delete;
  Tape& operator=(const Tape&) = delete;
  ~Tape() override;

  bool open(const std::string& path);
  bool is_open() const { return f_ != nullptr; }
  void close();

  std::optional<std::string_view> next() override;
  // The same search, run on the records inside the buffer without handing
  // each one out.
  std::optional<std::string_view> next_where(std::size_t first, std::size_t width,
                                             const FieldTest& test) override;
  void backspace() override;
  void rewind() override;

 private:
  void seek(std::int64_t offset);
  bool fill();  // reads more bytes after end_; false when none came
  std::optional<std::string_view> next_mapped();
  std::optional<std::string_view> next_where_mapped(std::size_t first, std::size_t width,
                                                    const FieldTest& test);

  std::FILE* f_ = nullptr;
  platform::MappedFile map_;    // the whole file, when mapped; then pos_ and last_start_ are offsets in it
  std::vector<char> buf_;       // the bytes read ahead, when not mapped
  std::size_t pos_ = 0;         // next unread byte in buf_
  std::size_t end_ = 0;         // bytes held in buf_
  std::int64_t buf_offset_ = 0; // file offset of buf_[0]
  std::int64_t last_start_ = 0; // file offset of the record read last
  bool at_end_ = false;         // the file has no bytes after buf_[end_)
  bool skip_rest_ = false;      // the record handed out last was cut at the buffer's size
};

}  // namespace vanto::readers::detail
