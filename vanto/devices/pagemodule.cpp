// The page writer module (vanto-cairo.so), the resolution of its PNG
// pages, and the ink and size of its pages. The module is looked for in the directory of the running program,
// then in ../lib/vanto beside it (an installed vanto); nothing else, so
// that no current directory or environment chooses the code that is run.
// It is loaded once, on the first plot file that asks for it, and stays.
#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <link.h>  // ElfW: the ELF types of this machine's word size
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/format.hpp"
#include "platform/numbers.hpp"
#include "platform/program.hpp"
#include "vanto/devices/hpgl.hpp"

namespace vanto::devices {

namespace {

constexpr std::int32_t least_dpi = 30;
constexpr std::int32_t most_dpi = 1200;
constexpr std::int32_t default_dpi = 150;

// Reads n bytes at offset; false when the file has fewer.
bool read_at(int fd, void* to, std::size_t n, off_t offset) {
  return ::pread(fd, to, n, offset) == static_cast<ssize_t>(n);
}

// Why the module at path cannot be a shared library of this program, or
// empty when it can. The loader maps its segments without looking at the
// file's size, and a page past the end of a file cut short kills the
// program (SIGBUS) when it is touched: the header, the program headers,
// every loaded segment and the section table must lie within the file.
std::string elf_fault(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::strerror(errno);
  struct stat st;
  std::string fault;
  ElfW(Ehdr) eh{};
  ElfW(Ehdr) own{};
  const int self = ::open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
  const bool own_read = self >= 0 && read_at(self, &own, sizeof own, 0);
  if (self >= 0) ::close(self);
  if (::fstat(fd, &st) != 0) {
    fault = std::strerror(errno);
  } else if (!read_at(fd, &eh, sizeof eh, 0) || std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0) {
    fault = "not a shared library (no ELF header)";
  } else if (eh.e_type != ET_DYN || eh.e_ident[EI_CLASS] != (sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32) ||
             (own_read && (eh.e_machine != own.e_machine || eh.e_ident[EI_DATA] != own.e_ident[EI_DATA]))) {
    fault = "not a shared library of this machine";
  } else if (eh.e_phentsize != sizeof(ElfW(Phdr)) || eh.e_phnum == 0) {
    fault = "its program headers are damaged";
  } else {
    const auto size = static_cast<std::uint64_t>(st.st_size);
    auto past = [size](std::uint64_t offset, std::uint64_t bytes) {
      return offset > size || bytes > size - offset;
    };
    std::uint64_t needed = 0;
    if (past(eh.e_phoff, std::uint64_t{eh.e_phnum} * eh.e_phentsize)) {
      needed = eh.e_phoff + std::uint64_t{eh.e_phnum} * eh.e_phentsize;
    }
    for (std::uint32_t i = 0; needed == 0 && i < eh.e_phnum; ++i) {
      ElfW(Phdr) ph{};
      if (!read_at(fd, &ph, sizeof ph, static_cast<off_t>(eh.e_phoff + i * sizeof ph))) break;
      if (ph.p_type == PT_LOAD && past(ph.p_offset, ph.p_filesz)) needed = ph.p_offset + ph.p_filesz;
    }
    if (needed == 0 && eh.e_shnum != 0 && past(eh.e_shoff, std::uint64_t{eh.e_shnum} * eh.e_shentsize)) {
      needed = eh.e_shoff + std::uint64_t{eh.e_shnum} * eh.e_shentsize;
    }
    if (needed != 0) {
      fault = "the file is cut short (" + std::to_string(size) + " bytes, its contents need " +
              std::to_string(needed) + ")";
    }
  }
  ::close(fd);
  return fault;
}

struct Loaded {
  const PlotWriter* writer = nullptr;
  std::string why;  // why it could not be loaded
};

Loaded load() {
  Loaded l;
  const std::string dir = platform::program_dir();
  if (dir.empty()) {
    l.why = std::string("cannot find the page writer ") + page_writer_module +
            ": the program's directory is unknown";
    return l;
  }
  std::string tried;
  void* handle = nullptr;
  for (const std::string& d : {dir, dir + "/../lib/vanto"}) {
    const std::string path = d + "/" + page_writer_module;
    if (::access(path.c_str(), F_OK) != 0) {
      tried += (tried.empty() ? "" : ", ") + path;
      continue;
    }
    if (const std::string fault = elf_fault(path); !fault.empty()) {
      l.why = "cannot load the page writer " + path + ": " + fault;
      return l;
    }
    handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
      const char* e = ::dlerror();
      l.why = "cannot load the page writer " + path + ": " + (e != nullptr ? e : "unknown error");
      return l;
    }
    break;
  }
  if (handle == nullptr) {
    l.why = std::string("the page writer ") + page_writer_module + " is missing (looked for " +
            tried + ")";
    return l;
  }
  using Entry = const PlotWriter* (*)();
  auto entry = reinterpret_cast<Entry>(::dlsym(handle, page_writer_entry));
  const PlotWriter* w = entry != nullptr ? entry() : nullptr;
  if (w == nullptr || w->version != writer_version) {
    l.why = std::string("the page writer ") + page_writer_module +
            (entry == nullptr ? " lacks its entry point " + std::string(page_writer_entry)
                              : std::string(" is of another version"));
    return l;
  }
  l.writer = w;
  return l;
}

}  // namespace

