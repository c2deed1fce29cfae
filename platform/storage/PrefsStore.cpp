#include "platform/storage/PrefsStore.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/storage/DataFolder.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <ctime>
#include <iterator>
#include <optional>
#include <system_error>
#include <utility>

namespace storage {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kTag = "STORAGE";
constexpr int kBusyTimeoutMs = 2000;
constexpr const char* kSelectSql = "SELECT value FROM prefs WHERE key = ?1";
constexpr const char* kUpsertSql =
    "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
    "ON CONFLICT(key) DO UPDATE SET value = excluded.value";

std::string inQuotes(const fs::path& p) { return "\"" + p.string() + "\""; }
std::string inQuotes(std::string_view s) { return "\"" + std::string(s) + "\""; }

bool isDamage(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// An empty string_view may carry a null pointer, which SQLite would store as NULL, not ''.
int bindText(sqlite3_stmt* stmt, int index, std::string_view text) {
    return sqlite3_bind_text64(stmt, index, text.data() ? text.data() : "", text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

// Returns a shared statement to its unused state, which also ends its read transaction so that
// checkpoints are not held back.
class [[nodiscard]] ResetOnExit {
public:
    explicit ResetOnExit(sqlite3_stmt* stmt) : stmt_(stmt) {}
    ~ResetOnExit() {
        if (!stmt_) return;
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    ResetOnExit(const ResetOnExit&) = delete;
    ResetOnExit& operator=(const ResetOnExit&) = delete;

private:
    sqlite3_stmt* stmt_;
};

enum class Status { Ok, Damaged, Failed };

struct Connection {
    Status status = Status::Failed;
    std::string reason;
    // What failed: SQLite's result and the OS's error number behind it, when there was one.
    int rc = SQLITE_OK;
    int osError = 0;
    sqlite3* db = nullptr;
    sqlite3_stmt* select = nullptr;
    sqlite3_stmt* upsert = nullptr;
};

// ReadOnly never writes to the file or beside it, but still needs the WAL's index (-shm) to
// exist or be creatable; Immutable also reads a file whose folder allows neither, but ignores
// a WAL, so it is used only when there is none to miss.
enum class Access { ReadWrite, ReadOnly, Immutable };

// Runs sql to completion; the first column of the first row goes to firstValue.
int run(sqlite3* db, const char* sql, std::string* firstValue = nullptr) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    bool first = true;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        if (first && firstValue) {
            const unsigned char* text = sqlite3_column_text(stmt, 0);
            *firstValue = text ? reinterpret_cast<const char*>(text) : "";
        }
        first = false;
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

bool equalsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && sqlite3_strnicmp(a.data(), b.data(), static_cast<int>(a.size())) == 0;
}

// The table must be exactly what this code creates. A declared type on value would make SQLite
// convert "5" to 5 on the way in, breaking the rule that strings and integers stay apart.
// Returns SQLite's result of reading the layout; *expected tells whether it matched.
int checkShape(sqlite3* db, bool* expected) {
    *expected = false;
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA main.table_info(prefs)", -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    int columns = 0;
    bool ok = true;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const auto text = [stmt](int col) {
            const unsigned char* t = sqlite3_column_text(stmt, col);
            return std::string_view(t ? reinterpret_cast<const char*>(t) : "");
        };
        const std::string_view name = text(1);
        const std::string_view type = text(2);
        const int pk = sqlite3_column_int(stmt, 5);
        if (columns == 0) ok = ok && name == "key" && equalsNoCase(type, "TEXT") && pk == 1;
        if (columns == 1) ok = ok && name == "value" && type.empty() && pk == 0;
        ++columns;
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) return rc;
    *expected = ok && columns == 2;
    return SQLITE_OK;
}

void closeConnection(Connection& c, bool damaged) {
    sqlite3_finalize(c.select);
    sqlite3_finalize(c.upsert);
    c.select = c.upsert = nullptr;
    // Closing checkpoints the WAL into the main file; a damaged file is kept as it was found.
    if (damaged && c.db) sqlite3_db_config(c.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_close_v2(c.db);
    c.db = nullptr;
}

// SQLite's message, plus the OS's reason when a file operation failed ("Is a directory").
std::string describe(sqlite3* db, int rc) {
    std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    const int primary = rc & 0xff;
    const int osError = db ? sqlite3_system_errno(db) : 0;
    if (osError != 0 && (primary == SQLITE_CANTOPEN || primary == SQLITE_IOERR))
        text += " (" + std::generic_category().message(osError) + ")";
    return text;
}

Connection fail(Connection& c, int rc, std::string what) {
    c.status = isDamage(rc) ? Status::Damaged : Status::Failed;
    c.rc = rc;
    c.osError = c.db ? sqlite3_system_errno(c.db) : 0;
    c.reason = std::move(what) + ": " + describe(c.db, rc);
    closeConnection(c, c.status == Status::Damaged);
    return std::move(c);
}

// A file name as a URI, so that query parameters can follow: every byte but the unreserved
// ones and "/" is escaped.
std::string fileUri(const fs::path& file, std::string_view query) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string uri = "file:";
    for (const char ch : file.string()) {
        const auto c = static_cast<unsigned char>(ch);
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' || c == '-' ||
            c == '.' || c == '_' || c == '~') {
            uri += ch;
        } else {
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 0xf];
        }
    }
    uri += '?';
    uri += query;
    return uri;
}

Connection connect(const fs::path& file, Access access = Access::ReadWrite) {
    const bool inMemory = file.empty();
    const bool readOnly = access != Access::ReadWrite;
    Connection c;
    const std::string name = inMemory   ? std::string(":memory:")
                             : readOnly ? fileUri(file, access == Access::Immutable ? "immutable=1" : "mode=ro")
                                        : file.string();
    const int flags = readOnly ? SQLITE_OPEN_READONLY | SQLITE_OPEN_URI : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    int rc = sqlite3_open_v2(name.c_str(), &c.db, flags, nullptr);
    if (rc != SQLITE_OK) return fail(c, rc, "cannot open");
    sqlite3_extended_result_codes(c.db, 1);
    sqlite3_busy_timeout(c.db, kBusyTimeoutMs);
    // The file comes from the player's disk and may have been edited: functions with side
    // effects must not run from its schema (triggers, views).
    sqlite3_db_config(c.db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);

    if (!inMemory) {
        // Checked before anything writes, so that a damaged file is moved aside unchanged.
        std::string check;
        if ((rc = run(c.db, "PRAGMA quick_check", &check)) != SQLITE_OK) return fail(c, rc, "cannot read it");
        if (check != "ok") {
            c.status = Status::Damaged;
            // The report can run to many lines; the first few say enough for a log line.
            std::replace(check.begin(), check.end(), '\n', ' ');
            if (check.size() > 200) check = check.substr(0, 200) + "...";
            c.reason = "integrity check: " + check;
            closeConnection(c, true);
            return c;
        }
    }

    // The layout is checked before anything writes too: a foreign file is moved aside as found.
    std::string existing;
    if ((rc = run(c.db,
                  "SELECT count(*) FROM sqlite_master WHERE name = 'prefs' COLLATE NOCASE "
                  "AND type IN ('table', 'view', 'index')",
                  &existing)) != SQLITE_OK)
        return fail(c, rc, "cannot read the schema");
    if (existing != "0") {
        bool expected = false;
        if ((rc = checkShape(c.db, &expected)) != SQLITE_OK) return fail(c, rc, "cannot read the prefs table layout");
        if (!expected) {
            c.status = Status::Damaged;
            c.reason = "the prefs table has an unexpected layout";
            closeConnection(c, true);
            return c;
        }
    }

    if (readOnly) {
        // A file without the table simply holds no values yet.
        if (existing != "0" &&
            (rc = sqlite3_prepare_v3(c.db, kSelectSql, -1, SQLITE_PREPARE_PERSISTENT, &c.select, nullptr)) != SQLITE_OK)
            return fail(c, rc, "cannot prepare statements");
        c.status = Status::Ok;
        return c;
    }
    // SQLite quietly opens a file it may not write for reading only; every set would then fail.
    if (!inMemory && sqlite3_db_readonly(c.db, "main") == 1) {
        c.rc = SQLITE_READONLY;
        c.reason = "it can only be opened for reading";
        closeConnection(c, false);
        return c;
    }

    if (!inMemory) {
        std::string mode;
        if ((rc = run(c.db, "PRAGMA journal_mode=WAL", &mode)) != SQLITE_OK)
            return fail(c, rc, "cannot set the journal mode");
        if (mode != "wal")
            core::Log::warning(
                kTag, "prefs file " + inQuotes(file) + " runs in journal mode \"" + mode + "\" instead of WAL");
        // NORMAL: in WAL mode a commit reaches the WAL through write() before the set returns,
        // so it survives the game crashing or being killed, and the file never corrupts. Only a
        // power cut or OS crash can drop the last few commits. FULL would add an fsync to every
        // set (milliseconds on ordinary disks) to guard settings against that alone.
        if ((rc = run(c.db, "PRAGMA synchronous=NORMAL")) != SQLITE_OK) return fail(c, rc, "cannot set the sync mode");
    }
    if (existing == "0" &&
        (rc = run(c.db, "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, value)")) != SQLITE_OK)
        return fail(c, rc, "cannot create the prefs table");

    if ((rc = sqlite3_prepare_v3(c.db, kSelectSql, -1, SQLITE_PREPARE_PERSISTENT, &c.select, nullptr)) != SQLITE_OK ||
        (rc = sqlite3_prepare_v3(c.db, kUpsertSql, -1, SQLITE_PREPARE_PERSISTENT, &c.upsert, nullptr)) != SQLITE_OK)
        return fail(c, rc, "cannot prepare statements");
    c.status = Status::Ok;
    return c;
}

std::string unsupportedType(std::string_view key, int type) {
    return "prefs key " + inQuotes(key) + " holds a " + (type == SQLITE_FLOAT ? "real number" : "blob") +
           ", which no preference uses; reading the default";
}

bool existsAny(const fs::path& p) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
}

