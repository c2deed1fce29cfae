/*
 * Finds folders from environment variables, user-dirs.dirs and the disk, caching nothing, so a
 * change shows on the next call. The named folders share one path: the configured entry if it is a
 * real folder, else the fallback under home, then a check against home itself. Callers must expect
 * an empty string from them, and startFolder() moves on to its next choice when it gets one.
 */
#include "platform/dialogs/UserFolders.h"

#include "platform/dialogs/FileListing.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace dialogs {
namespace fs = std::filesystem;
namespace {

bool isFolder(const std::string& path) {
    std::error_code ec;
    // With an error_code, is_directory does not throw: a missing or unreadable path counts as no
    // folder.
    return !path.empty() && fs::is_directory(path, ec);
}

// The value of `key` in user-dirs.dirs, with $HOME expanded; empty when it is not there.
std::string userDir(const std::string& home, const std::string& key) {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const fs::path base = config && *config ? fs::path(config) : fs::path(home) / ".config";
    std::ifstream in(base / "user-dirs.dirs");
    std::string line;
    // If the file cannot be opened, the loop never runs and the result is empty.
    while (std::getline(in, line)) {
        // The key must start the line and be followed at once by "=", so commented lines do not
        // match. The first match wins.
        if (line.rfind(key + "=", 0) != 0) continue;
        std::string value = line.substr(key.size() + 1);
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        // With home "/home/me", "$HOME/Music" becomes "/home/me/Music".
        if (value.rfind("$HOME", 0) == 0) value = home + value.substr(5);
        return value;
    }
    return {};
}

std::string named(const std::string& key, const char* fallback) {
    const std::string h = UserFolders::home();
    std::string folder = userDir(h, key);
    if (!isFolder(folder)) folder = (fs::path(h) / fallback).string();
    if (!isFolder(folder)) return {};
    // home() is normalised too, so the comparison below sees both paths in the same form.
    folder = FileListing::normalise(folder);
    return folder == h ? std::string() : folder;
}

std::string userName() {
    for (const char* name : {"USER", "LOGNAME"})
        if (const char* v = std::getenv(name); v && *v) return v;
    return {};
}

}  // namespace

std::string UserFolders::home() {
    const char* h = std::getenv("HOME");
    return h && *h ? FileListing::normalise(h) : std::string("/");
}

std::string UserFolders::music() { return named("XDG_MUSIC_DIR", "Music"); }

std::string UserFolders::downloads() { return named("XDG_DOWNLOAD_DIR", "Downloads"); }

std::string UserFolders::desktop() { return named("XDG_DESKTOP_DIR", "Desktop"); }

std::string UserFolders::startFolder() {
    if (std::string m = music(); !m.empty()) return m;
    if (std::string d = downloads(); !d.empty()) return d;
    return home();
}

std::vector<std::string> UserFolders::driveRoots() {
    const std::string user = userName();
    std::vector<std::string> roots;
    // Without a user name the per-user roots cannot be formed, and only /mnt is left.
    if (!user.empty()) roots = {"/media/" + user, "/run/media/" + user};
    roots.push_back("/mnt");
    return roots;
}

std::vector<UserFolders::Drive> UserFolders::drives(const std::vector<std::string>& roots) {
    std::vector<Drive> out;
    for (const std::string& root : roots) {
        if (!isFolder(root)) continue;
        for (const FileListing::Entry& e : FileListing::read(root))
            if (e.isDirectory) out.push_back(Drive{e.name, FileListing::normalise(e.path)});
    }
    return out;
}

}  // namespace dialogs
