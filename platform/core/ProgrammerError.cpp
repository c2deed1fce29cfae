/*
 * Writes one line to stderr and aborts, so no destructors or atexit handlers run.
 */
#include "platform/core/ProgrammerError.h"

#include <cstdio>
#include <cstdlib>

namespace core {

void programmerError(std::string_view what) {
    std::fprintf(stderr, "programmer error: %.*s\n", static_cast<int>(what.size()), what.data());
    std::fflush(stderr);
    std::abort();
}

}  // namespace core
