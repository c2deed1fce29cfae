/*
 * Holds named text values as one JSON object in memory and mirrors them to a file. open() fills
 * the object through readFile(), which turns an unusable file into an empty object. setString()
 * changes the object and calls write(), which hands the whole of it to writeAtomically().
 * getString() and setString() hold the mutex, and write() relies on its caller holding it. An
 * empty file_ marks settings in memory, for which write() succeeds without touching the disk.
 */
#include "platform/storage/Settings.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Utf8.h"
#include "platform/storage/DataFolder.h"

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <system_error>

namespace storage {
namespace fs = std::filesystem;

struct Settings::Values {
    // Starts as an object rather than JSON null, so an empty store is already of the kind
    // readFile() returns.
    nlohmann::json json = nlohmann::json::object();
};

namespace {

constexpr const char* kTag = "SETTINGS";

std::string quoted(const fs::path& p) { return "'" + p.string() + "'"; }

// Moves a damaged file aside under a name no other file has; says where in the log.
void moveAside(const fs::path& file, const std::string& why) {
    const std::string stem = DataFolder::asideStem(file);
    std::error_code ec;
    // The first try is the bare stem, then "-2", "-3" and so on up to "-1000".
    for (int n = 1; n <= 1000; ++n) {
        const fs::path target = file.parent_path() / (n == 1 ? stem : stem + "-" + std::to_string(n));
        // symlink_status does not follow links, so even a dangling link counts as a taken name;
        // the rename would otherwise replace it.
        if (fs::exists(fs::symlink_status(target, ec))) continue;
        fs::rename(file, target, ec);
        if (ec) break;
        core::Log::warning(kTag, "the settings file " + quoted(file) + " is damaged (" + why + "); it was moved to " +
                                     quoted(target) + " and the defaults are used");
        return;
    }
    // Reached in two ways: a failed rename leaves its error in ec, while running out of names
    // leaves ec clear and the message without a cause.
    core::Log::warning(kTag, "the settings file " + quoted(file) + " is damaged (" + why +
                                 ") and cannot be moved aside" + (ec ? ": " + ec.message() : std::string()) +
                                 "; the defaults are used");
}

// The file's object; empty when there is none, damaged or unreadable (each said in the log).
nlohmann::json readFile(const fs::path& file) {
    std::error_code ec;
    const fs::file_status status = fs::status(file, ec);
    if (!fs::exists(status)) return nlohmann::json::object();
    // Turned away before opening: a directory holds no text, and opening a pipe could wait for a
    // writer.
    if (!fs::is_regular_file(status)) {
        core::Log::warning(kTag, quoted(file) + " is not a file; the defaults are used and nothing is saved there");
        return nlohmann::json::object();
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        core::Log::warning(kTag,
                           "cannot read " + quoted(file) + ": " + std::strerror(errno) + "; the defaults are used");
        return nlohmann::json::object();
    }
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions off, bad text gives a discarded value instead of a throw. An empty file is
    // discarded too, so it is also moved aside.
    nlohmann::json json = nlohmann::json::parse(text.str(), nullptr, false);
    if (json.is_discarded()) {
        moveAside(file, "not JSON");
        return nlohmann::json::object();
    }
    // Text such as [1] parses well, but looking up a value by name needs an object; operator[]
    // with a string key throws on an array.
    if (!json.is_object()) {
        moveAside(file, "not a JSON object");
        return nlohmann::json::object();
    }
    return json;
}

// The whole text to a temporary file beside `file`, flushed to the disk, then renamed over it.
bool writeAtomically(const fs::path& file, const std::string& text, std::string& error) {
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    if (ec) {
        error = "cannot make the folder " + quoted(file.parent_path()) + ": " + ec.message();
        return false;
    }
    // Being in the same folder keeps the rename within one file system, and the process id keeps
    // two running games from sharing a temporary file.
    const fs::path temporary = file.string() + ".tmp-" + std::to_string(::getpid());
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot write " + quoted(temporary) + ": " + std::strerror(errno);
        return false;
    }
    std::size_t done = 0;
    bool ok = true;
    // One call may take only part of the text: if 6 of 10 bytes go out, the next call starts at
    // byte 6 with 4 left. An interrupted call is simply repeated.
    while (ok && done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += static_cast<std::size_t>(n);
    }
    // The flush comes before the rename so that the final name does not point at contents still
    // waiting to reach the disk. The error text is built before close and remove, which may change
    // errno.
    if (!ok || ::fsync(fd) != 0) {
        error = "cannot write " + quoted(temporary) + ": " + std::strerror(errno);
        ::close(fd);
        fs::remove(temporary, ec);
        return false;
    }
    ::close(fd);
    fs::rename(temporary, file, ec);
    if (ec) {
        error = "cannot replace " + quoted(file) + ": " + ec.message();
        fs::remove(temporary, ec);
        return false;
    }
    return true;
}

}  // namespace

