// A regular file mapped read-only into memory, for a reader that scans a
// long file from start to end: the bytes are read where the kernel keeps
// them, with no copy into a buffer, and the kernel reads ahead (sequential
// advice; the pages ahead of the reader are faulted in a window at a time).
//
// Only the size seen when the file is mapped is mapped. A file cut shorter
// while it is mapped would raise SIGBUS at the first touch of a page past
// its new end; a handler puts zero pages in place of the rest of the
// mapping and notes it (cut_short()), so the reader sees the file end
// there instead of the program dying. A SIGBUS at any other address gets
// the action that was there before.
#pragma once

#include <cstddef>

namespace platform {

class MappedFile {
 public:
  MappedFile() = default;
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  ~MappedFile() { unmap(); }

  // Maps the file open as fd (which stays the caller's). False when it is
  // not a regular file, is empty by its size, or cannot be mapped: the
  // caller reads it as a stream instead.
  bool map(int fd);
  void unmap();
  bool is_mapped() const { return data_ != nullptr; }
  const char* data() const { return data_; }
  std::size_t size() const { return size_; }

  // The reader is at offset: the pages of the window ahead of it are
  // faulted in now, one window at a time (a cheap test otherwise).
  void reading_at(std::size_t offset) {
    if (offset >= ready_) prepare(offset);
  }
  // A page past the file's end was touched: the file was cut short while
  // mapped, and the bytes from that page on read as zeros.
  bool cut_short() const;

 private:
  void prepare(std::size_t offset);

  const char* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t ready_ = 0;  // the bytes before this offset are faulted in (or asked for)
  int slot_ = -1;          // the mapping's entry in the SIGBUS handler's table
};

}  // namespace platform
