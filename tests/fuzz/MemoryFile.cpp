/*
 * Copies the input into an anonymous memory file and names it through its descriptor. The path
 * works only while the object lives, because the destructor closes that descriptor.
 */
#include "tests/fuzz/MemoryFile.h"

#include "tests/fuzz/FuzzTargets.h"

#include <sys/mman.h>
#include <unistd.h>

namespace fuzz {

MemoryFile::MemoryFile(const std::uint8_t* data, std::size_t size) {
    fd_ = memfd_create("fuzz-input", MFD_CLOEXEC);
    if (fd_ < 0) fail("cannot make a memory file");
    std::size_t written = 0;
    while (written < size) {
        // A write may take fewer bytes than asked, so the loop goes on from where it stopped.
        const ssize_t n = ::write(fd_, data + written, size - written);
        if (n <= 0) fail("cannot write the memory file");
        written += static_cast<std::size_t>(n);
    }
    path_ = "/proc/self/fd/" + std::to_string(fd_);
}

MemoryFile::~MemoryFile() { ::close(fd_); }

}  // namespace fuzz
