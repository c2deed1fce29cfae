#include "platform/core/Input.h"

#include "platform/core/Log.h"
#include "platform/core/ScriptGuard.h"

namespace core {

bool Input::dropFile(const std::string& path) {
    if (!dropListener_) {
        Log::info("CORE", "a file was dropped but nothing takes drops here: " + path);
        return false;
    }
    DropListener listener = dropListener_;
    return ScriptGuard::run("drop listener", "", "file drop", [&] { listener(path); });
}

void Input::releaseAll() {
    keys_.fill(false);
    axes_.fill(0.0f);
    buttons_.fill(false);
}

}  // namespace core
