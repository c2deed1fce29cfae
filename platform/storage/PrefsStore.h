#pragma once

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <utility>

struct sqlite3;
struct sqlite3_stmt;

namespace core {
class Engine;
}

namespace storage {

// The player's preferences: a key-value store in "prefs.sqlite3" inside the data folder.
// Integers and strings are kept as distinct types; reading one as the other gives the default.
// Every set is committed when it returns true. Bad data never stops the game: a folder that
// cannot be made gives an in-memory store, a file that cannot be written (read-only file or
// folder, full disk) is read as it is with every set refused, a damaged file is moved aside and
// a new one started, and a failed write returns false and keeps the old value, each with a
// line in the log. All members are safe to call from any thread.
class PrefsStore {
public:
    static constexpr const char* kFileName = "prefs.sqlite3";

    // Never fails: when the folder or file cannot be used the store lives in memory.
    static std::unique_ptr<PrefsStore> open(const std::filesystem::path& folder);
    // The stored values of folder without writing anything there (nor moving a damaged file
    // aside), for a folder the caller knows it must not change; reason becomes
    // readOnlyReason(). A file that cannot be read gives an empty store.
    static std::unique_ptr<PrefsStore> openReadOnly(const std::filesystem::path& folder, std::string reason);
    static std::unique_ptr<PrefsStore> openInMemory();

    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    int getInt(std::string_view key, int defaultValue = 0) const;
    bool setInt(std::string_view key, int value);
    std::string getString(std::string_view key, std::string_view defaultValue) const;
    bool setString(std::string_view key, std::string_view value);
    // Writes every pair in one transaction: after a crash, a kill or a full disk at any point
    // either all of them are stored or none. On failure returns false with one log line, and
    // every key keeps its old value.
    bool setInts(std::initializer_list<std::pair<std::string_view, int>> values);

    // The database file; empty for an in-memory store.
    const std::filesystem::path& file() const;
    bool persistent() const;
    // True for the in-memory store open() gives when the data folder's file cannot be used at
    // all: its sets work for this session, but nothing that must match the folder (the
    // playlist and the imported copies) may change, since none of it would be kept.
    bool fellBack() const { return fellBack_; }

    // False when the store could only be opened for reading: the stored values read as usual
    // and every set returns false. readOnlyReason() then says why in a sentence a player can
    // read; it is empty while the store is writable.
    bool writable() const;
    const std::string& readOnlyReason() const;

    // The store provided to the engine (engine.provide<PrefsStore>), which the game's scripts
    // ask when they need a value. An engine nobody provided one to gets an in-memory store of
    // its own on the first ask, with a warning, since nothing will be saved. The provider
    // withdraws its store before it dies. Main thread only.
    static PrefsStore& of(core::Engine& engine);

    // Tests only: the connection, to simulate a full disk or a read-only file.
    sqlite3* connectionForTests() { return db_; }

private:
    PrefsStore(sqlite3* db, std::filesystem::path file);
    static std::unique_ptr<PrefsStore> adopt(sqlite3*& db, sqlite3_stmt*& select, sqlite3_stmt*& upsert,
                                             std::filesystem::path file, std::string readOnlyReason);
    static std::unique_ptr<PrefsStore> emptyReadOnly(std::string reason);

    enum class Read { Value, Absent, Failed };
    // Runs the select for key; on Value the statement stays on the row until reset.
    Read find(std::string_view key) const;
    bool write(std::string_view key, bool isText, std::string_view text, int number);
    // With the lock held: one upsert, SQLite's result (SQLITE_OK when stored).
    int upsert(std::string_view key, bool isText, std::string_view text, int number);
    bool canWrite(std::string_view what) const;
    void warnOnce(std::string_view key, const std::string& message) const;

    sqlite3* db_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    std::filesystem::path file_;
    std::string readOnlyReason_;
    bool fellBack_ = false;
    // The statements are shared, so each use holds the lock from bind to reset.
    mutable std::mutex mutex_;
    // Keys already reported as holding unreadable values, so a per-frame read does not flood.
    mutable std::set<std::string, std::less<>> warnedKeys_;
};

}  // namespace storage
