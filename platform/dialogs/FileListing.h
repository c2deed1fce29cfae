#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dialogs {

// What is inside a folder, read from the disk as the file browser shows it.
class FileListing {
public:
    struct Entry {
        // The folder's path joined with the name.
        std::string path;
        std::string name;
        // From the last "." of the name on, as written (".MP3"); empty for a folder and for a
        // name without a dot.
        std::string extension;
        bool isDirectory = false;
        // Bytes; 0 for a folder.
        std::uintmax_t size = 0;
    };

    // The folder's entries: folders first, then files, each group by name as people read
    // them (see NameOrder). Hidden entries (names starting with ".") and links that lead nowhere are left
    // out. A folder that cannot be read gives an empty list and, in `error`, why.
    static std::vector<Entry> read(const std::string& folder, std::string* error = nullptr);

    // ".MP3" for "Song.MP3", "" for "README" or a dot name.
    static std::string extensionOf(std::string_view name);
    // ".mp3" and ".MP3" are the same extension.
    static bool sameExtension(std::string_view a, std::string_view b);
    // Absolute, without "." or ".." parts or a trailing slash ("/" stays "/").
    static std::string normalise(const std::string& path);
    // The folder above (already normalised); "/" for "/".
    static std::string parentOf(const std::string& folder);
};

}  // namespace dialogs
