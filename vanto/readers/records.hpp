// Sequential text records for the readers that search a file: the next
// record, one step back, and back to the start.
//
// Two sources: a TextFile as the dialogue opened it, and a Tape, which
// takes the file by path and reads it through one buffer with pread (a
// FIFO or another stream with read), so that a search over a long tape
// runs near the speed of reading the file once. A Tape on a regular file
// is also read at any offset: the ENDF search jumps with the line counts
// of a material's directory (directory.hpp). A record is handed out as a
// view without its line end (LF or CR LF); it stays valid until the next
// call. A record longer than the buffer keeps its first part only (no
// reader looks past column 80).
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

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

class Tape;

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
  // The tape behind these records when it is a regular file read by path,
  // which can be read at any offset and opened again; none otherwise.
  virtual Tape* random_access() { return nullptr; }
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

// Records of a file taken by path, read through one buffer of fixed size:
// a regular file with pread at the offset wanted, anything else as a
// stream. The file is read as it is at each read: a file cut short ends at
// the cut, one grown goes on.
class Tape final : public Records {
 public:
  static constexpr std::size_t buffer_size = std::size_t{1} << 18;
  // Bytes read at first from the start and after a jump (unless the jump
  // says how many it wants); the reads after it begin at min_read bytes
  // and double, up to the buffer, while records are read in order.
  static constexpr std::size_t first_read = std::size_t{1} << 14;
  static constexpr std::size_t min_read = std::size_t{1} << 12;
  // A jump forward by at most this many bytes past those held reads on:
  // one read costs about as much as this many bytes more in it.
  static constexpr std::size_t read_on = std::size_t{1} << 11;

  Tape() = default;
  Tape(const Tape&) = delete;
  Tape& operator=(const Tape&) = delete;
  ~Tape() override;

  bool open(const std::string& path);
  bool is_open() const { return fd_ >= 0; }
  void close();

  std::optional<std::string_view> next() override;
  // The same search, run on the records inside the buffer without handing
  // each one out.
  std::optional<std::string_view> next_where(std::size_t first, std::size_t width,
                                             const FieldTest& test) override;
  void backspace() override;
  void rewind() override;
  Tape* random_access() override { return regular_ ? this : nullptr; }

  // Offsets in the file (regular files): where the next record begins (no
  // value while the rest of an over-long record is still to be passed), and
  // where the record read last began. seek puts the next record at offset;
  // ahead: the bytes wanted from there on, when known (a read the seek
  // needs is made that long). A short jump forward reads on (read_on); a
  // longer one drops the bytes held.
  std::optional<std::int64_t> tell() const;
  std::int64_t last_start() const { return last_start_; }
  void seek(std::int64_t offset, std::size_t ahead = 0);
  // The n bytes from offset on (fewer at the file's end, at most the
  // buffer's size), valid until the next call; the next record is then the
  // one at offset.
  std::string_view view(std::int64_t offset, std::size_t n);

  // The file at the path as it is now: when it is no longer the one open
  // (another size, inode or modification time), it is opened again and
  // read from its start, and true comes back. A path that cannot be opened
  // any more leaves the open file in use.
  bool reopen_if_changed();

  // Bytes read from the file since it was opened (what a search cost).
  std::int64_t bytes_read() const { return bytes_read_; }

 private:
  // The file as it was opened.
  struct Identity {
    dev_t dev = 0;
    ino_t ino = 0;
    std::int64_t size = 0;
    std::int64_t mtime_s = 0, mtime_ns = 0;
    bool operator==(const Identity&) const = default;
  };
  static std::optional<Identity> identity_of(int fd);

  bool fill(std::size_t at_least = 0);  // reads more bytes after end_; false when none came
  void drop_buffer(std::int64_t offset, std::size_t ahead);

  int fd_ = -1;
  bool regular_ = false;        // read with pread at any offset
  std::string path_;
  Identity id_;
  std::unique_ptr<char[]> buf_; // the bytes read ahead, buffer_size of them
  std::size_t pos_ = 0;         // next unread byte in buf_
  std::size_t end_ = 0;         // bytes held in buf_
  std::size_t first_ = 0;       // bytes of the first read after a jump (0: read in order)
  std::size_t want_ = min_read; // bytes of the next read in order
  std::int64_t buf_offset_ = 0; // file offset of buf_[0]
  std::int64_t last_start_ = 0; // file offset of the record read last
  std::int64_t bytes_read_ = 0;
  bool at_end_ = false;         // the last read found the end of the file
  bool skip_rest_ = false;      // the record handed out last was cut at the buffer's size
};

}  // namespace vanto::readers::detail
