#pragma once

#include "platform/core/ComponentOf.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

#include <string_view>

namespace ui {

// Clicks when a tap that went down on it is released over it.
class Button : public core::ComponentOf<Button, Selectable> {
public:
    static constexpr std::string_view kTypeName = "Button";

    UiEvent onClick;

    // Runs onClick if interactable, enabled and active in the hierarchy; what a tap does, and
    // what scripts and automation call.
    void click();
};

}  // namespace ui
