// Paints every picture the game draws in code into PNG files, for assets/art:
//   kestrova_paint_art OUTPUT_FOLDER
// Files in the folder that the game no longer asks for are removed.
#include "platform/core/Log.h"
#include "platform/ui/Sprite.h"
#include "scenes/ArtCatalog.h"
#include "scenes/ArtShelf.h"

#include <stb_image_write.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    const fs::path out = argv[1];
    std::error_code ec;
    fs::create_directories(out, ec);
    if (!fs::is_directory(out)) {
        std::fprintf(stderr, "cannot make the folder %s\n", out.c_str());
        return 1;
    }
    core::Log::setStderrEnabled(false);
    // Nothing shipped: every picture is painted, so what is written is the painter's own.
    ArtShelf::setFolder({});
    ArtCatalog::askForEverything();

    std::set<std::string> written;
    for (const auto& [key, paint] : ArtShelf::asked()) {
        const auto sprite = paint();
        const fs::path file = out / (key + ".png");
        if (!sprite || !sprite->readable() ||
            !stbi_write_png(file.c_str(), sprite->width(), sprite->height(), 4, sprite->pixels().data(),
                            sprite->width() * 4)) {
            std::fprintf(stderr, "cannot write %s\n", file.c_str());
            return 1;
        }
        written.insert(file.filename().string());
    }
    for (const auto& entry : fs::directory_iterator(out))
        if (entry.path().extension() == ".png" && !written.count(entry.path().filename().string()))
            fs::remove(entry.path());
    std::printf("%zu pictures in %s\n", written.size(), out.c_str());
    return 0;
}
