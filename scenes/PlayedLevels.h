#pragma once

#include "platform/core/Bindings.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/ScriptOf.h"

#include <string_view>

// Opens the level list of the environment chosen last (the menu script's flags: snow, then
// jungle, then desert), or the environment choice when none is set. With openOnCreate it does
// so the moment its own object is first shown, and hides that object again: the menu's landing
// place on the way back from a completed level.
class PlayedLevels : public core::ScriptOf<PlayedLevels> {
public:
    static constexpr std::string_view kClassName = "PlayedLevels";
    static void bind(core::Bindings& b) { b.add("Open", &PlayedLevels::Open); }

    core::Ref<core::GameObject> snow;
    core::Ref<core::GameObject> jungle;
    core::Ref<core::GameObject> desert;
    core::Ref<core::GameObject> choice;
    bool openOnCreate = false;

    void Open();

protected:
    void onCreate() override;
};