const PlotWriter* page_writer(std::string& why) {
  static const Loaded loaded = load();
  why = loaded.why;
  return loaded.writer;
}

namespace {

// NAME=value as a refusal shows it: at most 40 characters of the value, in
// its printable form (an environment's bytes reach standard error only so).
std::string shown_setting(const char* name, const std::string& v) {
  return std::string(name) + "=" + platform::fmt::printable(v, 40);
}

// On standard error after the console's lines so far.
void say_refused(const std::string& refused) {
  if (!refused.empty()) platform::say_error(refused);
}

}  // namespace

Dpi parse_dpi(const char* value) {
  Dpi d;
  if (value == nullptr || *value == '\0') return d;
  const std::string v(value);
  if (const auto n = platform::whole_number(v, least_dpi, most_dpi)) {
    d.dpi = *n;
    return d;
  }
  d.refused = shown_setting("VANTO_DPI", v) + " is not a resolution from " + std::to_string(least_dpi) +
              " to " + std::to_string(most_dpi) + " dots per inch; using " + std::to_string(default_dpi);
  return d;
}

std::int32_t png_dpi() {
  static const std::int32_t dpi = [] {
    const Dpi d = parse_dpi(std::getenv("VANTO_DPI"));
    say_refused(d.refused);
    return d.dpi;
  }();
  return dpi;
}

InkChoice parse_ink(const char* value) {
  InkChoice c;
  if (value == nullptr || *value == '\0') return c;
  const std::string v(value);
  if (v == "colour" || v == "color") return c;
  if (v == "mono") {
    c.ink = Ink::mono;
    return c;
  }
  c.refused = shown_setting("VANTO_INK", v) + " is neither colour nor mono; using colour";
  return c;
}

SizeChoice parse_page_size(const char* value) {
  SizeChoice c;
  if (value == nullptr || *value == '\0') return c;
  const std::string v(value);
  if (v == "a4") return c;
  if (v == "fit") {
    c.size = PageSize::fit;
    return c;
  }
  c.refused = shown_setting("VANTO_PAGE", v) + " is neither a4 nor fit; using a4";
  return c;
}

Ink page_ink() {
  static const Ink ink = [] {
    const InkChoice c = parse_ink(std::getenv("VANTO_INK"));
    say_refused(c.refused);
    return c.ink;
  }();
  return ink;
}

PageSize page_size() {
  static const PageSize size = [] {
    const SizeChoice c = parse_page_size(std::getenv("VANTO_PAGE"));
    say_refused(c.refused);
    return c.size;
  }();
  return size;
}

}  // namespace vanto::devices
