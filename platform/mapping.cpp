#include "platform/mapping.hpp"

#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>

#ifndef MADV_POPULATE_READ
#define MADV_POPULATE_READ 22  // Linux 5.14; an older kernel refuses it, and faults come one by one
#endif

namespace platform {

namespace {

constexpr std::size_t window = std::size_t{4} << 20;  // bytes faulted in ahead of the reader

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
  if (slot < 0) return false;  // too many mapped at once: read the stream
  void* p = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  if (p == MAP_FAILED) {
    in_use[slot].store(false);
    return false;
  }
  madvise(p, size, MADV_SEQUENTIAL);
  install_handler();
  const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  const auto begin = reinterpret_cast<std::uintptr_t>(p);
  guarded[slot].cut.store(false);
  guarded[slot].end.store(begin + (size + page - 1) / page * page);
  guarded[slot].begin.store(begin);
  data_ = static_cast<const char*>(p);
  size_ = size;
  ready_ = 0;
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
  size_ = ready_ = 0;
  slot_ = -1;
}

bool MappedFile::cut_short() const { return data_ != nullptr && guarded[slot_].cut.load(); }

void MappedFile::prepare(std::size_t offset) {
  if (data_ == nullptr || offset >= size_) return;
  // Whole pages from the window's start; a kernel that cannot populate
  // (or a range past a cut end) leaves the pages to fault one by one.
  const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  const std::size_t from = offset / page * page;
  const std::size_t to = std::min(size_, from + window);
  madvise(const_cast<char*>(data_) + from, to - from, MADV_POPULATE_READ);
  ready_ = to;
}

}  // namespace platform
