// A regular file mapped read-only into memory, for a reader that scans a
// long file from start to end: the bytes are read where the kernel keeps
// them, with no copy into a buffer, and the kernel reads ahead (sequential
// advice). The pages far behind the reader are given back as it goes on,
// so the memory held does not grow with the file (a page given back and
// read again is mapped again).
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

  // The reader is at offset: once a window, the pages more than a window
  // behind it are given back (a cheap test otherwise). After a step back
  // or a rewind the pages read again are given back as well.
  void reading_at(std::size_t offset) {
    if (offset >= next_release_ || offset < released_) release(offset);
  }
  // A page past the file's end was touched: the file was cut short while
  // mapped, and the bytes from that page on read as zeros.
  bool cut_short() const;

 private:
  void release(std::size_t offset);

  const char* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t released_ = 0;      // the pages before this offset were given back
  std::size_t next_release_ = 0;  // the reader's offset at which release runs again
  int slot_ = -1;          // the mapping's entry in the SIGBUS handler's table
};

}  // namespace platform
