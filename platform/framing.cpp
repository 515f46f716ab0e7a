// Unformatted sequential files: block framing of records (see framing.hpp).
#include "platform/framing.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace platform::framing {

namespace detail {
// The result of fclose is lost here, so close() below releases the stream and calls fclose itself
// to be able to report a late write error.
void FileCloser::operator()(std::FILE* f) const { std::fclose(f); }
}  // namespace detail

namespace {

// Marks f as failed until a rewind or a new open clears it; the read and write calls then return
// error at once and keep the first message. It returns error so that callers can write "return
// fail(...)".
Status fail(SeqFile& f, std::string_view why) {
  f.failed = true;
  f.message = f.name + ": " + std::string(why);
  return Status::error;
}

Status fail_errno(SeqFile& f, int err) { return fail(f, std::strerror(err)); }

// High half of the byte first, then the low half: 75 is 4 * 16 + 11 and gives "0x4B".
std::string hex(std::uint8_t b) {
  static constexpr char digits[] = "0123456789ABCDEF";
  return std::string("0x") + digits[b >> 4] + digits[b & 15];
}

// The offset has already moved past the byte just read, so the number counts from 1: a bad first
// byte of a record right after the file mark is "byte 2".
std::string at_byte(const SeqFile& f) { return "byte " + std::to_string(f.offset) + ": "; }

// Reads n bytes; false at end of file or on a read error (message set).
bool read_bytes(SeqFile& f, std::uint8_t* to, std::size_t n) {
  std::size_t got = std::fread(to, 1, n, f.file.get());
  // Counted even on a short read, so the message names the place where the data ran out.
  f.offset += static_cast<std::int64_t>(got);
  if (got == n) return true;
  if (std::ferror(f.file.get())) {
    fail_errno(f, errno);
  } else {
    fail(f, at_byte(f) + "file ends inside a record or without its end mark");
  }
  return false;
}

// Checks the first byte of the file.
Status check_first_byte(SeqFile& f) {
  std::uint8_t b = 0;
  if (!read_bytes(f, &b, 1)) return Status::error;
  if (b != file_mark) {
    return fail(f, "first byte " + hex(b) + " is not " + hex(file_mark) +
                       " (not an unformatted sequential file)");
  }
  return Status::ok;
}

// Reads the blocks of one record and hands each block's data to take.
template <class Take>
Status read_blocks(SeqFile& f, Take take) {
  if (!f.file) return fail(f, "file is not open");
  if (f.failed) return Status::error;
  if (f.writing) return fail(f, "file is being written; rewind it before reading");
  // One byte more than a full block, so that the data and its trailing length byte come in one
  // read.
  std::array<std::uint8_t, block_bytes + 1> buf{};
  bool first = true;
  for (;;) {
    std::uint8_t lead = 0;
    if (!read_bytes(f, &lead, 1)) return Status::error;
    if (lead == end_mark) {
      if (first) {
        f.offset -= 1;  // stay on the end mark: further reads see the end again
        std::fseek(f.file.get(), -1, SEEK_CUR);
        return Status::end;
      }
      return fail(f, at_byte(f) + "end mark inside a record");
    }
    if (lead > continued) {
      return fail(f, at_byte(f) + "block length byte " + hex(lead) + " is not a length");
    }
    std::size_t n = lead == continued ? block_bytes : lead;
    if (!read_bytes(f, buf.data(), n + 1)) return Status::error;
    // Each block carries its length byte before and after the data. The data goes to take only
    // once both agree, yet earlier blocks of the same record have been handed over by then.
    if (buf[n] != lead) {
      return fail(f, at_byte(f) + "trailing length byte " + hex(buf[n]) + " differs from " +
                         hex(lead));
    }
    take(std::span<const std::uint8_t>(buf.data(), n));
    if (lead != continued) return Status::ok;
    first = false;
  }
}

bool put(SeqFile& f, const std::uint8_t* from, std::size_t n) {
  if (std::fwrite(from, 1, n, f.file.get()) != n) {
    fail_errno(f, errno);
    return false;
  }
  f.offset += static_cast<std::int64_t>(n);
  return true;
}

// Writes the end mark and flushes: the file is complete on disk.
Status finish_writing(SeqFile& f) {
  // Cleared before the mark is written, so that a later close or rewind cannot add a second end
  // mark, even when this write fails.
  f.writing = false;
  if (!put(f, &end_mark, 1)) return Status::error;
  if (std::fflush(f.file.get()) != 0) return fail_errno(f, errno);
  return Status::ok;
}

Status open_mode(SeqFile& f, std::string_view path, const char* mode) {
  close(f);
  f = SeqFile{};
  f.name = std::string(path);
  // Cleared so that an old value is not reported if fopen fails without setting errno; ENOENT
  // stands in then.
  errno = 0;
  f.file.reset(std::fopen(f.name.c_str(), mode));  // modes with "e": close-on-exec
  if (!f.file) return fail_errno(f, errno != 0 ? errno : ENOENT);
  return Status::ok;
}

Status start_writing(SeqFile& f) {
  f.writing = true;
  if (!put(f, &file_mark, 1)) return Status::error;
  return Status::ok;
}

// A new file beside path (platform/replace.hpp), written and read back
// before it replaces path.
Status open_temp(SeqFile& f, std::string_view path) {
  close(f);
  f = SeqFile{};
  f.name = std::string(path);
  std::string why;
  if (!replace::open(f.replacement, f.name, why, replace::Use::readback)) return fail(f, why);
  // From here f.file and f.replacement refer to the same stream. Whenever the replacement side
  // closes it, f.file must be released, or the stream would be closed twice.
  f.file.reset(f.replacement.file);
  return Status::ok;
}

}  // namespace

