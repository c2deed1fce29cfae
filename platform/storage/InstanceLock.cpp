#include "platform/storage/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace storage {

namespace {

int openLockFile(const std::filesystem::path& file) {
    // Not inherited by programs the game starts (the browser opener): they must not keep the
    // folder locked after the game has gone.
    constexpr int kFlags = O_CLOEXEC | O_NOCTTY | O_NOFOLLOW;
    int fd;
    do {
        fd = ::open(file.c_str(), O_RDWR | O_CREAT | kFlags, 0644);
    } while (fd < 0 && errno == EINTR);
    if (fd >= 0 || (errno != EACCES && errno != EROFS && errno != EPERM)) return fd;
    // A lock file left in a folder that has since become read-only still serves: flock does
    // not need write access.
    const int createError = errno;
    do {
        fd = ::open(file.c_str(), O_RDONLY | kFlags);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) errno = createError;
    return fd;
}

}  // namespace

InstanceLock InstanceLock::acquire(const std::filesystem::path& folder) {
    InstanceLock lock;
    lock.file_ = folder / kFileName;
    const int fd = openLockFile(lock.file_);
    if (fd < 0) {
        lock.osError_ = errno;
        lock.error_ = "cannot create the lock file \"" + lock.file_.string() + "\": " + std::strerror(errno);
        return lock;
    }
    // flock locks belong to the open file, not the process: a second open in the same
    // process is refused as well, which is what the tests rely on.
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc == 0) {
        lock.fd_ = fd;
        lock.state_ = State::Held;
        return lock;
    }
    const int lockError = errno;
    ::close(fd);
    if (lockError == EWOULDBLOCK) {
        lock.state_ = State::Taken;
        return lock;
    }
    // A file system without locks (some network shares): nothing can tell two games apart,
    // so this one runs as if alone rather than not at all.
    lock.state_ = State::Held;
    lock.error_ = "cannot lock \"" + lock.file_.string() + "\": " + std::strerror(lockError);
    return lock;
}

InstanceLock::~InstanceLock() { release(); }

InstanceLock::InstanceLock(InstanceLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      state_(std::exchange(other.state_, State::Unavailable)),
      file_(std::move(other.file_)),
      osError_(other.osError_),
      error_(std::move(other.error_)) {}

InstanceLock& InstanceLock::operator=(InstanceLock&& other) noexcept {
    if (this != &other) {
        release();
        fd_ = std::exchange(other.fd_, -1);
        state_ = std::exchange(other.state_, State::Unavailable);
        file_ = std::move(other.file_);
        osError_ = other.osError_;
        error_ = std::move(other.error_);
    }
    return *this;
}

void InstanceLock::release() {
    // Closing the only descriptor of the open file drops the lock.
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

}  // namespace storage