fs::path withSuffix(const fs::path& p, const char* suffix) { return fs::path(p.string() + suffix); }

// The files SQLite keeps beside a database. Each moves with it under the same new stem so that
// the moved copy can still be opened as a whole, and so that none is replayed into a new file.
constexpr const char* kSidecars[] = {"-wal", "-shm", "-journal"};
using SidecarsFound = std::array<bool, std::size(kSidecars)>;

SidecarsFound sidecarsOf(const fs::path& file) {
    SidecarsFound found{};
    for (size_t i = 0; i < found.size(); ++i) found[i] = existsAny(withSuffix(file, kSidecars[i]));
    return found;
}

// before: the sidecars that were there before this run touched the file. Any others were made by
// SQLite while it found the damage; they hold nothing of the player's and are removed.
std::optional<fs::path> moveAside(const fs::path& file, const SidecarsFound& before, std::string* error) {
    const std::string stem = DataFolder::asideStem(file);
    fs::path target;
    for (int n = 1;; ++n) {
        if (n > 1000) {
            *error = "no free name for the damaged file";
            return std::nullopt;
        }
        target = file.parent_path() / (n == 1 ? stem : stem + "-" + std::to_string(n));
        bool taken = existsAny(target);
        for (const char* suffix : kSidecars) taken = taken || existsAny(withSuffix(target, suffix));
        if (!taken) break;
    }
    std::error_code ec;
    fs::rename(file, target, ec);
    if (ec) {
        *error = "cannot rename it to " + inQuotes(target) + ": " + ec.message();
        return std::nullopt;
    }
    for (size_t i = 0; i < before.size(); ++i) {
        const fs::path from = withSuffix(file, kSidecars[i]);
        if (!existsAny(from)) continue;
        if (!before[i]) {
            fs::remove(from, ec);
            continue;
        }
        fs::rename(from, withSuffix(target, kSidecars[i]), ec);
        if (ec) {
            *error = "moved it to " + inQuotes(target) + " but cannot move " + inQuotes(from) + ": " + ec.message();
            return std::nullopt;
        }
    }
    return target;
}

