#pragma once

#include <filesystem>
#include <string_view>

namespace core {

// Where the game's shipped files (fonts, icons, level data, service settings) are found:
// $KESTROVA_ASSETS when set, else the assets folder of the source tree the program was built
// from, else "assets" beside the executable.
class AssetPaths {
public:
    static std::filesystem::path root();
    // root() / relative; the path may not exist.
    static std::filesystem::path resolve(std::string_view relative);
    static void setRootForTests(const std::filesystem::path& root);
};

}  // namespace core
