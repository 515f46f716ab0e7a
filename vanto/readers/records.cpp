#include "vanto/readers/records.hpp"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vanto::readers::detail {

namespace {

// A record of n bytes at start as it is handed out: its first buffer_size
// bytes at most, without the CR of a CR LF line end.
std::string_view record_view(const char* start, std::size_t n) {
  n = std::min(n, Tape::buffer_size);
  if (n > 0 && start[n - 1] == '\r') --n;
  return {start, n};
}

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

// The field of the record before, to ask the test only when it changes.
// Buys 6.1 ms instead of 12.8 asking at every record (bench_endf BM_find_section_tape/50).
// A short field (the MAT or MT columns) is kept as one word with its
// length in the top byte.
class LastField {
 public:
  // True when f differs from the field seen before (and keeps it).
  bool changed(std::string_view f) {
    if (f.size() < 8) {
      std::uint64_t w = static_cast<std::uint64_t>(f.size()) << 56;
      if (f.size() == 4) {  // MAT: one load
        std::uint32_t v = 0;
        std::memcpy(&v, f.data(), 4);
        w |= v;
      } else {
        for (std::size_t i = 0; i < f.size(); ++i) {
          w |= static_cast<std::uint64_t>(static_cast<unsigned char>(f[i])) << (8 * i);
        }
      }
      if (known_ && w == word_) return false;
      word_ = w;
      known_ = true;
      return true;
    }
    known_ = false;  // long fields are not remembered
    return true;
  }

