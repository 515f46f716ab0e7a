// Unformatted sequential files: records of bytes in the framing of the
// DOS Fortran run time, as the font file ZEVA.FON and the binary
// cross-section library use it.
//
// Layout of a file:
//   0x4B                         first byte of every file
//   record, record, ...          each record cut into blocks:
//       L  data[...]  L          L = 0x81: a full block of 128 data bytes,
//                                          the record goes on in the next block
//                                L = 0..128: the record's last block, L bytes
//                                (a record whose length is a multiple of 128
//                                ends with a block of L = 128; an empty
//                                record is the block 00 00)
//   0x82                         end of the file, where a record would begin
//
// Use: one SeqFile per open file, owned by its caller.
//
//   platform::framing::SeqFile f;
//   if (open_read(f, "ZEVA.FON") != Status::ok) ... f.message says why
//   std::array<std::uint8_t, 336> rec;
//   switch (read_record(f, rec)) { ok: filled; end: no more records; error: f.message }
//
//   create(f, "ZEVA.FON");  write_record(f, bytes) ...;  rewind(f) (ends the
//   file with 0x82 and reads it from the start);  close(f).
//
//   A file that must stay whole until its successor is complete:
//   create_replacement(f, "ZEVA.FON"); write_record ...; rewind(f); read it
//   back ...; commit(f) (renames it over ZEVA.FON); close(f). Any close
//   before commit removes the new file and leaves ZEVA.FON as it was.
//
// Every operation returns a Status; after error, f.message holds a text
// that names the file and the reason ("ZEVA.FON: no such file",
// "ZEVA.FON: byte 342: trailing length byte 0x10 differs from 0x50").
// A file in error stays in error until it is rewound or closed.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/replace.hpp"

namespace platform::framing {

inline constexpr std::uint8_t file_mark = 0x4B;     // first byte of a file
inline constexpr std::uint8_t continued = 0x81;     // full block, record goes on
inline constexpr std::uint8_t end_mark = 0x82;      // end of the file
inline constexpr std::size_t block_bytes = 128;     // data bytes of a full block

enum class Status { ok, end, error };

namespace detail {
struct FileCloser {
  void operator()(std::FILE* f) const;
};
}  // namespace detail

struct SeqFile {
  std::unique_ptr<std::FILE, detail::FileCloser> file;
  std::string name;        // as given to open_read/create, for messages
  std::string message;     // reason of the last error
  bool writing = false;    // records are being written (end mark not yet out)
  bool failed = false;     // an error happened; reads and writes refuse
  std::int64_t offset = 0; // byte offset in the file, for messages
  replace::Output replacement;  // written beside name until commit (its stream is file's)
};

// Opens an existing file for reading and checks its first byte.
Status open_read(SeqFile& f, std::string_view path);
// Creates or replaces a file for writing (writes the first byte). The file
// can be rewound and read back without closing it.
Status create(SeqFile& f, std::string_view path);

// Like create, but the file is written as a new temporary file in the
// same directory (platform/replace.hpp); path itself is replaced only by
// commit. Refused, as create would refuse it, when path is a directory or
// a file that may not be written, and when it is no regular file (it could
// not be read back). Messages name path.
Status create_replacement(SeqFile& f, std::string_view path);
// Ends a replacement being written, syncs it to disk and renames it over
// its path. The file stays open at its position, for reading.
Status commit(SeqFile& f);

// Reads the next record into out, which must be filled exactly: bytes of
// the record beyond out.size() are skipped; a record shorter than out is an
// error. end: the end mark was reached (out untouched).
Status read_record(SeqFile& f, std::span<std::uint8_t> out);
// Reads the next record whole, whatever its length.
Status read_record(SeqFile& f, std::vector<std::uint8_t>& out);

// The end of the file: the end mark and nothing after it; error when a
// further record or bytes past the end mark follow.
Status read_end(SeqFile& f);

// Appends one record (of any length, also 0).
Status write_record(SeqFile& f, std::span<const std::uint8_t> data);

// Positions at the first record. A file being written is ended first (end
// mark written and flushed) and then read from its start.
Status rewind(SeqFile& f);

// Closes the file; a file being written gets its end mark first, a
// replacement not yet committed is removed. ok also when the file was not
// open.
Status close(SeqFile& f);

}  // namespace platform::framing
