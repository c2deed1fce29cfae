#pragma once

#include "platform/core/Ref.h"
#include "platform/core/ScriptOf.h"

#include <string_view>

namespace core {
class GameObject;
}

// Escape (or a game pad's Start) pauses the level being driven and, from the pause panel,
// resumes it, as players on a keyboard or a pad expect. On the GameManager's object.
class PauseKey : public core::ScriptOf<PauseKey> {
public:
    static constexpr std::string_view kClassName = "PauseKey";
    // The settings card closes on its own Escape; that press must not resume the level too.
    core::Ref<core::GameObject> settingsCard;

protected:
    void onUpdate() override;
    void onLateUpdate() override;

private:
    bool held_ = true;  // a key still down as the level starts does not pause it
    bool cardWasOpen_ = false;
};