bool hasWalContent(const fs::path& file) {
    std::error_code ec;
    const auto size = fs::file_size(withSuffix(file, "-wal"), ec);
    return !ec && size > 0;
}

// The stored values without writing anything: through the WAL when its index can be used,
// else from the main file alone. That misses what the WAL holds since the last checkpoint; the
// WAL stays for a later run that can write. A main file read without its WAL may be halfway
// through a checkpoint, so damage seen that way is not damage: the file is never moved aside
// for it.
Connection connectForReading(const fs::path& file) {
    Connection c = connect(file, Access::ReadOnly);
    if (c.status != Status::Failed || !existsAny(file)) return c;
    const bool walLeft = hasWalContent(file);
    Connection whole = connect(file, Access::Immutable);
    if (whole.status == Status::Ok && walLeft)
        whole.reason = "the changes in " + inQuotes(withSuffix(file, "-wal")) + " cannot be read now";
    if (whole.status == Status::Ok || (whole.status == Status::Damaged && !walLeft)) return whole;
    closeConnection(whole, true);
    return c;
}

// Why nothing can be created in folder, or nullopt when something can.
std::optional<std::string> readOnlyFolder(const fs::path& folder) {
    const int error = faccessat(AT_FDCWD, folder.c_str(), W_OK, AT_EACCESS) == 0 ? 0 : errno;
    if (error == EACCES || error == EPERM || error == EROFS) return DataFolder::unwritableReason(error);
    return std::nullopt;
}

