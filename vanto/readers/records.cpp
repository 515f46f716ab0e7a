#include "vanto/readers/records.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vanto::readers::detail {

namespace {

// The record read last is kept in the buffer across a read when it is no
// longer than this, so that one step back needs no read (a stream cannot
// be read again).
constexpr std::size_t keep_last = 4096;

// Bit k set where p[k] is a line end, for the 64 bytes at p.
inline std::uint64_t line_ends64(const char* p) {
#if defined(__SSE2__)
  const __m128i nl = _mm_set1_epi8('\n');
  const auto mask16 = [&nl](const char* q) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
    return static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, nl))));
  };
  return mask16(p) | mask16(p + 16) << 16 | mask16(p + 32) << 32 | mask16(p + 48) << 48;
#else
  std::uint64_t m = 0;
  for (int k = 0; k < 64; ++k) m |= static_cast<std::uint64_t>(p[k] == '\n') << k;
  return m;
#endif
}

// A record of the buffer without the CR of a CR LF line end.
inline std::string_view without_cr(const char* start, std::size_t n) {
  if (n > 0 && start[n - 1] == '\r') --n;
  return {start, n};
}

// The field of the record before, to ask the test only when it changes.
// A field of up to 16 bytes (MAT, or MAT, MF and MT) is kept as two words
// and its length.
class LastField {
 public:
  // True when f differs from the field seen before (and keeps it).
  bool changed(std::string_view f) {
    const std::size_t n = f.size();
    if (n > 16) {
      known_ = false;  // long fields are not remembered
      return true;
    }
    std::uint64_t a = 0, b = 0;
    const char* p = f.data();
    if (n >= 8) {  // two loads that overlap cover 8 to 16 bytes
      std::memcpy(&a, p, 8);
      std::memcpy(&b, p + n - 8, 8);
    } else if (n >= 4) {
      std::uint32_t x = 0, y = 0;
      std::memcpy(&x, p, 4);
      std::memcpy(&y, p + n - 4, 4);
      a = x | static_cast<std::uint64_t>(y) << 32;
    } else {
      for (std::size_t i = 0; i < n; ++i) {
        a |= static_cast<std::uint64_t>(static_cast<unsigned char>(p[i])) << (8 * i);
      }
    }
    if (known_ && n == n_ && a == a_ && b == b_) return false;
    a_ = a;
    b_ = b;
    n_ = n;
    known_ = true;
    return true;
  }

 private:
  std::uint64_t a_ = 0, b_ = 0;
  std::size_t n_ = 0;
  bool known_ = false;
};

}  // namespace

std::optional<std::string_view> Records::next_where(std::size_t first, std::size_t width,
                                                    const FieldTest& test) {
  LastField last;
  while (auto rec = next()) {
    const std::string_view f = field(*rec, first, width);
    if (last.changed(f) && test(f)) return rec;
  }
  return std::nullopt;
}

std::optional<std::string_view> TextRecords::next() {
  auto line = f_.next_line();
  if (!line) return std::nullopt;
  line_ = std::move(*line);
  return std::string_view(line_);
}

Tape::~Tape() { close(); }

std::optional<Tape::Identity> Tape::identity_of(int fd) {
  struct stat st {};
  if (fstat(fd, &st) != 0) return std::nullopt;
  Identity id;
  id.dev = st.st_dev;
  id.ino = st.st_ino;
  id.size = static_cast<std::int64_t>(st.st_size);
  id.mtime_s = static_cast<std::int64_t>(st.st_mtim.tv_sec);
  id.mtime_ns = static_cast<std::int64_t>(st.st_mtim.tv_nsec);
  return id;
}

namespace {

// Opens a file for reading, close-on-exec (a command run meanwhile does not
// inherit it), without updating its access time where the file is ours: a
// search by the directory makes thousands of small reads, and the time
// looked up for each is a tenth of their cost.
// Buys about 10 % of the search (bench_endf BM_find_section_by_directory/500).
int open_for_reading(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOATIME);
  if (fd >= 0 || errno != EPERM) return fd;
  return ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
}

}  // namespace

