#include "platform/sdk/Share.h"

#include "platform/sdk/LoggingShare.h"

namespace sdk {

namespace {
Share* currentShare = nullptr;
}  // namespace

Share::~Share() {
    if (currentShare == this) currentShare = nullptr;
}

Share& Share::current() {
    static LoggingShare fallback;
    return currentShare ? *currentShare : fallback;
}

void Share::setCurrent(Share* share) { currentShare = share; }

}  // namespace sdk