// When a connection failed because nothing may be written there (permissions, a read-only
// disk, no room), why, in a sentence a player can read; nullopt for any other failure.
std::optional<std::string> cannotWrite(const Connection& c, const fs::path& folder) {
    const int primary = c.rc & 0xff;
    const bool fileError = primary == SQLITE_CANTOPEN || primary == SQLITE_IOERR;
    const bool full =
        primary == SQLITE_FULL || (fileError && (c.osError == ENOSPC || c.osError == EDQUOT || c.osError == EFBIG));
    const bool denied = primary == SQLITE_READONLY || primary == SQLITE_PERM ||
                        (fileError && (c.osError == EACCES || c.osError == EPERM || c.osError == EROFS));
    if (full) return DataFolder::unwritableReason(ENOSPC);
    // A missing file that cannot be created leaves only "not found" behind; the folder says why.
    if (std::optional<std::string> folderReason = readOnlyFolder(folder)) return folderReason;
    if (denied) return std::string("The saved progress file is read-only: changes cannot be saved.");
    return std::nullopt;
}

// What an engine nobody provided a store to keeps: one in memory, made on the first ask.
struct UnsavedPrefs {
    UnsavedPrefs() {
        core::Log::warning(kTag, "no preferences store was set; using one in memory, so nothing will be saved");
        store = PrefsStore::openInMemory();
    }
    std::unique_ptr<PrefsStore> store;
};

}  // namespace

// Keeps the connection's statements; the connection is left empty.
std::unique_ptr<PrefsStore> PrefsStore::adopt(sqlite3*& db, sqlite3_stmt*& select, sqlite3_stmt*& upsert, fs::path file,
                                              std::string readOnlyReason) {
    std::unique_ptr<PrefsStore> store(new PrefsStore(db, std::move(file)));
    store->select_ = select;
    store->upsert_ = readOnlyReason.empty() ? upsert : nullptr;
    if (!readOnlyReason.empty()) sqlite3_finalize(upsert);
    store->readOnlyReason_ = std::move(readOnlyReason);
    db = nullptr;
    select = upsert = nullptr;
    return store;
}

PrefsStore::PrefsStore(sqlite3* db, fs::path file) : db_(db), file_(std::move(file)) {}

PrefsStore::~PrefsStore() {
    sqlite3_finalize(select_);
    sqlite3_finalize(upsert_);
    sqlite3_close_v2(db_);
}

std::unique_ptr<PrefsStore> PrefsStore::openInMemory() {
    Connection c = connect({});
    if (c.status != Status::Ok) core::Log::error(kTag, "cannot create in-memory preferences: " + c.reason);
    return adopt(c.db, c.select, c.upsert, {}, {});
}

std::unique_ptr<PrefsStore> PrefsStore::emptyReadOnly(std::string reason) {
    // No table: every read gives its default, every set is refused.
    Connection c = connect({});
    return adopt(c.db, c.select, c.upsert, {}, std::move(reason));
}

std::unique_ptr<PrefsStore> PrefsStore::openReadOnly(const fs::path& folder, std::string reason) {
    const fs::path file = folder / kFileName;
    if (!existsAny(file)) {
        core::Log::error(kTag, "no preferences can be saved in " + inQuotes(folder) + ": " + reason);
        return emptyReadOnly(std::move(reason));
    }
    Connection c = connectForReading(file);
    if (c.status != Status::Ok) {
        // A damaged file stays where it is: nothing may be changed in this folder.
        closeConnection(c, c.status == Status::Damaged);
        core::Log::error(kTag, "cannot read prefs file " + inQuotes(file) + " (" + c.reason +
                                   "); starting from defaults: " + reason);
        return emptyReadOnly(std::move(reason));
    }
    core::Log::error(kTag, "prefs file " + inQuotes(file) + " is open for reading only" +
                               (c.reason.empty() ? "" : " (" + c.reason + ")") + ": " + reason);
    return adopt(c.db, c.select, c.upsert, file, std::move(reason));
}

