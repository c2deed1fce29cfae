#pragma once

#include "music/MusicManager.h"
#include "platform/core/Bindings.h"
#include "platform/core/Ref.h"
#include "platform/core/ScriptOf.h"
#include "platform/core/Task.h"
#include "platform/ui/Button.h"

#include <string_view>

// The button that shows and hides the music panel (the music object's first child). In the
// driving scene every press also pauses the game; the panel's TimeScle lets it run on.
class MusicPlayerCanvas : public core::ScriptOf<MusicPlayerCanvas> {
public:
    static constexpr std::string_view kClassName = "MusicPlayerCanvas";
    static void bind(core::Bindings& b) { b.add("Active", &MusicPlayerCanvas::Active); }

    static constexpr int kDrivingScene = 2;
    static constexpr double kPausedScale = 0.0001;

    core::Ref<ui::Button> button;
    core::Ref<MusicManager> manager;

    void Active();
    // Hides the panel 0.2 game seconds later; for scene animations.
    core::Task Aewein();

protected:
    void onCreate() override;

private:
    core::GameObject* panel() const;
};
