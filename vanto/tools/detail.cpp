/*
 * Feeds a string to the list reader as if it were a single answer line, and writes bytes through
 * platform::replace, reporting how far a failed write had got.
 */
#include "vanto/tools/detail.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <utility>

#include "platform/replace.hpp"

namespace vanto::tools::detail {

namespace {

// The one line, then the end.
class OneLine final : public platform::LineSource {
 public:
  explicit OneLine(std::string text) : text_(std::move(text)) {}
  // The exchange empties text_, so a second call reports the end of input.
  std::optional<std::string> next_line() override { return std::exchange(text_, std::nullopt); }

 private:
  std::optional<std::string> text_;
};

}  // namespace

platform::ListRead read_text(std::string text, std::initializer_list<platform::Target> targets) {
  OneLine src(std::move(text));
  return platform::read_list(src, targets);
}

std::optional<WriteFailure> write_whole(const std::string& name, std::string_view bytes) {
  platform::replace::Output out;
  WriteFailure f;
  if (!platform::replace::open(out, name, f.why)) return f;
  f.opened = true;
  f.replacing = platform::replace::replaces(out);
  // Cleared so that a short write which sets no errno is reported as EIO, not with a stale reason
  // from an earlier call.
  errno = 0;
  if (std::fwrite(bytes.data(), 1, bytes.size(), out.file) != bytes.size()) {
    f.why = std::strerror(errno != 0 ? errno : EIO);
    platform::replace::abandon(out);
    return f;
  }
  if (!platform::replace::commit(out, f.why)) return f;
  return std::nullopt;
}

}  // namespace vanto::tools::detail
