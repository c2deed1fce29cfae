#include "scenes/ChosenLevelLabel.h"

#include "game/GUIManager.h"
#include "platform/ui/Text.h"

std::string ChosenLevelLabel::describe() {
    const char* world = GUIManager::enviro_snow     ? "SNOW"
                        : GUIManager::enviro_jungle ? "JUNGLE"
                        : GUIManager::enviro_desert ? "DESERT"
                                                    : nullptr;
    if (!world) return {};
    return std::string(world) + "  \u00b7  LEVEL " + std::to_string(GUIManager::currentLevel());
}

void ChosenLevelLabel::onUpdate() {
    if (ui::Text* text = label.get()) text->text = describe();
}
