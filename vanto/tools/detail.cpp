#include "vanto/tools/detail.hpp"

#include <optional>
#include <utility>

namespace vanto::tools::detail {

namespace {

// The one line, then the end.
class OneLine final : public platform::LineSource {
 public:
  explicit OneLine(std::string text) : text_(std::move(text)) {}
  std::optional<std::string> next_line() override { return std::exchange(text_, std::nullopt); }

 private:
  std::optional<std::string> text_;
};

}  // namespace

platform::ListRead read_text(std::string text, std::initializer_list<platform::Target> targets) {
  OneLine src(std::move(text));
  return platform::read_list(src, targets);
}

}  // namespace vanto::tools::detail
