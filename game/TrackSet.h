#pragma once

#include "game/Track.h"

#include <array>
#include <filesystem>
#include <optional>
#include <string>

// The ten tracks of one environment, read from assets/levels/<environment>.json.
class TrackSet {
public:
    static constexpr int kLevels = 10;

    std::string environment;
    std::array<Track, kLevels> tracks;

    // Reads and checks the file; on failure returns nothing and says why in `error` (the file,
    // the track and what is wrong), so a bad edit is found at once rather than mid-level.
    static std::optional<TrackSet> load(const std::filesystem::path& file, std::string* error);
    static std::optional<TrackSet> parse(const std::string& text, std::string* error);
    // assets/levels/<environment>.json
    static std::filesystem::path fileFor(const std::string& environment);
};
