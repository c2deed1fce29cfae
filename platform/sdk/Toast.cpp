#include "platform/sdk/Toast.h"

#include "platform/sdk/LoggingToast.h"

namespace sdk {

namespace {
Toast* currentToast = nullptr;
}  // namespace

Toast::~Toast() {
    if (currentToast == this) currentToast = nullptr;
}

Toast& Toast::current() {
    static LoggingToast fallback;
    return currentToast ? *currentToast : fallback;
}

void Toast::setCurrent(Toast* toast) { currentToast = toast; }

}  // namespace sdk
