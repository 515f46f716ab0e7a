/*
 * Reads a regular file through one block buffer and splits it into lines. next_line() scans the
 * buffer and calls fill() when it runs out, so a line may span blocks. buf_offset_ + pos_ is the
 * file offset of the next unread byte, which lets backspace() find a line start again.
 */
#include "platform/textfile.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace platform {

namespace {
constexpr std::size_t read_ahead = std::size_t{1} << 16;  // bytes per read
}  // namespace

TextFile::~TextFile() { close(); }

bool TextFile::open(const std::string& path) {
  close();
  reason_.clear();
  std::FILE* f = std::fopen(path.c_str(), "rbe");
  if (f == nullptr) {
    reason_ = std::strerror(errno);
    return false;
  }
  // Checking the open stream, not the path, judges the very file that will be read.
  struct stat st {};
  if (fstat(fileno(f), &st) != 0) {
    reason_ = std::strerror(errno);
    std::fclose(f);
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    reason_ = S_ISDIR(st.st_mode) ? "is a directory" : "is not a regular file";
    std::fclose(f);
    return false;
  }
  // buf_ is the only buffer: the stream reads straight into it.
  std::setvbuf(f, nullptr, _IONBF, 0);
  f_ = f;
  buf_.resize(read_ahead);
  rewind();
  return true;
}

void TextFile::close() {
  if (f_ != nullptr) std::fclose(f_);
  f_ = nullptr;
}

bool TextFile::fill() {
  // The old block's length is added before end_ is reset, or later offsets would be wrong.
  buf_offset_ += static_cast<std::int64_t>(end_);
  pos_ = end_ = 0;
  end_ = std::fread(buf_.data(), 1, buf_.size(), f_);
  return end_ > 0;
}

std::optional<std::string> TextFile::next_line() {
  cut_ = false;
  if (f_ == nullptr) return std::nullopt;
  last_start_ = buf_offset_ + static_cast<std::int64_t>(pos_);
  // Up to max_line + 1 bytes are kept: the one past the bound may be the
  // CR of a CR LF line end. Bytes beyond are counted, not kept.
  std::string line;
  std::size_t length = 0;
  bool any = false;
  for (;;) {
    if (pos_ == end_ && !fill()) break;
    any = true;
    const char* start = buf_.data() + pos_;
    const void* nl = std::memchr(start, '\n', end_ - pos_);
    const std::size_t n =
        nl != nullptr ? static_cast<std::size_t>(static_cast<const char*>(nl) - start) : end_ - pos_;
    if (line.size() <= max_line) line.append(start, std::min(n, max_line + 1 - line.size()));
    length += n;
    pos_ += n;
    if (nl != nullptr) {
      ++pos_;
      break;
    }
  }
  // An empty line has set any, so it returns an empty string, not the end.
  if (!any) return std::nullopt;
  const bool whole = length == line.size();  // no byte left out
  // A line of max_line bytes plus CR LF loses its CR here and fits uncut.
  if (whole && !line.empty() && line.back() == '\r') line.pop_back();
  if (!whole || line.size() > max_line) {
    line.resize(max_line);
    cut_ = true;
  }
  return line;
}

void TextFile::backspace() {
  cut_ = false;
  if (f_ == nullptr) return;
  if (last_start_ >= buf_offset_ && last_start_ <= buf_offset_ + static_cast<std::int64_t>(end_)) {
    pos_ = static_cast<std::size_t>(last_start_ - buf_offset_);
    return;
  }
  // The line began before the present block: one starting at offset 65530 and running past 65536
  // has lost its first bytes from buf_.
  std::fseek(f_, static_cast<long>(last_start_), SEEK_SET);
  buf_offset_ = last_start_;
  pos_ = end_ = 0;
}

void TextFile::rewind() {
  cut_ = false;
  if (f_ == nullptr) return;
  std::rewind(f_);
  buf_offset_ = last_start_ = 0;
  pos_ = end_ = 0;
}

}  // namespace platform
