#include "platform/textfile.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace platform {

TextFile::~TextFile() { close(); }

bool TextFile::open(const std::string& path) {
  close();
  reason_.clear();
  std::FILE* f = std::fopen(path.c_str(), "rbe");
  if (f == nullptr) {
    reason_ = std::strerror(errno);
    return false;
  }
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
  f_ = f;
  last_start_ = 0;
  cut_ = false;
  return true;
}

void TextFile::close() {
  if (f_ != nullptr) std::fclose(f_);
  f_ = nullptr;
}

std::optional<std::string> TextFile::next_line() {
  cut_ = false;
  if (f_ == nullptr) return std::nullopt;
  last_start_ = std::ftell(f_);
  // Up to max_line + 1 bytes are kept: the one past the bound may be the
  // CR of a CR LF line end. Bytes beyond are counted, not kept.
  std::string line;
  std::size_t length = 0;
  bool any = false;
  int ch = 0;
  while ((ch = getc_unlocked(f_)) != EOF) {
    any = true;
    if (ch == '\n') break;
    if (length <= max_line) line.push_back(static_cast<char>(ch));
    ++length;
  }
  if (!any) return std::nullopt;
  const bool whole = length == line.size();  // no byte left out
  if (whole && !line.empty() && line.back() == '\r') line.pop_back();
  if (!whole || line.size() > max_line) {
    line.resize(max_line);
    cut_ = true;
  }
  return line;
}

void TextFile::backspace() {
  cut_ = false;
  if (f_ != nullptr) std::fseek(f_, last_start_, SEEK_SET);
}

void TextFile::rewind() {
  cut_ = false;
  if (f_ != nullptr) {
    std::rewind(f_);
    last_start_ = 0;
  }
}

}  // namespace platform
