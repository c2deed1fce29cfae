#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace storage {

// The folder that holds everything the game keeps between runs (preferences, saved data).
class DataFolder {
public:
    // The --data-dir override if given, else $KESTROVA_DATA_DIR (when non-empty), else
    // $XDG_DATA_HOME/kestrova (when non-empty and absolute), else $HOME/.local/share/kestrova.
    // Only computes the path; nothing is created.
    static std::filesystem::path resolve(const std::optional<std::filesystem::path>& override);

    // Creates the folder and its parents when missing. On failure returns false and, when
    // error is not null, stores a reason a player can read. Never throws.
    static bool ensure(const std::filesystem::path& folder, std::string* error);

    // True only when candidate lies strictly inside folder once both are resolved (symlinks and
    // ".." followed, as the OS would when opening the path). A relative candidate is taken
    // relative to folder, the way stored paths are used. The folder itself is not inside.
    // A dangling symlink on the way counts as outside: writing through it would land wherever
    // it points. Never throws; any resolution error answers false.
    static bool contains(const std::filesystem::path& folder, const std::filesystem::path& candidate);

    // The folder the running game keeps its files in (imported tracks among them), set once
    // by the program at start-up. Empty until set: callers then have nowhere to write.
    static const std::filesystem::path& current();
    static void setCurrent(std::filesystem::path folder);
};

}  // namespace storage
