#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace core {
class Engine;
}

namespace storage {

// The folder that holds everything the game keeps between runs (preferences, saved data).
class DataFolder {
public:
    // The --data-dir override if given, else $KESTROVA_DATA_DIR (when non-empty), else
    // $XDG_DATA_HOME/kestrova (when non-empty and absolute), else $HOME/.local/share/kestrova.
    // Only computes the path; nothing is created. A relative override stays relative: the
    // program makes it absolute once at start-up (absolute()).
    static std::filesystem::path resolve(const std::optional<std::filesystem::path>& override);

    // folder taken against the working folder now, so that paths built on it stay right
    // whatever the working folder is later. An empty or absolute path is returned as it is.
    static std::filesystem::path absolute(const std::filesystem::path& folder);

    // Creates the folder and its parents when missing. On failure returns false and, when
    // error is not null, stores a reason a player can read. Never throws.
    static bool ensure(const std::filesystem::path& folder, std::string* error);

    // Why nothing can be saved in the data folder, as a sentence a player can read, for the OS
    // error number of a failed write or file creation there (EROFS, EACCES, ENOSPC...).
    static std::string unwritableReason(int osError);

    // True only when candidate lies strictly inside folder once both are resolved (symlinks and
    // ".." followed, as the OS would when opening the path). A relative candidate is taken
    // relative to folder, the way stored paths are used. The folder itself is not inside.
    // A dangling symlink on the way counts as outside: writing through it would land wherever
    // it points. Never throws; any resolution error answers false.
    static bool contains(const std::filesystem::path& folder, const std::filesystem::path& candidate);

    // The name a damaged file is moved aside under, before any "-n" that keeps it apart from
    // an earlier one: "<name>.corrupt-<local date and time>".
    static std::string asideStem(const std::filesystem::path& file);

    // The folder a running game keeps its files in (imported tracks among them), which the
    // program provides to its engine at start-up: always absolute, a relative folder taken
    // against the working folder.
    explicit DataFolder(const std::filesystem::path& folder);
    const std::filesystem::path& path() const { return path_; }

    // The folder provided to the engine, or empty when none was: callers then have nowhere
    // to write. The provider withdraws it before it goes. Main thread only.
    static const std::filesystem::path& of(core::Engine& engine);

private:
    std::filesystem::path path_;
};

}  // namespace storage