bool Tape::open(const std::string& path) {
  close();
  const int fd = open_for_reading(path);
  if (fd < 0) return false;
  struct stat st {};
  if (fstat(fd, &st) != 0) {
    ::close(fd);
    return false;
  }
  fd_ = fd;
  regular_ = S_ISREG(st.st_mode);
  path_ = path;
  id_ = identity_of(fd).value_or(Identity{});
  bytes_read_ = 0;
  if (!buf_) buf_ = std::make_unique_for_overwrite<char[]>(buffer_size);
  drop_buffer(0, first_read);
  last_start_ = 0;
  return true;
}

void Tape::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  regular_ = false;
  buf_.reset();
  pos_ = end_ = 0;
}

bool Tape::reopen_if_changed() {
  if (!regular_) return false;
  struct stat st {};
  if (::stat(path_.c_str(), &st) != 0) return false;
  const Identity now{st.st_dev, st.st_ino, static_cast<std::int64_t>(st.st_size),
                     static_cast<std::int64_t>(st.st_mtim.tv_sec),
                     static_cast<std::int64_t>(st.st_mtim.tv_nsec)};
  if (now == id_) return false;
  const int fd = open_for_reading(path_);
  if (fd < 0) return false;
  struct stat again {};
  const auto id = identity_of(fd);
  if (fstat(fd, &again) != 0 || !S_ISREG(again.st_mode) || !id) {
    ::close(fd);
    return false;
  }
  ::close(fd_);
  fd_ = fd;
  id_ = *id;
  drop_buffer(0, first_read);
  last_start_ = 0;
  return true;
}

void Tape::drop_buffer(std::int64_t offset, std::size_t ahead) {
  buf_offset_ = offset;
  pos_ = end_ = 0;
  first_ = std::clamp(ahead, std::size_t{1}, buffer_size);
  want_ = min_read;
  at_end_ = false;
  skip_rest_ = false;
}

std::optional<std::int64_t> Tape::tell() const {
  if (skip_rest_) return std::nullopt;
  return buf_offset_ + static_cast<std::int64_t>(pos_);
}

void Tape::seek(std::int64_t offset, std::size_t ahead) {
  skip_rest_ = false;
  ahead = std::min(ahead, buffer_size);
  const auto held_end = [this] { return buf_offset_ + static_cast<std::int64_t>(end_); };
  if (regular_ && !at_end_ && offset > held_end() && offset - held_end() <= static_cast<std::int64_t>(read_on)) {
    pos_ = end_;  // the bytes held are passed: the next reads hold the offset
    while (offset > held_end() && fill(static_cast<std::size_t>(offset - held_end()) + ahead)) pos_ = end_;
  }
  if (offset >= buf_offset_ && offset <= held_end()) {
    pos_ = static_cast<std::size_t>(offset - buf_offset_);
    return;
  }
  drop_buffer(offset, ahead > 0 ? ahead : first_read);
}

std::string_view Tape::view(std::int64_t offset, std::size_t n) {
  n = std::min(n, buffer_size);
  seek(offset, n);
  while (end_ - pos_ < n && fill(n - (end_ - pos_))) {
  }
  return {buf_.get() + pos_, std::min(n, end_ - pos_)};
}

void Tape::rewind() {
  drop_buffer(0, first_read);  // read again: the file is taken as it is now
  last_start_ = 0;
}

bool Tape::fill(std::size_t at_least) {
  if (fd_ < 0 || at_end_) return false;
  // Keep the unread tail, and the record read last when it is short, at
  // the front.
  std::size_t keep = pos_;
  const std::int64_t last = last_start_ - buf_offset_;
  if (last >= 0 && last <= static_cast<std::int64_t>(pos_) &&
      pos_ - static_cast<std::size_t>(last) <= keep_last) {
    keep = static_cast<std::size_t>(last);
  }
  if (end_ - keep == buffer_size) keep = pos_;  // no room: the record read last goes
  if (keep > 0) {
    std::memmove(buf_.get(), buf_.get() + keep, end_ - keep);
    buf_offset_ += static_cast<std::int64_t>(keep);
    end_ -= keep;
    pos_ -= keep;
  }
  if (end_ == buffer_size) return false;
  std::size_t n = 0;
  if (first_ > 0) {  // the first read after a jump
    n = std::max(first_, at_least);
    first_ = 0;
  } else {
    n = std::max(want_, at_least);
    want_ = std::min(2 * want_, buffer_size);
  }
  n = std::min(n, buffer_size - end_);
  ssize_t got = 0;
  do {
    got = regular_ ? ::pread(fd_, buf_.get() + end_, n, buf_offset_ + static_cast<std::int64_t>(end_))
                   : ::read(fd_, buf_.get() + end_, n);
  } while (got < 0 && errno == EINTR);
  if (got <= 0) {  // the end, or a read error: the tape ends here
    at_end_ = true;
    return false;
  }
  end_ += static_cast<std::size_t>(got);
  bytes_read_ += got;
  return true;
}

