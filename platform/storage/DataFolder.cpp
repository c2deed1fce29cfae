#include "platform/storage/DataFolder.h"

#include "platform/core/Engine.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <string_view>
#include <system_error>
#include <vector>

namespace storage {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kFolderName = "kestrova";

std::string_view env(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string_view(value) : std::string_view();
}

fs::path homeFolder() {
    if (const std::string_view home = env("HOME"); !home.empty()) return fs::path(home);
    // HOME can be missing under some service managers; the account database still knows.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
        *found->pw_dir)
        return fs::path(found->pw_dir);
    // Last resort: somewhere that at least survives a restart, unlike the temp folder.
    std::error_code ec;
    return fs::current_path(ec);
}

std::string inQuotes(const fs::path& p) { return "\"" + p.string() + "\""; }

// Path elements without the empty one a trailing separator leaves.
std::vector<fs::path> elements(const fs::path& p) {
    std::vector<fs::path> parts;
    for (const fs::path& part : p)
        if (!part.empty()) parts.push_back(part);
    return parts;
}

// For "cannot create a/file/b": names the ancestor that is in the way.
std::string blockingAncestor(const fs::path& folder) {
    std::error_code ec;
    for (fs::path p = folder.parent_path(); !p.empty() && p != p.parent_path(); p = p.parent_path()) {
        const fs::file_status st = fs::status(p, ec);
        if (fs::exists(st)) return fs::is_directory(st) ? std::string() : p.string();
    }
    return {};
}

}  // namespace

fs::path DataFolder::resolve(const std::optional<fs::path>& override) {
    if (override && !override->empty()) return *override;
    if (const std::string_view dir = env("KESTROVA_DATA_DIR"); !dir.empty()) return fs::path(dir);
    // A relative XDG_DATA_HOME is invalid by the XDG rules and must be ignored.
    if (const std::string_view xdg = env("XDG_DATA_HOME"); !xdg.empty() && fs::path(xdg).is_absolute())
        return fs::path(xdg) / kFolderName;
    return homeFolder() / ".local" / "share" / kFolderName;
}

fs::path DataFolder::absolute(const fs::path& folder) {
    if (folder.empty() || folder.is_absolute()) return folder;
    // Lexical only: symlinks stay as the player wrote them. When the working folder has gone
    // the path stays relative, and opening it fails with a clear message.
    std::error_code ec;
    const fs::path whole = fs::absolute(folder, ec).lexically_normal();
    if (ec) return folder;
    // "data/" names the same folder as "data"; log lines and stored paths read better without.
    return whole.has_filename() || !whole.has_relative_path() ? whole : whole.parent_path();
}

bool DataFolder::ensure(const fs::path& folder, std::string* error) {
    const auto fail = [error](std::string reason) {
        if (error) *error = std::move(reason);
        return false;
    };
    if (folder.empty()) return fail("no data folder was given");

    std::error_code ec;
    const fs::file_status st = fs::status(folder, ec);
    if (fs::is_directory(st)) return true;
    if (fs::exists(st)) return fail(inQuotes(folder) + " exists but is not a folder");
    if (ec && st.type() != fs::file_type::not_found)
        return fail("cannot check " + inQuotes(folder) + ": " + ec.message());

    fs::create_directories(folder, ec);
    if (ec) {
        if (ec == std::errc::not_a_directory || ec == std::errc::file_exists) {
            if (const std::string blocker = blockingAncestor(folder); !blocker.empty())
                return fail("cannot create " + inQuotes(folder) + ": " + inQuotes(blocker) +
                            " is a file, not a folder");
        }
        return fail("cannot create " + inQuotes(folder) + ": " + ec.message());
    }
    if (!fs::is_directory(folder, ec)) return fail("cannot create " + inQuotes(folder));
    return true;
}

std::string DataFolder::unwritableReason(int osError) {
    switch (osError) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return "The disk is full: changes cannot be saved.";
    case EROFS:
    case EACCES:
    case EPERM: return "The data folder is read-only: changes cannot be saved.";
    default: return "The data folder cannot be written to: changes cannot be saved.";
    }
}

bool DataFolder::contains(const fs::path& folder, const fs::path& candidate) {
    if (folder.empty() || candidate.empty()) return false;
    std::error_code ec;
    const fs::path base = fs::weakly_canonical(folder, ec);
    if (ec) return false;
    // operator/ keeps an absolute candidate as it is.
    const fs::path target = fs::weakly_canonical(folder / candidate, ec);
    if (ec) return false;

    const std::vector<fs::path> baseParts = elements(base);
    const std::vector<fs::path> targetParts = elements(target);
    if (targetParts.size() <= baseParts.size()) return false;
    for (size_t i = 0; i < baseParts.size(); ++i)
        if (baseParts[i] != targetParts[i]) return false;

    // weakly_canonical follows every symlink that leads somewhere; one left in the path is
    // dangling, and creating a file through it would write outside.
    fs::path p = target;
    for (size_t n = targetParts.size(); n > baseParts.size(); --n, p = p.parent_path()) {
        if (p.filename().empty()) p = p.parent_path();
        const fs::file_status st = fs::symlink_status(p, ec);
        if (fs::is_symlink(st) || st.type() == fs::file_type::none) return false;
    }
    return true;
}

std::string DataFolder::asideStem(const fs::path& file) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return file.filename().string() + ".corrupt-" + text;
}

DataFolder::DataFolder(const fs::path& folder) : path_(absolute(folder)) {}

const fs::path& DataFolder::of(core::Engine& engine) {
    if (const DataFolder* provided = engine.service<DataFolder>()) return provided->path_;
    static const fs::path none;
    return none;
}

}  // namespace storage