 private:
  std::uint64_t word_ = 0;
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

bool Tape::open(const std::string& path) {
  close();
  f_ = std::fopen(path.c_str(), "rbe");  // close-on-exec
  if (f_ == nullptr) return false;
  // Mapped: 6.1 ms instead of 9.0 read through the buffer (bench_endf BM_find_section_tape/50).
  if (!map_.map(fileno(f_))) {
    // The buffer below is the only one: the stream reads straight into it.
    std::setvbuf(f_, nullptr, _IONBF, 0);
    buf_.resize(buffer_size);
  }
  seek(0);
  return true;
}

void Tape::close() {
  map_.unmap();
  if (f_ != nullptr) std::fclose(f_);
  f_ = nullptr;
  buf_ = {};
}

void Tape::seek(std::int64_t offset) {
  if (map_.is_mapped()) {  // the whole file is held: a step anywhere
    buf_offset_ = 0;
    end_ = map_.size();
    pos_ = static_cast<std::size_t>(offset);
    at_end_ = true;
    skip_rest_ = false;
    return;
  }
  if (f_ != nullptr) std::fseek(f_, static_cast<long>(offset), SEEK_SET);
  buf_offset_ = offset;
  pos_ = end_ = 0;
  at_end_ = (f_ == nullptr);
  skip_rest_ = false;
}

void Tape::rewind() {
  seek(0);
  last_start_ = 0;
}

bool Tape::fill() {
  if (at_end_) return false;
  if (pos_ > 0) {  // keep the unread tail at the front
    std::memmove(buf_.data(), buf_.data() + pos_, end_ - pos_);
    buf_offset_ += static_cast<std::int64_t>(pos_);
    end_ -= pos_;
    pos_ = 0;
  }
  if (end_ == buf_.size()) return false;
  const std::size_t got = std::fread(buf_.data() + end_, 1, buf_.size() - end_, f_);
  end_ += got;
  if (got == 0) at_end_ = true;
  return got > 0;
}

std::optional<std::string_view> Tape::next() {
  if (f_ == nullptr) return std::nullopt;
  if (map_.is_mapped()) return next_mapped();
  // Drop the rest of a record that was cut at the buffer's size.
  while (skip_rest_) {
    const void* nl = std::memchr(buf_.data() + pos_, '\n', end_ - pos_);
    if (nl != nullptr) {
      pos_ = static_cast<std::size_t>(static_cast<const char*>(nl) - buf_.data()) + 1;
      skip_rest_ = false;
    } else {
      pos_ = end_;
      if (!fill()) skip_rest_ = false;
    }
  }
  for (;;) {
    const char* start = buf_.data() + pos_;
    const void* nl = std::memchr(start, '\n', end_ - pos_);
    std::size_t len = 0;
    if (nl != nullptr) {
      len = static_cast<std::size_t>(static_cast<const char*>(nl) - start);
      last_start_ = buf_offset_ + static_cast<std::int64_t>(pos_);
      pos_ += len + 1;
    } else if (end_ - pos_ == buf_.size()) {
      // A record longer than the buffer: hand out its first part.
      len = buf_.size();
      last_start_ = buf_offset_;
      pos_ = end_;
      skip_rest_ = true;
    } else if (fill()) {
      continue;
    } else if (pos_ < end_) {
      // The last record of the file has no line end.
      start = buf_.data() + pos_;
      len = end_ - pos_;
      last_start_ = buf_offset_ + static_cast<std::int64_t>(pos_);
      pos_ = end_;
    } else {
      return std::nullopt;
    }
    if (len > 0 && start[len - 1] == '\r') --len;
    return std::string_view(start, len);
  }
}

std::optional<std::string_view> Tape::next_where(std::size_t first, std::size_t width,
                                                 const FieldTest& test) {
  if (f_ == nullptr) return std::nullopt;
  if (map_.is_mapped()) return next_where_mapped(first, width, test);
  LastField last;
  for (;;) {
    // The whole records held in the buffer.
    while (!skip_rest_) {
      const char* start = buf_.data() + pos_;
      const void* nl = std::memchr(start, '\n', end_ - pos_);
      if (nl == nullptr) break;
      std::size_t len = static_cast<std::size_t>(static_cast<const char*>(nl) - start);
      const std::size_t rec_start = pos_;
      pos_ += len + 1;
      if (len > 0 && start[len - 1] == '\r') --len;
      const std::string_view rec(start, len);
      const std::string_view f = field(rec, first, width);
      if (last.changed(f) && test(f)) {
        last_start_ = buf_offset_ + static_cast<std::int64_t>(rec_start);
        return rec;
      }
    }
    // A record across the buffer's end, the last one, or a cut one.
    auto rec = next();
    if (!rec) return std::nullopt;
    const std::string_view f = field(*rec, first, width);
    if (last.changed(f) && test(f)) return rec;
  }
}

std::optional<std::string_view> Tape::next_mapped() {
  const char* d = map_.data();
  const std::size_t size = map_.size();
  if (pos_ >= size) return std::nullopt;
  // The line end, looked for a step at a time so that the pages behind
  // are given back on a record without end.
  constexpr std::size_t step = std::size_t{1} << 20;
  std::size_t at = pos_;
  const void* nl = nullptr;
  for (;;) {
    map_.reading_at(at);
    const std::size_t n = std::min(step, size - at);
    nl = std::memchr(d + at, '\n', n);
    if (nl != nullptr || at + n == size) break;
    at += n;
  }
  if (map_.cut_short()) {  // the file was cut under us: it ends here
    pos_ = size;
    return std::nullopt;
  }
  const char* start = d + pos_;
  const std::size_t len =
      nl != nullptr ? static_cast<std::size_t>(static_cast<const char*>(nl) - start) : size - pos_;
  last_start_ = static_cast<std::int64_t>(pos_);
  pos_ += len + (nl != nullptr ? 1 : 0);
  return record_view(start, len);
}

// Buys 6.2 ms instead of 9.5 with next() and memchr (bench_endf BM_find_section_tape/50).
// The same records as next() gives them, found 64 bytes at a time: a
// mask of the line ends, and for each record only its field is looked at.
std::optional<std::string_view> Tape::next_where_mapped(std::size_t first, std::size_t width,
                                                        const FieldTest& test) {
  const char* d = map_.data();
  const std::size_t size = map_.size();
  LastField last;
  std::size_t rec = pos_;  // start of the record whose end is looked for
  std::string_view found;
  // Asks about the record [rec, end), whose successor starts at next.
  auto hit = [&](std::size_t end, std::size_t next) {
    const std::string_view r = record_view(d + rec, end - rec);
    const std::string_view f = field(r, first, width);
    if (last.changed(f) && test(f)) {
      found = r;
      last_start_ = static_cast<std::int64_t>(rec);
      pos_ = next;
      return true;
    }
    rec = next;
    return false;
  };
  constexpr std::size_t check_every = std::size_t{1} << 16;  // bytes between looks for a cut file
  std::size_t at = pos_;
  while (at + 64 <= size) {
    if (at % check_every < 64) {
      map_.reading_at(at);
      if (map_.cut_short()) break;
    }
    __builtin_prefetch(d + at + 2048);  // the pages are 4 KiB apart in memory: the hardware does not read ahead across them
    for (std::uint64_t m = line_ends64(d + at); m != 0; m &= m - 1) {
      const std::size_t nl = at + static_cast<std::size_t>(__builtin_ctzll(m));
      if (hit(nl, nl + 1)) return found;
    }
    at += 64;
  }
  // The last bytes, fewer than 64, and the last record.
  map_.reading_at(at);
  while (!map_.cut_short() && rec < size) {
    const void* p = std::memchr(d + at, '\n', size - at);
    const std::size_t nl = p != nullptr ? static_cast<std::size_t>(static_cast<const char*>(p) - d) : size;
    if (map_.cut_short()) break;
    if (hit(nl, p != nullptr ? nl + 1 : size)) return found;
    at = rec;
  }
  pos_ = size;
  return std::nullopt;
}

void Tape::backspace() {
  if (f_ == nullptr) return;
  const std::int64_t held_end = buf_offset_ + static_cast<std::int64_t>(end_);
  if (last_start_ >= buf_offset_ && last_start_ <= held_end) {
    pos_ = static_cast<std::size_t>(last_start_ - buf_offset_);
    skip_rest_ = false;
  } else {
    seek(last_start_);
  }
}

}  // namespace vanto::readers::detail