Status open_read(SeqFile& f, std::string_view path) {
  if (open_mode(f, path, "rbe") != Status::ok) return Status::error;
  return check_first_byte(f);
}

Status create(SeqFile& f, std::string_view path) {
  // Truncates an existing file at once; the "+" lets the same stream be read back after rewind().
  if (open_mode(f, path, "w+be") != Status::ok) return Status::error;
  return start_writing(f);
}

Status create_replacement(SeqFile& f, std::string_view path) {
  if (open_temp(f, path) != Status::ok) return Status::error;
  return start_writing(f);
}

Status commit(SeqFile& f) {
  if (!f.file) return fail(f, "file is not open");
  if (f.failed) return Status::error;
  if (!replace::replaces(f.replacement)) return fail(f, "file is not a replacement");
  // The end mark is still due if the caller commits without a rewind; after a rewind, writing is
  // already false and nothing is added.
  if (f.writing && finish_writing(f) != Status::ok) return Status::error;
  std::string why;
  // The stream stays open for reading; a failed commit has closed it.
  const bool ok = replace::commit(f.replacement, why, replace::Sync::yes, replace::Stream::keep);
  if (!ok) {
    static_cast<void>(f.file.release());
    return fail(f, why);
  }
  return Status::ok;
}

// Checks that the file stops after the records the caller expected. Unlike the end case of
// read_blocks, it consumes the end mark, so it belongs after the last read.
Status read_end(SeqFile& f) {
  if (!f.file) return fail(f, "file is not open");
  if (f.failed) return Status::error;
  if (f.writing) return fail(f, "file is being written; rewind it before reading");
  std::uint8_t b = 0;
  if (!read_bytes(f, &b, 1)) return Status::error;
  if (b != end_mark) return fail(f, at_byte(f) + "a further record where the file should end");
  if (std::fgetc(f.file.get()) != EOF) return fail(f, at_byte(f) + "bytes after the end mark");
  // fgetc returns EOF for a read error as well as for the end of the file; only ferror tells them
  // apart.
  if (std::ferror(f.file.get())) return fail_errno(f, errno);
  return Status::ok;
}

// Takes the leading bytes of a record: with out of 8 bytes, a record of 12 fills it and the other
// 4 are dropped, while a record of 5 is an error. After an error out may be partly overwritten.
Status read_record(SeqFile& f, std::span<std::uint8_t> out) {
  std::size_t filled = 0;
  std::size_t total = 0;
  Status s = read_blocks(f, [&](std::span<const std::uint8_t> block) {
    // Becomes 0 once out is full; the remaining blocks are still read, so the stream ends up at
    // the next record.
    std::size_t n = std::min(block.size(), out.size() - filled);
    std::copy_n(block.begin(), n, out.begin() + static_cast<std::ptrdiff_t>(filled));
    filled += n;
    total += block.size();
  });
  if (s == Status::ok && filled < out.size()) {
    return fail(f, at_byte(f) + "record holds " + std::to_string(total) + " bytes, " +
                       std::to_string(out.size()) + " were asked for");
  }
  return s;
}

Status read_record(SeqFile& f, std::vector<std::uint8_t>& out) {
  // Gathered apart from out, which therefore keeps its contents at the end of the file or on an
  // error in a later block.
  std::vector<std::uint8_t> rec;
  Status s = read_blocks(f, [&](std::span<const std::uint8_t> block) {
    rec.insert(rec.end(), block.begin(), block.end());
  });
  if (s == Status::ok) out = std::move(rec);
  return s;
}

Status write_record(SeqFile& f, std::span<const std::uint8_t> data) {
  if (!f.file) return fail(f, "file is not open");
  if (f.failed) return Status::error;
  if (!f.writing) return fail(f, "file is not open for writing");
  std::size_t left = data.size();
  const std::uint8_t* p = data.data();
  // The body runs at least once, so an empty record is still written, as a block of length 0 (two
  // zero length bytes). Five bytes of data take seven in the file: 5, the data, 5.
  do {
    // A remainder of exactly block_bytes is a last block with its own length; "continued" is used
    // only when more data follows, since the reader goes on to another block after it.
    std::uint8_t lead = left > block_bytes ? continued : static_cast<std::uint8_t>(left);
    std::size_t n = left > block_bytes ? block_bytes : left;
    if (!put(f, &lead, 1) || (n > 0 && !put(f, p, n)) || !put(f, &lead, 1)) return Status::error;
    p += n;
    left -= n;
  } while (left > 0);
  return Status::ok;
}

Status rewind(SeqFile& f) {
  if (!f.file) return fail(f, "file is not open");
  // Turns a file being written into one to be read: the end mark is written and flushed before the
  // position moves. If that fails, the failed state stays.
  if (f.writing && finish_writing(f) != Status::ok) return Status::error;
  f.failed = false;
  f.message.clear();
  std::rewind(f.file.get());
  f.offset = 0;
  // Reads past the file mark again, leaving the stream at the first record.
  return check_first_byte(f);
}

Status close(SeqFile& f) {
  if (!f.file) return Status::ok;
  Status s = Status::ok;
  if (replace::replaces(f.replacement)) {
    // A replacement never committed: removed, path stays as it was.
    static_cast<void>(f.file.release());
    replace::abandon(f.replacement);
    f.writing = false;
    return Status::ok;
  }
  // After a failure no end mark is added, so a broken file does not pass for a complete one.
  if (f.writing && !f.failed) s = finish_writing(f);
  std::FILE* raw = f.file.release();
  // Buffered data may fail to reach the disk only now; an earlier error from finish_writing keeps
  // its message.
  if (std::fclose(raw) != 0 && s == Status::ok) s = fail_errno(f, errno);
  f.writing = false;
  return s;
}

}  // namespace platform::framing
