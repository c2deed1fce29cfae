#pragma once

#include "platform/core/Bindings.h"
#include "platform/core/ScriptOf.h"

#include <string>
#include <string_view>

// Shows a short toast. The phone's toast must be raised on its UI thread; the desktop build
// posts to the main thread, which draws the game's UI, and shows it through sdk::Toast.
class NativeToolkitExample : public core::ScriptOf<NativeToolkitExample> {
public:
    static constexpr std::string_view kClassName = "NativeToolkitExample";
    static void bind(core::Bindings& b) { b.add("Toast", &NativeToolkitExample::Toast); }

    // Remembers msg; the posted job shows what is remembered when it runs, next frame.
    void Toast(const std::string& msg);

private:
    std::string toastString_;
};
