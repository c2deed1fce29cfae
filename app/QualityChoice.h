#pragma once

#include "platform/render/RenderQuality.h"

#include <optional>
#include <string_view>

namespace storage {
class Settings;
}

// Which picture quality a run draws at: the one asked for on the command line, else the
// player's choice kept in the settings file, else what suits the renderer.
class QualityChoice {
public:
    using Level = render::RenderQuality::Level;
    static constexpr const char* kKey = "quality";

    // A stored value that names no level is logged and left in the file as it is.
    static Level choose(std::optional<Level> commandLine, const storage::Settings* settings,
                        std::string_view glRenderer);
    // Keeps the player's choice for the next runs.
    static bool remember(Level level, storage::Settings& settings);
};
