#include "platform/replace.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace platform::replace {

namespace {

constexpr const char* temp_suffix = ".vanto-XXXXXX";

bool fail(std::string& why, int err) {
  why = std::strerror(err != 0 ? err : EIO);
  return false;
}

// The mode a new file made by fopen gets: 0666 less the umask. (The umask
// is read by setting it back at once; the program has one thread.)
mode_t new_file_mode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// Where a name that is a symbolic link points, when it points to a file;
// else the name itself.
std::string target_of(const std::string& name) {
  struct stat lst;
  if (::lstat(name.c_str(), &lst) != 0 || !S_ISLNK(lst.st_mode)) return name;
  char* real = ::realpath(name.c_str(), nullptr);
  if (real == nullptr) return name;
  std::string t(real);
  std::free(real);
  return t;
}

// Opens a name that is no regular file (a device, a FIFO, a terminal) to
// write to it directly: no O_CREAT, so that nothing is made in its place,
// no O_TRUNC, which means nothing there. -1 with errno on failure.
int open_direct(const std::string& name) {
  return ::open(name.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
}

}  // namespace

std::string temp_pattern(const std::string& target) {
  const std::size_t slash = target.rfind('/');
  const std::string dir = slash == std::string::npos ? "" : target.substr(0, slash + 1);
  std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  const std::size_t room = NAME_MAX - 1 - std::strlen(temp_suffix);
  if (base.size() > room) {
    std::size_t cut = room;
    // Not inside a UTF-8 sequence: back to its first byte.
    while (cut > 0 && (static_cast<unsigned char>(base[cut]) & 0xC0) == 0x80) --cut;
    base.resize(cut);
  }
  return dir + "." + base + temp_suffix;
}

bool open(Output& o, const std::string& name, std::string& why, Use use) {
  abandon(o);
  o = Output{};
  if (name.empty()) return fail(why, ENOENT);
  if (name.back() == '/') return fail(why, EISDIR);
  mode_t mode = new_file_mode();
  bool replacing = false;
  struct stat st;
  if (::stat(name.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return fail(why, EISDIR);
    if (!S_ISREG(st.st_mode)) {
      if (use == Use::readback) {
        why = "not a regular file";
        return false;
      }
      const int fd = open_direct(name);
      if (fd < 0) return fail(why, errno);
      o.file = ::fdopen(fd, "wb");
      if (o.file == nullptr) {
        const int err = errno;
        ::close(fd);
        return fail(why, err);
      }
      o.name = o.target = name;
      return true;
    }
    // A file that may not be written is not replaced either.
    if (::access(name.c_str(), W_OK) != 0) return fail(why, errno);
    mode = st.st_mode & 07777;
    replacing = true;
  } else if (errno != ENOENT) {
    return fail(why, errno);
  }
  o.name = name;
  o.target = target_of(name);
  std::string temp = temp_pattern(o.target);
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return fail(why, errno);
  // The owner first: a change of owner may clear the set-id bits.
  if (replacing && (st.st_uid != ::geteuid() || st.st_gid != ::getegid())) {
    [[maybe_unused]] const int ignored = ::fchown(fd, st.st_uid, st.st_gid);  // where allowed
  }
  std::FILE* f = ::fchmod(fd, mode) == 0 ? ::fdopen(fd, use == Use::readback ? "w+b" : "wb") : nullptr;
  if (f == nullptr) {
    const int err = errno;
    ::close(fd);
    ::unlink(temp.c_str());
    o = Output{};
    return fail(why, err);
  }
  o.file = f;
  o.temp = std::move(temp);
  return true;
}

bool commit(Output& o, std::string& why, Sync sync, Stream stream) {
  if (o.file == nullptr) {
    why = "not open";
    return false;
  }
  int err = 0;
  errno = 0;
  if (std::fflush(o.file) != 0 || std::ferror(o.file) != 0) err = errno != 0 ? errno : EIO;
  if (err == 0 && !o.temp.empty() && sync == Sync::yes && ::fsync(::fileno(o.file)) != 0) err = errno;
  const bool keep = stream == Stream::keep && err == 0;
  if (!keep) {
    errno = 0;
    if (std::fclose(o.file) != 0 && err == 0) err = errno != 0 ? errno : EIO;
  }
  if (err == 0 && !o.temp.empty() && std::rename(o.temp.c_str(), o.target.c_str()) != 0) err = errno;
  if (err != 0) {
    if (keep) std::fclose(o.file);
    if (!o.temp.empty()) ::unlink(o.temp.c_str());
    o = Output{};
    return fail(why, err);
  }
  o = Output{};
  return true;
}

void abandon(Output& o) {
  if (o.file == nullptr) return;
  std::fclose(o.file);
  if (!o.temp.empty()) ::unlink(o.temp.c_str());
  o = Output{};
}

}  // namespace platform::replace