std::unique_ptr<PrefsStore> PrefsStore::open(const fs::path& folder) {
    const std::string notSaved = "; preferences will not be saved this session";
    const auto fallBack = [] {
        std::unique_ptr<PrefsStore> store = openInMemory();
        store->fellBack_ = true;
        return store;
    };
    std::string reason;
    if (!DataFolder::ensure(folder, &reason)) {
        core::Log::error(kTag, "cannot use the data folder " + inQuotes(folder) + ": " + reason + notSaved);
        return fallBack();
    }

    const fs::path file = folder / kFileName;
    const SidecarsFound before = sidecarsOf(file);
    Connection c = connect(file);
    // Set when nothing can be written here: the stored values are still read.
    std::optional<std::string> readOnlyReason = c.status == Status::Failed ? cannotWrite(c, folder) : std::nullopt;
    if (readOnlyReason) {
        const std::string writeError = c.reason;
        c = connectForReading(file);
        if (c.status == Status::Ok) {
            core::Log::error(kTag, "prefs file " + inQuotes(file) + " cannot be written (" + writeError +
                                       "); reading it as it is" + (c.reason.empty() ? "" : " (" + c.reason + ")") +
                                       ": " + *readOnlyReason);
            return adopt(c.db, c.select, c.upsert, file, std::move(*readOnlyReason));
        }
        if (c.status == Status::Failed) {
            core::Log::error(kTag, "prefs file " + inQuotes(file) + " cannot be written (" + writeError +
                                       ") nor read (" + c.reason + "); starting from defaults: " + *readOnlyReason);
            return emptyReadOnly(std::move(*readOnlyReason));
        }
    }
    if (c.status == Status::Damaged) {
        std::string moveError;
        const std::optional<fs::path> aside = moveAside(file, before, &moveError);
        if (!aside) {
            const std::string what = "prefs file " + inQuotes(file) + " is damaged (" + c.reason +
                                     ") and could not be moved aside: " + moveError;
            if (!readOnlyReason) readOnlyReason = readOnlyFolder(folder);
            if (readOnlyReason) {
                core::Log::error(kTag, what + "; starting from defaults: " + *readOnlyReason);
                return emptyReadOnly(std::move(*readOnlyReason));
            }
            core::Log::error(kTag, what + notSaved);
            return fallBack();
        }
        core::Log::error(kTag, "prefs file " + inQuotes(file) + " is damaged (" + c.reason + "); moved it to " +
                                   inQuotes(*aside) + " and started new preferences");
        c = connect(file);
    }
    if (c.status != Status::Ok) {
        core::Log::error(kTag, "cannot open prefs file " + inQuotes(file) + ": " + c.reason + notSaved);
        return fallBack();
    }
    return adopt(c.db, c.select, c.upsert, file, {});
}

PrefsStore::Read PrefsStore::find(std::string_view key) const {
    if (!select_) return Read::Failed;
    int rc = bindText(select_, 1, key);
    if (rc == SQLITE_OK) rc = sqlite3_step(select_);
    if (rc == SQLITE_ROW) return Read::Value;
    if (rc == SQLITE_DONE) return Read::Absent;
    core::Log::error(kTag, "cannot read key " + inQuotes(key) + ": " + sqlite3_errmsg(db_));
    return Read::Failed;
}

void PrefsStore::warnOnce(std::string_view key, const std::string& message) const {
    if (warnedKeys_.find(key) != warnedKeys_.end()) return;
    warnedKeys_.emplace(key);
    core::Log::warning(kTag, message);
}

int PrefsStore::getInt(std::string_view key, int defaultValue) const {
    std::lock_guard lock(mutex_);
    const ResetOnExit reset(select_);
    if (find(key) != Read::Value) return defaultValue;
    switch (sqlite3_column_type(select_, 0)) {
    case SQLITE_INTEGER: {
        const sqlite3_int64 value = sqlite3_column_int64(select_, 0);
        if (value >= INT_MIN && value <= INT_MAX) return static_cast<int>(value);
        warnOnce(key, "prefs key " + inQuotes(key) + " holds " + std::to_string(value) +
                          ", outside the 32-bit range; reading the default " + std::to_string(defaultValue));
        return defaultValue;
    }
    case SQLITE_FLOAT:
    case SQLITE_BLOB: warnOnce(key, unsupportedType(key, sqlite3_column_type(select_, 0))); return defaultValue;
    default:  // text belongs to string reads; NULL counts as absent
        return defaultValue;
    }
}