Settings::Settings() : values_(std::make_unique<Values>()) {}

Settings::~Settings() = default;

fs::path Settings::folderFor(const fs::path& dataFolder, bool dataFolderOverridden) {
    if (dataFolderOverridden) return dataFolder;
#ifdef __EMSCRIPTEN__
    // A page keeps only its data folder (in IndexedDB) across visits: the settings live there.
    return dataFolder;
#endif
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // A relative path is skipped: with XDG_CONFIG_HOME=conf and HOME=/home/p the result is
    // /home/p/.config/kestrova.
    if (config && *config && fs::path(config).is_absolute()) return fs::path(config) / "kestrova";
    const char* home = std::getenv("HOME");
    return fs::path(home && *home ? home : "/") / ".config" / "kestrova";
}

std::unique_ptr<Settings> Settings::open(const fs::path& folder) {
    std::unique_ptr<Settings> s(new Settings());
    s->file_ = folder / kFileName;
    // No lock is needed yet, since no other thread can have this object before it is returned.
    s->values_->json = readFile(s->file_);
    return s;
}

std::unique_ptr<Settings> Settings::openInMemory() { return std::unique_ptr<Settings>(new Settings()); }

// Returns a copy made under the lock, so a later setString() on another thread cannot change the
// text the caller holds.
std::string Settings::getString(std::string_view key, std::string_view defaultValue) const {
    std::lock_guard lock(mutex_);
    const nlohmann::json& json = values_->json;
    const auto it = json.find(std::string(key));
    if (it == json.end() || !it->is_string()) return std::string(defaultValue);
    return it->get<std::string>();
}

bool Settings::setString(std::string_view key, std::string_view value) {
    // Checked before anything changes, because dump() throws on text that is not UTF-8.
    if (!core::Utf8::valid(key) || !core::Utf8::valid(value)) {
        core::Log::warning(kTag, "'" + core::Utf8::sanitized(key) + "' is not kept: settings hold only UTF-8 text");
        return false;
    }
    std::lock_guard lock(mutex_);
    // operator[] adds a null for a new key, which fails the string test below, so a new key goes
    // on to be written. A value of another kind is replaced the same way.
    nlohmann::json& slot = values_->json[std::string(key)];
    if (slot.is_string() && slot.get<std::string>() == value) return true;
    slot = std::string(value);
    return write();
}

bool Settings::write() {
    if (file_.empty()) return true;
    std::string error;
    // The whole object is written each time, so a later success also stores changes that earlier
    // failures left only in memory.
    if (writeAtomically(file_, values_->json.dump(2) + "\n", error)) return true;
    if (!warnedUnwritable_) {
        warnedUnwritable_ = true;
        core::Log::warning(kTag, error + "; settings changed in this run are not kept");
    }
    return false;
}

Settings* Settings::of(core::Engine& engine) { return engine.service<Settings>(); }

}  // namespace storage
