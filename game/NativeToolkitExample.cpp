#include "game/NativeToolkitExample.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Ref.h"
#include "platform/sdk/Toast.h"

void NativeToolkitExample::Toast(const std::string& msg) {
    toastString_ = msg;
    core::Ref<NativeToolkitExample> self(*this);
    engine().mainThread().post([self] {
        // The object may be gone by the time the job runs.
        NativeToolkitExample* script = self.get();
        if (!script) return;
        core::Log::info(kClassName, "Running on UI thread");
        sdk::Toast::of(script->engine()).show(script->toastString_);
    });
}
