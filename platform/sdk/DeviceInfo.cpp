/*
 * An atomic override shared by the whole process wins over SDL's figure; 0 means none, so setting
 * -5 stores 0.
 */
#include "platform/sdk/DeviceInfo.h"

#include <SDL2/SDL.h>

#include <atomic>

namespace sdk {

namespace {
std::atomic<int> overrideMB{0};
}

int DeviceInfo::systemMemoryMB() {
    const int forced = overrideMB.load();
    return forced > 0 ? forced : SDL_GetSystemRAM();
}

void DeviceInfo::setSystemMemoryMB(int megabytes) { overrideMB.store(megabytes > 0 ? megabytes : 0); }

}  // namespace sdk
