/*
 * Opens a regular file once and reads it at explicit offsets, leaving the descriptor's own
 * position unused. Each Cursor keeps its own position and passes it to readAt. Its shared pointer
 * holds the descriptor open until the last owner goes.
 */
#include "platform/audio/OpenFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace audio {

std::shared_ptr<const OpenFile> OpenFile::open(const std::string& path, std::string& error) {
    if (path.empty()) {
        error = "no file name given";
        return nullptr;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot open '" + path + "': " + (errno == ENOENT ? std::string("no such file") : std::strerror(errno));
        return nullptr;
    }
    struct stat st {};
    // A directory can be opened read-only, so the type is checked here; no OpenFile owns the
    // descriptor yet, hence the close by hand.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        error = "cannot open '" + path + "': not a file";
        return nullptr;
    }
    std::shared_ptr<OpenFile> file(new OpenFile());
    file->path_ = path;
    file->fd_ = fd;
    file->size_ = static_cast<std::uint64_t>(st.st_size);
    return file;
}

OpenFile::~OpenFile() {
    if (fd_ >= 0) ::close(fd_);
}

std::size_t OpenFile::readAt(std::uint64_t offset, void* out, std::size_t count) const {
    auto* bytes = static_cast<unsigned char*>(out);
    std::size_t done = 0;
    while (done < count) {
        // One call may return fewer bytes than asked, so the loop continues after them; an
        // interrupted call is retried.
        const ssize_t n = ::pread(fd_, bytes + done, count - done, static_cast<off_t>(offset + done));
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n == 0 || errno != EINTR) {
            break;
        }
    }
    return done;
}

std::size_t OpenFile::Cursor::read(void* out, std::size_t count) {
    const std::size_t n = file->readAt(static_cast<std::uint64_t>(position), out, count);
    position += static_cast<std::int64_t>(n);
    return n;
}

std::int64_t OpenFile::Cursor::seek(std::int64_t offset, int whence) {
    std::int64_t base = 0;
    if (whence == SEEK_CUR) base = position;
    if (whence == SEEK_END) base = static_cast<std::int64_t>(file->size());
    const std::int64_t target = base + offset;
    // The end itself is a valid target: with size 100, SEEK_END and 0 gives 100, where a read
    // returns 0, while 1 gives -1.
    if (target < 0 || target > static_cast<std::int64_t>(file->size())) return -1;
    position = target;
    return target;
}

}  // namespace audio
