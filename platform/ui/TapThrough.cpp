/*
 * Adds an element to the openings once, purging dead entries first so they do not pile up over
 * repeated calls.
 */
#include "platform/ui/TapThrough.h"

#include <algorithm>

namespace ui {

void TapThrough::open(core::GameObject& element) {
    std::erase_if(openings, [](const core::Ref<core::GameObject>& o) { return !o.get() || o->isDestroyed(); });
    const bool known =
        std::any_of(openings.begin(), openings.end(), [&](const auto& o) { return o.get() == &element; });
    if (!known) openings.emplace_back(element);
}

}  // namespace ui
