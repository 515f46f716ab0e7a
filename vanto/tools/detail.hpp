// What the tools share: a text read as the one line of a free-format read,
// and bytes written whole under a name.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "platform/format.hpp"

namespace vanto::tools::detail {

// Reads the targets from text as from an answer line alone (a null value
// or "/" leaves a target as it is).
platform::ListRead read_text(std::string text, std::initializer_list<platform::Target> targets);

// Why bytes could not be written under a name.
struct WriteFailure {
  bool opened = false;     // the name was opened: the write or its commit failed
  bool replacing = false;  // a file on disk, which is left as it was
  std::string why;         // the system's reason
};
// Writes bytes under name through platform::replace: a file on disk is
// replaced whole or not at all, a device written directly. No value when
// everything was written.
std::optional<WriteFailure> write_whole(const std::string& name, std::string_view bytes);

}  // namespace vanto::tools::detail
