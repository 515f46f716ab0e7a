// What the tools share: a text read as the one line of a free-format read.
#pragma once

#include <initializer_list>
#include <string>

#include "platform/format.hpp"

namespace vanto::tools::detail {

// Reads the targets from text as from an answer line alone (a null value
// or "/" leaves a target as it is).
platform::ListRead read_text(std::string text, std::initializer_list<platform::Target> targets);

}  // namespace vanto::tools::detail
