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
    return !path.empty() && fs::is_directory(path, ec);
}

// The value of `key` in user-dirs.dirs, with $HOME expanded; empty when it is not there.
std::string userDir(const std::string& home, const std::string& key) {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const fs::path base = config && *config ? fs::path(config) : fs::path(home) / ".config";
    std::ifstream in(base / "user-dirs.dirs");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(key + "=", 0) != 0) continue;
        std::string value = line.substr(key.size() + 1);
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        if (value.rfind("$HOME", 0) == 0) value = home + value.substr(5);
        return value;
    }
    return {};
}

}  // namespace

std::string UserFolders::home() {
    const char* h = std::getenv("HOME");
    return h && *h ? FileListing::normalise(h) : std::string("/");
}

std::string UserFolders::music() {
    const std::string h = home();
    std::string music = userDir(h, "XDG_MUSIC_DIR");
    if (!isFolder(music)) music = (fs::path(h) / "Music").string();
    if (!isFolder(music)) return {};
    music = FileListing::normalise(music);
    // "$HOME/" is how user-dirs.dirs says there is no such folder.
    return music == h ? std::string() : music;
}

}  // namespace dialogs
