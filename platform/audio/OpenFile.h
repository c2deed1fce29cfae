#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace audio {

// A file opened once and read by position. Every decoder reads it through a Cursor of its own,
// so decoders never share an offset, and a file deleted or replaced after opening keeps reading
// as it was when opened. One descriptor each: hold one only while something plays from it.
class OpenFile {
public:
    // Null with `error` set ("cannot open '<path>': no such file") when it cannot be opened.
    static std::shared_ptr<const OpenFile> open(const std::string& path, std::string& error);

    ~OpenFile();
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    const std::string& path() const { return path_; }
    // In bytes, when it was opened.
    std::uint64_t size() const { return size_; }
    // Up to `count` bytes from `offset`; fewer at the end or on a read error. Any thread.
    std::size_t readAt(std::uint64_t offset, void* out, std::size_t count) const;

    // One reader's position in the file, for the decoders' read and seek callbacks.
    struct Cursor {
        std::shared_ptr<const OpenFile> file;
        std::int64_t position = 0;
        std::size_t read(void* out, std::size_t count);
        // SEEK_SET, SEEK_CUR or SEEK_END; -1 (position unchanged) outside the file.
        std::int64_t seek(std::int64_t offset, int whence);
    };

private:
    OpenFile() = default;

    std::string path_;
    int fd_ = -1;
    std::uint64_t size_ = 0;
};

}  // namespace audio
