#pragma once

#include "platform/core/Ref.h"
#include "platform/core/ScriptOf.h"

#include <string>
#include <string_view>

namespace ui {
class Text;
}

// Names the level the player has chosen ("SNOW  ·  LEVEL 3") from the menu script's flags,
// every frame; empty before any choice.
class ChosenLevelLabel : public core::ScriptOf<ChosenLevelLabel> {
public:
    static constexpr std::string_view kClassName = "ChosenLevelLabel";

    core::Ref<ui::Text> label;

    static std::string describe();

protected:
    void onUpdate() override;
};
