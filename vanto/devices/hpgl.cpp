// The plot file: opened by name, drawn through the writer its name
// chooses, closed with the end of its page. Coordinates are plotter units:
// the 29.7 x 21.0 cm page is 2970 x 2100 units (0.1 mm), origin at the
// lower-left corner. The stream is the plot file's own; both writers write
// into it through one sink, which notes the first write error.
#include "vanto/devices/hpgl.hpp"

#include <array>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/clock.hpp"
#include "platform/console.hpp"
#include "platform/format.hpp"
#include "platform/program.hpp"
#include "vanto/devices/testing.hpp"

namespace vanto::devices {

PlotFile plotfile;

namespace fmt = platform::fmt;

namespace {

void note_error(int err) {
  if (plotfile.write_failed) return;
  plotfile.write_failed = true;
  plotfile.error = std::strerror(err != 0 ? err : EIO);
}

void note_reason(const std::string& why) {
  if (plotfile.write_failed) return;
  plotfile.write_failed = true;
  plotfile.error = why;
}

// Buys a pass of 36 ms instead of 55 a write per line (bench_curves BM_PlotFileHistogram).
// A plot file on disk collects its bytes in a block of its own, which goes
// to the stream (the file beside its name) whole: a pass writes some hundred kilobytes in lines of
// about 20 bytes, and a call of the stream for each line costs more than
// copying it. A plotter's device or a pipe gets each line through the
// stream at once, as before. (One plot file is open at a time.)
struct PendingBlock {
  std::array<unsigned char, std::size_t{1} << 16> bytes;
  std::size_t used = 0;
  bool on = false;
};

PendingBlock pending;

bool put_stream(const unsigned char* data, std::size_t n) {
  errno = 0;
  // (The stream is the program's alone: no other thread writes to it.)
  if (fwrite_unlocked(data, 1, n, plotfile.out.file) != n) {
    note_error(errno);
    return false;
  }
  return true;
}

bool flush_pending() {
  const std::size_t n = pending.used;
  pending.used = 0;
  return n == 0 || put_stream(pending.bytes.data(), n);
}

bool write_bytes(const unsigned char* data, std::size_t n) {
  if (plotfile.out.file == nullptr) return false;
  if (!pending.on) return put_stream(data, n);
  if (n > pending.bytes.size() - pending.used) {
    if (!flush_pending()) return false;
    if (n >= pending.bytes.size()) return put_stream(data, n);
  }
  std::memcpy(pending.bytes.data() + pending.used, data, n);
  pending.used += n;
  return true;
}

// Closes the stream after writing what is pending: a file on disk takes
// the place of the old one when every byte was written, else it is
// removed. False when anything failed.
bool close_file() {
  bool ok = flush_pending();
  pending.on = false;
  if (plotfile.write_failed) {
    platform::replace::abandon(plotfile.out);
    return false;
  }
  std::string why;
  if (!platform::replace::commit(plotfile.out, why)) {
    note_reason(why);
    ok = false;
  }
  return ok;
}

// A writer's reason, as a string.
using Reason = std::array<char, 256>;
std::string reason_text(const Reason& why) { return std::string(why.data(), strnlen(why.data(), why.size())); }

// The label size of a label of height h cm, as the plotter reads it.
LabelSize label_size(float h) { return LabelSize{2.0F * h, 5.0F * h}; }

// Ends the writer's page, then closes the stream; a failure met on the way
// is reported.
void close_stream() {
  if (plotfile.out.file == nullptr) return;
  const bool replacing = platform::replace::replaces(plotfile.out);
  if (plotfile.page != nullptr) {
    Reason why{};
    if (!plotfile.writer->close(plotfile.page, why.data(), why.size())) note_reason(reason_text(why));
    plotfile.page = nullptr;
  }
  close_file();
  if (plotfile.write_failed) say_write_failed(plotfile.name, plotfile.error, replacing);
}

bool open_failed(const std::string& n, const std::string& why) {
  say_open_failed(n, why);
  return false;
}

// The text of the dated label.
std::string dated_label() {
  const platform::clock::Date d = platform::clock::today();
  return "ZEQ 7.32 orven," + fmt::I(2, d.month) + "-" + fmt::I(2, d.day) + "-" + fmt::I(4, d.year);
}

bool ends_with(const std::string& n, const char* suffix) {
  const std::size_t k = std::strlen(suffix);
  if (n.size() <= k) return false;
  for (std::size_t i = 0; i < k; ++i) {
    if (std::tolower(static_cast<unsigned char>(n[n.size() - k + i])) != suffix[i]) return false;
  }
  return true;
}

// The plot file as the list of failed outputs names it.
std::string output_name(std::string_view name) { return "plot file \"" + fmt::printable(name) + "\""; }

}  // namespace

void say_open_failed(std::string_view name, const std::string& why) {
  platform::console::line(" cannot open the plot file \"" + fmt::printable(name) + "\": " + why);
  platform::output_failed(output_name(name), why);
}

void say_write_failed(std::string_view name, const std::string& why, bool replacing) {
  platform::console::line(" write error on the plot file " + fmt::printable(name) + ": " + why +
                          (replacing ? "; " + fmt::printable(name) + " is left as it was"
                                     : "; the plot file is incomplete"));
  platform::output_failed(output_name(name), why);
}

PageFormat format_of(std::string_view name) {
  const std::string n(fmt::trim_right(name));
  if (ends_with(n, ".pdf")) return PageFormat::pdf;
  if (ends_with(n, ".svg")) return PageFormat::svg;
  if (ends_with(n, ".png")) return PageFormat::png;
  return PageFormat::hpgl;
}

bool is_table(std::string_view name) { return ends_with(std::string(fmt::trim_right(name)), ".csv"); }

bool hpopen(std::string_view name) {
  const std::string n(fmt::trim_right(name));
  const PageFormat format = format_of(n);
  // A page of its own format holds one page: a second pass replaces it.
  if (plotfile.out.file != nullptr && (n != plotfile.name || format != PageFormat::hpgl)) close_stream();
  if (plotfile.out.file == nullptr) {
    const PlotWriter* writer = &hpgl_writer();
    if (format != PageFormat::hpgl) {
      std::string why;
      writer = page_writer(why);
      if (writer == nullptr) return open_failed(n, why);
    }
    if (n.empty()) return open_failed(n, "no name given");
    std::string why;
    // Close-on-exec (replace::open): a shell command run from the menu does not get it.
    if (!platform::replace::open(plotfile.out, n, why)) return open_failed(n, why);
    pending.used = 0;
    pending.on = platform::replace::replaces(plotfile.out);
    plotfile.name = n;
    plotfile.write_failed = false;
    plotfile.error.clear();
    PageSetup setup;
    setup.format = format;
    setup.dpi = format == PageFormat::png ? png_dpi() : 150;
    if (format != PageFormat::hpgl) {
      setup.ink = page_ink();
      setup.size = page_size();
      const platform::clock::Date d = platform::clock::today();
      setup.date = PageDate{d.year, d.month, d.day};
    }
    setup.sink = write_bytes;
    Reason reason{};
    plotfile.page = writer->open(setup, reason.data(), reason.size());
    if (plotfile.page == nullptr) {
      pending.on = false;
      platform::replace::abandon(plotfile.out);
      return open_failed(n, reason_text(reason));
    }
    plotfile.writer = writer;
  }
  platform::console::line(" plot-file name:" + fmt::shown_whole(n, 40));
  const std::string text = dated_label();
  plotfile.writer->header(plotfile.page, text.data(), text.size());
  return true;
}

void detail::hpline(std::string_view text) {
  if (plotfile.out.file == nullptr || plotfile.writer != &hpgl_writer()) return;
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  if (write_bytes(bytes, text.size())) {
    write_bytes(reinterpret_cast<const unsigned char*>("\r\n"), 2);
  }
}

void hppen(bool down) {
  if (plotfile.page != nullptr) plotfile.writer->pen(plotfile.page, down);
}

void hpmove(std::int32_t ix, std::int32_t iy) {
  if (plotfile.page != nullptr) plotfile.writer->move(plotfile.page, ix, iy);
}

void hplift(std::int32_t ix, std::int32_t iy) {
  if (plotfile.page != nullptr) plotfile.writer->lift(plotfile.page, ix, iy);
}

void hpselect(std::int32_t pen) {
  if (plotfile.page != nullptr) plotfile.writer->select(plotfile.page, pen);
}

void hplabel(std::int32_t ix, std::int32_t iy, float h, Direction dir, std::string_view text) {
  if (plotfile.page == nullptr) return;
  plotfile.writer->label(plotfile.page, ix, iy, label_size(h), dir, text.data(), text.size());
}

void hpnumber(std::int32_t ix, std::int32_t iy, float h, std::string_view text) {
  if (plotfile.page == nullptr) return;
  plotfile.writer->number(plotfile.page, ix, iy, label_size(h), text.data(), text.size());
}

void hppoint() {
  if (plotfile.page != nullptr) plotfile.writer->point(plotfile.page);
}

void hpkind(const Drawn& what) {
  if (plotfile.page != nullptr) plotfile.writer->kind(plotfile.page, what);
}

void hpclose() { close_stream(); }

void hpreset() {
  if (plotfile.page != nullptr) plotfile.writer->discard(plotfile.page);
  platform::replace::abandon(plotfile.out);
  pending.used = 0;
  pending.on = false;
  plotfile = PlotFile{};
}

bool hpisopen() { return plotfile.out.file != nullptr; }

void detail::hpflush() {
  if (plotfile.out.file == nullptr) return;
  errno = 0;
  if (flush_pending() && std::fflush(plotfile.out.file) != 0) note_error(errno);
}

}  // namespace vanto::devices
