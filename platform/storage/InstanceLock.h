#pragma once

#include <filesystem>
#include <string>

namespace storage {

// Keeps a second game off the same data folder: an exclusive lock on "kestrova.lock" there,
// held for as long as this object lives. The kernel drops it when the process ends in any way,
// so the file a killed game leaves behind blocks nobody; the file itself is never removed.
class InstanceLock {
public:
    static constexpr const char* kFileName = "kestrova.lock";

    enum class State {
        Held,        // this process has the folder to itself
        Taken,       // another process holds the lock
        Unavailable  // no lock file can be made there (read-only folder, full disk...)
    };

    // Tries once and never waits. The folder must exist.
    static InstanceLock acquire(const std::filesystem::path& folder);

    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(InstanceLock&& other) noexcept;
    InstanceLock& operator=(InstanceLock&& other) noexcept;

    State state() const { return state_; }
    bool held() const { return state_ == State::Held; }
    const std::filesystem::path& file() const { return file_; }
    // For Unavailable: the OS's error number and a line for the log; otherwise 0 and empty.
    int osError() const { return osError_; }
    const std::string& error() const { return error_; }

private:
    void release();

    int fd_ = -1;
    State state_ = State::Unavailable;
    std::filesystem::path file_;
    int osError_ = 0;
    std::string error_;
};

}  // namespace storage
