/*
 * Stores the current state of keys, axes and buttons, notes which device was used last, and passes
 * dropped files to one listener.
 */
#include "platform/core/Input.h"

#include "platform/core/Log.h"
#include "platform/core/ScriptGuard.h"

#include <cmath>

namespace core {

namespace {

// A resting stick wanders a little; a push past this is the player's.
constexpr float kStickPush = 0.5f;

}  // namespace

void Input::setDown(Key key, bool down) {
    keys_[index(key)] = down;
    if (down) lastSource_ = InputSource::Keys;
}

void Input::setAxis(PadAxis axis, float value) {
    axes_[index(axis)] = value;
    // The size counts, not the sign: -0.8 switches to the pad, exactly 0.5 does not.
    if (std::abs(value) > kStickPush) lastSource_ = InputSource::Pad;
}

void Input::setDown(PadButton button, bool down) {
    buttons_[index(button)] = down;
    if (down) lastSource_ = InputSource::Pad;
}

bool Input::dropFile(const std::string& path) {
    if (!dropListener_) {
        Log::info("CORE", "a file was dropped but nothing takes drops here: " + path);
        return false;
    }
    // The copy keeps the running function alive if the listener replaces itself through
    // setDropListener.
    DropListener listener = dropListener_;
    return ScriptGuard::run("drop listener", "", "file drop", [&] { listener(path); });
}

void Input::releaseAll() {
    keys_.fill(false);
    axes_.fill(0.0f);
    buttons_.fill(false);
}

}  // namespace core
