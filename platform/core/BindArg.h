#pragma once

#include <string>
#include <variant>

namespace core {

// The argument a binding passes: none, one integer or one string.
using BindArg = std::variant<std::monostate, int, std::string>;

enum class ArgKind { None, Int, String };

}  // namespace core
