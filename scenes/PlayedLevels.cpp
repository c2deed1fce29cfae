/*
 * Picks one menu object from the chosen world and activates it, on a call to Open or at creation.
 */
#include "scenes/PlayedLevels.h"

#include "game/WorldTable.h"

#include <cstddef>
#include <optional>

void PlayedLevels::Open() {
    core::GameObject* target = choice.get();
    if (const std::optional<World> world = WorldTable::chosenWorld()) {
        // Indexed by the World value, so the order here must follow that enum's.
        const core::Ref<core::GameObject>* lists[] = {&snow, &jungle, &desert};
        target = lists[static_cast<std::size_t>(*world)]->get();
    }
    if (target) target->setActive(true);
}

void PlayedLevels::onCreate() {
    if (!openOnCreate) return;
    Open();
    gameObject().setActive(false);
}
