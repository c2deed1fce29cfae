#pragma once

#include <string>
#include <vector>

namespace dialogs {

// The player's own folders, read from the environment each time they are asked for. The named
// ones come from user-dirs.dirs in $XDG_CONFIG_HOME (default ~/.config), else the usual
// folder under home; each is empty when that folder does not exist or is home itself
// ("$HOME/" is how user-dirs.dirs says there is no such folder).
class UserFolders {
public:
    // $HOME, or "/" when it is not set.
    static std::string home();
    // XDG_MUSIC_DIR, else ~/Music.
    static std::string music();
    // XDG_DOWNLOAD_DIR, else ~/Downloads.
    static std::string downloads();
    // XDG_DESKTOP_DIR, else ~/Desktop.
    static std::string desktop();
    // Where a file dialog opens when it has nowhere better: the music folder, else downloads,
    // else home.
    static std::string startFolder();

    // The folders removable and extra drives are mounted under: /media/$USER, /run/media/$USER
    // and /mnt.
    static std::vector<std::string> driveRoots();
    struct Drive {
        std::string name;
        std::string path;
    };
    // The folders directly inside each root, in order (hidden ones left out).
    static std::vector<Drive> drives(const std::vector<std::string>& roots);
};

}  // namespace dialogs
