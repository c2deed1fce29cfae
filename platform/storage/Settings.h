#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace core {
class Engine;
}

namespace storage {

// Settings and records of the game's own, kept apart from the preferences store (which holds
// only the game's keys): "settings.json", one JSON object of named values, read at start-up
// and rewritten whole on each change through a temporary file and a rename, so that a crash
// leaves the old file or the new one, never half of one. Bad data never stops the game: a
// damaged file is moved aside to "settings.json.corrupt-<date>" and defaults are used, and a
// folder or file that cannot be written keeps the values for this run only, with one warning.
// All members are safe to call from any thread.
class Settings {
public:
    static constexpr const char* kFileName = "settings.json";

    // $XDG_CONFIG_HOME/kestrova (when non-empty and absolute), else $HOME/.config/kestrova. A
    // game given a data folder of its own (--data-dir, KESTROVA_DATA_DIR) keeps its settings
    // there instead, so that such a run shares nothing with the player's own: pass
    // `dataFolderOverridden` for it. In the browser they always live in the data folder, the
    // one folder a page keeps.
    static std::filesystem::path folderFor(const std::filesystem::path& dataFolder, bool dataFolderOverridden);

    // Never fails; the folder is made on the first write.
    static std::unique_ptr<Settings> open(const std::filesystem::path& folder);
    // Nothing is read or written.
    static std::unique_ptr<Settings> openInMemory();

    ~Settings();
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    // The default when the key is absent or holds another kind of value.
    std::string getString(std::string_view key, std::string_view defaultValue = {}) const;
    // Stored at once. False when it could not be written (the value still holds for this run)
    // or is not valid UTF-8 (JSON holds only text; then nothing changes).
    bool setString(std::string_view key, std::string_view value);

    // The file; empty for settings in memory.
    const std::filesystem::path& file() const { return file_; }

    // The settings provided to the engine (engine.provide<Settings>), or null when nobody
    // provided any (then callers keep what they would store in memory). The provider withdraws
    // them before they die. Main thread only.
    static Settings* of(core::Engine& engine);

    // Defined in the source: the values, as JSON.
    struct Values;

private:
    Settings();
    bool write();

    std::filesystem::path file_;
    mutable std::mutex mutex_;
    std::unique_ptr<Values> values_;
    bool warnedUnwritable_ = false;
};

}  // namespace storage
