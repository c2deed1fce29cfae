#pragma once

namespace sdk {

// What the game may ask about the device it runs on.
class DeviceInfo {
public:
    // The system memory in megabytes: the override when one is set (the program's
    // --device-memory flag, tests), else what SDL reports. Any thread.
    static int systemMemoryMB();
    // 0 or less clears the override.
    static void setSystemMemoryMB(int megabytes);
};

}  // namespace sdk
