#include "platform/textfile.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace platform {

TextFile::~TextFile() {
  close();
  std::free(buf_);
}

bool TextFile::open(const std::string& path) {
  close();
  reason_.clear();
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) {
    reason_ = std::strerror(errno);
    return false;
  }
  struct stat st;
  if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) {
    reason_ = S_ISDIR(st.st_mode) ? "is a directory" : "is not a regular file";
    std::fclose(f);
    return false;
  }
  f_ = f;
  last_start_ = 0;
  return true;
}

void TextFile::close() {
  if (f_ != nullptr) std::fclose(f_);
  f_ = nullptr;
}

std::optional<std::string> TextFile::next_line() {
  if (f_ == nullptr) return std::nullopt;
  last_start_ = std::ftell(f_);
  ssize_t len = getline(&buf_, &cap_, f_);
  if (len < 0) return std::nullopt;
  std::string line(buf_, static_cast<std::size_t>(len));
  if (!line.empty() && line.back() == '\n') line.pop_back();
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

void TextFile::backspace() {
  if (f_ != nullptr) std::fseek(f_, last_start_, SEEK_SET);
}

void TextFile::rewind() {
  if (f_ != nullptr) {
    std::rewind(f_);
    last_start_ = 0;
  }
}

}  // namespace platform
