#pragma once

#include <string>

namespace dialogs {

// The player's own folders, read from the environment each time they are asked for.
class UserFolders {
public:
    // $HOME, or "/" when it is not set.
    static std::string home();
    // XDG_MUSIC_DIR from user-dirs.dirs in $XDG_CONFIG_HOME (default ~/.config), else
    // ~/Music; empty when that folder does not exist or is home itself.
    static std::string music();
};

}  // namespace dialogs
