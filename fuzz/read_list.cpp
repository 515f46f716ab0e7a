// Free-format reading (platform::read_list) of the lines of the input,
// as a whole and line by line. The first byte chooses the targets: bits 0-2 their number
// (1 to 8), bits 3-7 integer (0) or real (1) for the first five.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "common.hpp"
#include "platform/format.hpp"

namespace {

// Serves the input's lines from memory and counts those handed out, which lets the target check
// how far read_list got.
class Lines final : public platform::LineSource {
 public:
  explicit Lines(std::string_view text) {
    std::size_t at = 0;
    // A final line feed adds no empty line: "a\nb\n" gives "a" and "b", while "a\n\nb" gives three
    // lines, the middle one empty. Empty text gives none.
    while (at <= text.size()) {
      auto nl = text.find('\n', at);
      if (nl == std::string_view::npos) {
        if (at < text.size()) lines_.emplace_back(text.substr(at));
        break;
      }
      lines_.emplace_back(text.substr(at, nl - at));
      at = nl + 1;
    }
  }
  std::optional<std::string> next_line() override {
    // next_ stays put at the end, so taken() never exceeds size() however often this is called.
    if (next_ >= lines_.size()) return std::nullopt;
    return lines_[next_++];
  }
  std::size_t size() const { return lines_.size(); }
  std::size_t taken() const { return next_; }
  const std::vector<std::string>& all() const { return lines_; }

 private:
  std::vector<std::string> lines_;
  std::size_t next_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quiet_start();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t opt = data[0];
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  const int count = 1 + (opt & 7);

  std::int32_t ints[8]{};
  float reals[8]{};
  std::vector<platform::Target> targets;
  for (int k = 0; k < count; ++k) {
    // With opt 0x2A the low bits give count 3, and bits 3 to 5 (1, 0, 1) make the targets real,
    // integer, real. Targets six to eight have no bit left and are always integers.
    const bool real = k < 5 && ((opt >> (3 + k)) & 1) != 0;
    if (real) {
      targets.emplace_back(&reals[k]);
    } else {
      targets.emplace_back(&ints[k]);
    }
  }
  // An initializer_list has its length fixed where the braces are written, so each count needs its
  // own case.
  auto read = [&](auto&& fn) {
    // initializer_list from the chosen targets (at most 8).
    switch (count) {
      case 1: return fn({targets[0]});
      case 2: return fn({targets[0], targets[1]});
      case 3: return fn({targets[0], targets[1], targets[2]});
      case 4: return fn({targets[0], targets[1], targets[2], targets[3]});
      case 5: return fn({targets[0], targets[1], targets[2], targets[3], targets[4]});
      case 6: return fn({targets[0], targets[1], targets[2], targets[3], targets[4], targets[5]});
      case 7:
        return fn({targets[0], targets[1], targets[2], targets[3], targets[4], targets[5], targets[6]});
      default:
        return fn({targets[0], targets[1], targets[2], targets[3], targets[4], targets[5], targets[6],
                   targets[7]});
    }
  };

  Lines src(text);
  // Every read takes at least one line, so the lines bound the reads.
  for (std::size_t guard = 0; guard <= src.size(); ++guard) {
    const std::size_t before = src.taken();
    const platform::ListRead r =
        read([&](std::initializer_list<platform::Target> t) { return platform::read_list(src, t); });
    if (r.status == platform::ReadStatus::end) break;
    fuzz::check(src.taken() > before, "read_list returned without taking a line");
  }
  fuzz::check(src.taken() == src.size(), "read_list stopped before the end of the lines");

  // Alone in its source, a line cannot be continued by the next one, so a list that needs more
  // values meets the end. An empty line makes a source without lines. The results are ignored.
  for (const std::string& line : src.all()) {
    Lines one(line);
    read([&](std::initializer_list<platform::Target> t) { return platform::read_list(one, t); });
  }
  return 0;
}
