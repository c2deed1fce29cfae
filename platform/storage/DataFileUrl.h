#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace storage {

// The one rule for the "file://" addresses the game keeps in its playlist. An address names
// the path that follows "file://" exactly as written: no host part, no percent decoding, so
// the text that is checked is the text that is used. It is taken only when that path is
// absolute and names a regular file (not a link, device, pipe or folder) directly inside the
// data folder, and not one of the game's own files there (the preferences store, imports in
// progress). Deleting also asks for an ".mp3" or ".wav" name.
class DataFileUrl {
public:
    static constexpr std::string_view kScheme = "file://";
    enum class Use { Open, Delete };

    // Where the copy named `fileName` lives: the folder written plainly, then the name.
    static std::filesystem::path inFolder(const std::filesystem::path& folder, const std::string& fileName);
    // The address of a file in the data folder, as import writes it.
    static std::string of(const std::filesystem::path& file);
    static bool isFileUrl(std::string_view url);

    // The path the address names when it may be used for `use` now, else nothing, with the
    // reason (for a warning) in *why when given. A missing file is refused too; *missing then
    // says so, which callers that only clean up can ignore. The folder is the game's data
    // folder (DataFolder::of(engine)), or a copy of it for a worker thread.
    static std::optional<std::filesystem::path> check(const std::filesystem::path& folder, std::string_view url,
                                                      Use use, std::string* why = nullptr, bool* missing = nullptr);
    // The same test for a plain path (absolute, directly in `folder`), without the scheme.
    static std::optional<std::filesystem::path> checkPath(const std::filesystem::path& folder,
                                                          const std::filesystem::path& path, Use use,
                                                          std::string* why = nullptr, bool* missing = nullptr);

    // Names the game keeps for itself in the data folder; never a track's copy.
    static bool isReservedName(std::string_view fileName);
    // The prefix of the temporary names an import writes its copy under before it is complete.
    static constexpr std::string_view kPartialPrefix = ".import-";
};

}  // namespace storage