std::optional<std::string_view> Tape::next() {
  if (fd_ < 0) return std::nullopt;
  // Drop the rest of a record that was cut at the buffer's size.
  while (skip_rest_) {
    const void* nl = std::memchr(buf_.get() + pos_, '\n', end_ - pos_);
    if (nl != nullptr) {
      pos_ = static_cast<std::size_t>(static_cast<const char*>(nl) - buf_.get()) + 1;
      skip_rest_ = false;
    } else {
      pos_ = end_;
      if (!fill()) skip_rest_ = false;
    }
  }
  for (;;) {
    const char* start = buf_.get() + pos_;
    const void* nl = std::memchr(start, '\n', end_ - pos_);
    std::size_t len = 0;
    if (nl != nullptr) {
      len = static_cast<std::size_t>(static_cast<const char*>(nl) - start);
      last_start_ = buf_offset_ + static_cast<std::int64_t>(pos_);
      pos_ += len + 1;
    } else if (end_ - pos_ == buffer_size) {
      // A record longer than the buffer: hand out its first part.
      len = buffer_size;
      last_start_ = buf_offset_;
      pos_ = end_;
      skip_rest_ = true;
    } else if (fill()) {
      continue;
    } else if (pos_ < end_) {
      // The last record of the file has no line end.
      start = buf_.get() + pos_;
      len = end_ - pos_;
      last_start_ = buf_offset_ + static_cast<std::int64_t>(pos_);
      pos_ = end_;
    } else {
      return std::nullopt;
    }
    return without_cr(start, len);
  }
}

// The same records as next() gives them, found 64 bytes at a time: a mask
// of the line ends, and for each record only its field is looked at.
std::optional<std::string_view> Tape::next_where(std::size_t first, std::size_t width,
                                                 const FieldTest& test) {
  if (fd_ < 0) return std::nullopt;
  LastField last;
  for (;;) {
    if (!skip_rest_) {
      // The whole records held in the buffer.
      const char* d = buf_.get();
      std::size_t rec = pos_;  // start of the record whose end is looked for
      std::size_t at = pos_;
      std::optional<std::string_view> found;
      const auto hit = [&](std::size_t nl) {
        const std::string_view r = without_cr(d + rec, nl - rec);
        const std::string_view f = field(r, first, width);
        if (last.changed(f) && test(f)) {
          found = r;
          last_start_ = buf_offset_ + static_cast<std::int64_t>(rec);
          pos_ = nl + 1;
          return true;
        }
        rec = nl + 1;
        return false;
      };
      for (; at + 64 <= end_; at += 64) {
        for (std::uint64_t m = line_ends64(d + at); m != 0; m &= m - 1) {
          if (hit(at + static_cast<std::size_t>(__builtin_ctzll(m)))) return found;
        }
      }
      while (const void* p = std::memchr(d + at, '\n', end_ - at)) {
        const auto nl = static_cast<std::size_t>(static_cast<const char*>(p) - d);
        if (hit(nl)) return found;
        at = rec;
      }
      pos_ = rec;
    }
    // A record across the buffer's end, the last one, or a cut one.
    auto rec = next();
    if (!rec) return std::nullopt;
    const std::string_view f = field(*rec, first, width);
    if (last.changed(f) && test(f)) return rec;
  }
}

void Tape::backspace() {
  if (fd_ < 0) return;
  const std::int64_t held_end = buf_offset_ + static_cast<std::int64_t>(end_);
  if (last_start_ >= buf_offset_ && last_start_ <= held_end) {
    pos_ = static_cast<std::size_t>(last_start_ - buf_offset_);
    skip_rest_ = false;
  } else if (regular_) {
    drop_buffer(last_start_, first_read);
  }
}

}  // namespace vanto::readers::detail
