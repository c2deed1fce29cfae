#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// The input as a file with a path, held in memory (memfd), so the decoders' file readers see
// the same bytes as their memory readers without touching the disk.
class MemoryFile {
public:
    MemoryFile(const std::uint8_t* data, std::size_t size);
    ~MemoryFile();
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    // "/proc/self/fd/N"
    const std::string& path() const { return path_; }

private:
    int fd_ = -1;
    std::string path_;
};

}  // namespace fuzz
