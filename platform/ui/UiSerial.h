#pragma once

#include <atomic>
#include <cstdint>

namespace ui {

// A number no other canvas or graphic of the process ever had, so that layout can tell a new
// one from a dead one that left its address free.
inline std::uint64_t nextUiSerial() {
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace ui
