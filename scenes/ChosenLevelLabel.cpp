/*
 * Rebuilds the label from the chosen world's title and the current level on each update, giving an
 * empty string while no world is chosen.
 */
#include "scenes/ChosenLevelLabel.h"

#include "game/GUIManager.h"
#include "game/WorldTable.h"
#include "platform/ui/Text.h"

#include <optional>

std::string ChosenLevelLabel::describe() {
    const std::optional<World> world = WorldTable::chosenWorld();
    if (!world) return {};
    return std::string(WorldTable::row(*world).title) + "  \u00b7  LEVEL " + std::to_string(GUIManager::currentLevel());
}

void ChosenLevelLabel::onUpdate() {
    if (ui::Text* text = label.get()) text->text = describe();
}
