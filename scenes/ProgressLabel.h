#pragma once

#include "platform/core/Ref.h"
#include "platform/core/ScriptOf.h"

#include <string>
#include <string_view>

namespace ui {
class Image;
class Text;
}  // namespace ui

// How far the player is in an environment, every frame: "<done> / <of>" from a preferences
// key (clamped to 0..of) into a label, and the same share into a filled bar.
class ProgressLabel : public core::ScriptOf<ProgressLabel> {
public:
    static constexpr std::string_view kClassName = "ProgressLabel";

    core::Ref<ui::Text> label;
    core::Ref<ui::Image> bar;
    std::string key;
    int of = 10;
    std::string suffix = " levels";

protected:
    void onUpdate() override;
};