std::string PrefsStore::getString(std::string_view key, std::string_view defaultValue) const {
    std::lock_guard lock(mutex_);
    const ResetOnExit reset(select_);
    if (find(key) != Read::Value) return std::string(defaultValue);
    switch (sqlite3_column_type(select_, 0)) {
    case SQLITE_TEXT: {
        // Text first, then its length: the length counts embedded NUL bytes.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select_, 0));
        const int size = sqlite3_column_bytes(select_, 0);
        return text ? std::string(text, static_cast<size_t>(size)) : std::string();
    }
    case SQLITE_FLOAT:
    case SQLITE_BLOB:
        warnOnce(key, unsupportedType(key, sqlite3_column_type(select_, 0)));
        return std::string(defaultValue);
    default:  // integers belong to integer reads; NULL counts as absent
        return std::string(defaultValue);
    }
}

int PrefsStore::upsert(std::string_view key, bool isText, std::string_view text, int number) {
    const ResetOnExit reset(upsert_);
    int rc = bindText(upsert_, 1, key);
    if (rc == SQLITE_OK) rc = isText ? bindText(upsert_, 2, text) : sqlite3_bind_int(upsert_, 2, number);
    if (rc == SQLITE_OK) rc = sqlite3_step(upsert_);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

bool PrefsStore::canWrite(std::string_view what) const {
    // A read-only store said so once when it opened; each refused set would only repeat it.
    if (!writable()) return false;
    if (upsert_) return true;
    core::Log::error(kTag, "cannot save " + std::string(what) + ": the preferences store is not open");
    return false;
}

bool PrefsStore::write(std::string_view key, bool isText, std::string_view text, int number) {
    std::lock_guard lock(mutex_);
    if (!canWrite("key " + inQuotes(key))) return false;
    const int rc = upsert(key, isText, text, number);
    if (rc == SQLITE_OK) return true;
    // An autocommit statement that fails is rolled back whole, so the old value stays.
    core::Log::error(kTag, "cannot save key " + inQuotes(key) + ": " + describe(db_, rc) +
                               (file_.empty() ? std::string() : " (" + inQuotes(file_) + ")"));
    return false;
}

bool PrefsStore::setInt(std::string_view key, int value) { return write(key, false, {}, value); }

bool PrefsStore::setString(std::string_view key, std::string_view value) { return write(key, true, value, 0); }

bool PrefsStore::setInts(std::initializer_list<std::pair<std::string_view, int>> values) {
    std::string keys;
    for (const auto& [key, value] : values) keys += (keys.empty() ? "" : ", ") + inQuotes(key);
    std::lock_guard lock(mutex_);
    if (!canWrite("keys " + keys)) return false;
    // IMMEDIATE takes the write lock up front, so a busy file fails here and not halfway.
    int rc = run(db_, "BEGIN IMMEDIATE");
    for (auto it = values.begin(); rc == SQLITE_OK && it != values.end(); ++it)
        rc = upsert(it->first, false, {}, it->second);
    if (rc == SQLITE_OK) rc = run(db_, "COMMIT");
    if (rc == SQLITE_OK) return true;
    const std::string why = describe(db_, rc);
    // SQLite may have rolled back by itself (a full disk does); a failed COMMIT leaves it open.
    if (!sqlite3_get_autocommit(db_)) run(db_, "ROLLBACK");
    core::Log::error(kTag, "cannot save keys " + keys + " together: " + why + "; all keep their old values" +
                               (file_.empty() ? std::string() : " (" + inQuotes(file_) + ")"));
    return false;
}

const fs::path& PrefsStore::file() const { return file_; }

bool PrefsStore::persistent() const { return !file_.empty(); }

bool PrefsStore::writable() const { return readOnlyReason_.empty(); }

const std::string& PrefsStore::readOnlyReason() const { return readOnlyReason_; }

PrefsStore& PrefsStore::of(core::Engine& engine) {
    if (PrefsStore* provided = engine.service<PrefsStore>()) return *provided;
    return *engine.fallback<UnsavedPrefs>().store;
}

}  // namespace storage
