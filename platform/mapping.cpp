#include "platform/mapping.hpp"

#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>

namespace platform {

namespace {

constexpr std::size_t window = std::size_t{1} << 20;  // bytes kept mapped behind the reader

// The mappings the SIGBUS handler may repair: the address range (whole
// pages) and whether it was cut short. A few files are open at a time.
struct Guarded {
  std::atomic<std::uintptr_t> begin{0};
  std::atomic<std::uintptr_t> end{0};
  std::atomic<bool> cut{false};
};
constexpr int guarded_count = 8;
Guarded guarded[guarded_count];
std::atomic<bool> in_use[guarded_count];

struct sigaction before_ours {};  // the SIGBUS action found when ours was installed
bool installed = false;
std::uintptr_t page_bytes = 4096;  // the page size, read before the handler is installed

extern "C" void on_sigbus(int /*signo*/, siginfo_t* info, void* /*context*/) {
  const auto at = reinterpret_cast<std::uintptr_t>(info->si_addr);
  const std::uintptr_t page = page_bytes;
  for (Guarded& g : guarded) {
    const std::uintptr_t begin = g.begin.load();
    const std::uintptr_t end = g.end.load();
    if (begin == 0 || at < begin || at >= end) continue;
    // Zero pages from the faulting page to the mapping's end; the access
    // is made again on return and reads a zero.
    const std::uintptr_t from = at & ~(page - 1);
    void* got = mmap(reinterpret_cast<void*>(from), end - from, PROT_READ,
                     MAP_FIXED | MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (got == MAP_FAILED) break;
    g.cut.store(true);
    return;
  }
  // Not one of ours (or not repairable): the action before ours takes the
  // fault when the access is made again.
  sigaction(SIGBUS, &before_ours, nullptr);
}

void install_handler() {
  if (installed) return;
  page_bytes = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  struct sigaction sa {};
  sa.sa_sigaction = on_sigbus;
  sa.sa_flags = SA_SIGINFO | SA_NODEFER;
  sigemptyset(&sa.sa_mask);
  if (sigaction(SIGBUS, &sa, &before_ours) == 0) installed = true;
}

}  // namespace

bool MappedFile::map(int fd) {
  unmap();
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) return false;
  const auto size = static_cast<std::size_t>(st.st_size);
  int slot = -1;
  for (int i = 0; i < guarded_count && slot < 0; ++i) {
    if (!in_use[i].exchange(true)) slot = i;
  }
  install_handler();
  if (slot < 0 || !installed) {  // too many mapped at once, or no guard: read the stream
    if (slot >= 0) in_use[slot].store(false);
    return false;
  }
  void* p = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  if (p == MAP_FAILED) {
    in_use[slot].store(false);
    return false;
  }
  madvise(p, size, MADV_SEQUENTIAL);
  const auto page = static_cast<std::size_t>(page_bytes);
  const auto begin = reinterpret_cast<std::uintptr_t>(p);
  guarded[slot].cut.store(false);
  guarded[slot].end.store(begin + (size + page - 1) / page * page);
  guarded[slot].begin.store(begin);
  data_ = static_cast<const char*>(p);
  size_ = size;
  released_ = 0;
  next_release_ = window;
  slot_ = slot;
  return true;
}

void MappedFile::unmap() {
  if (data_ == nullptr) return;
  guarded[slot_].begin.store(0);
  guarded[slot_].end.store(0);
  munmap(const_cast<char*>(data_), size_);
  in_use[slot_].store(false);
  data_ = nullptr;
  size_ = released_ = next_release_ = 0;
  slot_ = -1;
}

bool MappedFile::cut_short() const { return data_ != nullptr && guarded[slot_].cut.load(); }

void MappedFile::release(std::size_t offset) {
  next_release_ = offset + window;
  if (offset < released_) {  // back before the pages given back: from here on again
    released_ = offset / page_bytes * page_bytes;
    return;
  }
  if (data_ == nullptr || offset < 2 * window) return;
  const std::size_t to = (offset - window) / page_bytes * page_bytes;
  if (to <= released_) return;
  madvise(const_cast<char*>(data_) + released_, to - released_, MADV_DONTNEED);
  released_ = to;
}

}  // namespace platform
