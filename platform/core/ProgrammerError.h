#pragma once

#include <string_view>

namespace core {

// A mistake in the calling code, not in data: says what was done wrong on stderr and stops,
// so it is found on the first run instead of corrupting the frame.
[[noreturn]] void programmerError(std::string_view what);

}  // namespace core
