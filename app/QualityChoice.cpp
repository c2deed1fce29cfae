/*
 * Settles the quality by falling through its sources until one names a level, and stores a
 * player's pick under the key choose() reads.
 */
#include "app/QualityChoice.h"

#include "platform/core/Log.h"
#include "platform/storage/Settings.h"

#include <string>

QualityChoice::Level QualityChoice::choose(std::optional<Level> commandLine, const storage::Settings* settings,
                                           std::string_view glRenderer) {
    if (commandLine) return *commandLine;
    if (settings) {
        const std::string stored = settings->getString(kKey);
        if (const std::optional<Level> level = render::RenderQuality::parse(stored)) return *level;
        // Empty text falls through to the default silently; only text that fails to parse is worth
        // a warning.
        if (!stored.empty()) {
            core::Log::warning("RENDER", "the settings file's quality '" + stored +
                                             "' is not low, medium or high; using the renderer's default");
        }
    }
    return render::RenderQuality::defaultFor(glRenderer);
}

bool QualityChoice::remember(Level level, storage::Settings& settings) {
    return settings.setString(kKey, render::RenderQuality::name(level));
}
