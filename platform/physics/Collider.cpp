/*
 * Holds an atomic counter that both Collider constructors raise; relaxed ordering keeps the count
 * exact but orders no other memory between threads.
 */
#include "platform/physics/Collider.h"

#include <atomic>

namespace physics {

namespace {
std::atomic<std::uint64_t> changes{0};
}  // namespace

std::uint64_t Collider::changeCount() { return changes.load(std::memory_order_relaxed); }

void Collider::noteChange() { changes.fetch_add(1, std::memory_order_relaxed); }

Collider::Collider() { noteChange(); }

Collider::Collider(const Collider& other) : core::Component(other) { noteChange(); }

}  // namespace physics
