/*
 * Turns a level file into a TrackSet whose tracks have all passed check(), or into nothing plus a
 * reason. load() reads the file and puts its path before the reason that parse() gives. parse()
 * fills, measures and checks the tracks one by one and stops at the first problem. JSON values
 * that are missing or of the wrong kind throw, and one catch in parse() turns that into the same
 * sort of failure.
 */
#include "game/TrackSet.h"

#include "platform/core/AssetPaths.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

namespace {

using nlohmann::json;

bool finite(float v) { return std::isfinite(v); }

// nlohmann turns a float into an int by a plain cast, undefined outside int's range.
int wholeNumber(const json& v) {
    if (v.is_number()) {
        const double d = v.get<double>();
        // Thrown as a json exception so that parse() reports it through its one catch. The negated
        // test also refuses NaN.
        if (!(d >= std::numeric_limits<int>::min() && d <= std::numeric_limits<int>::max()))
            throw json::out_of_range::create(406, "the number " + v.dump() + " is out of range", nullptr);
    }
    return v.get<int>();
}

// For the optional lists: a missing key gives an empty list, not a failure.
std::vector<float> distances(const json& j, const char* key) {
    std::vector<float> out;
    if (!j.contains(key)) return out;
    for (const json& v : j.at(key)) out.push_back(v.get<float>());
    return out;
}

// Empty when the track is usable, else what is wrong with it.
std::string check(const Track& t, int expectedLevel) {
    // Each reason is the tail of a sentence that parse() begins, as in "track 3 is listed as level
    // 5".
    if (t.level != expectedLevel) return "is listed as level " + std::to_string(t.level);
    if (t.line.size() < 2) return "needs a centre line of two points or more";
    // Written as a negated range so that NaN, which fails every comparison, is refused too.
    if (!(t.width >= 4.0f && t.width <= 60.0f)) return "has a width outside 4 to 60 metres";
    for (const glm::vec2& p : t.line)
        if (!finite(p.x) || !finite(p.y)) return "has a centre line point that is not a number";
    // Points far enough apart overflow the float length, which every distance check would pass.
    if (!finite(t.length())) return "has a centre line too long to measure";
    // Names the kind of thing that is off the line, or gives an empty string when the whole list
    // fits. Both ends of the line are allowed.
    auto along = [&](const std::vector<float>& list, const char* what) -> std::string {
        for (float d : list)
            if (!finite(d) || d < 0.0f || d > t.length()) return std::string("has a ") + what + " off the line";
        return {};
    };
    for (auto [list, what] : {std::pair{&t.flags, "flag"}, std::pair{&t.checkpoints, "checkpoint"},
                              std::pair{&t.pickups, "pickup"}, std::pair{&t.respawns, "respawn mark"}}) {
        if (std::string e = along(*list, what); !e.empty()) return e;
    }
    for (const Track::Wall& w : t.walls)
        if (!finite(w.at) || w.at < 0.0f || w.at > t.length() || (w.side != 1 && w.side != -1))
            return "has a wall off the line or on no side";
    // The finish may lie up to half a metre past the measured end: on a line of 500 m, 500.5
    // passes and 501 does not. Zero is refused, unlike for the lists above.
    if (!finite(t.finish) || t.finish <= 0.0f || t.finish > t.length() + 0.5f) return "has its finish off the line";
    return {};
}

}  // namespace

std::filesystem::path TrackSet::fileFor(const std::string& environment) {
    return core::AssetPaths::resolve("levels/" + environment + ".json");
}

std::optional<TrackSet> TrackSet::load(const std::filesystem::path& file, std::string* error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot read " + file.string();
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    std::optional<TrackSet> set = parse(text.str(), error);
    // parse() knows nothing of the file, so its reason gets the path here.
    if (!set && error) *error = file.string() + ": " + *error;
    return set;
}

std::optional<TrackSet> TrackSet::parse(const std::string& text, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return std::nullopt;
    };
    // The false turns exceptions off for malformed text, which then comes back as a discarded
    // value. This call stands outside the try block.
    const json root = json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object()) return fail("not a JSON object");
    TrackSet set;
    try {
        set.environment = root.at("environment").get<std::string>();
        const json& tracks = root.at("tracks");
        // Checked before the loop, which takes exactly kLevels entries by index.
        if (!tracks.is_array() || tracks.size() != kLevels)
            return fail("needs exactly " + std::to_string(kLevels) + " tracks");
        for (int i = 0; i < kLevels; ++i) {
            const json& j = tracks.at(static_cast<std::size_t>(i));
            Track& t = set.tracks[static_cast<std::size_t>(i)];
            t.level = wholeNumber(j.at("level"));
            t.width = j.at("width").get<float>();
            // Each point is a pair, x first and then z, which is stored in the y of the vec2.
            for (const json& p : j.at("line")) t.line.emplace_back(p.at(0).get<float>(), p.at(1).get<float>());
            if (j.contains("walls"))
                for (const json& w : j.at("walls")) t.walls.push_back({w.at(0).get<float>(), wholeNumber(w.at(1))});
            t.flags = distances(j, "flags");
            t.checkpoints = distances(j, "checkpoints");
            t.pickups = distances(j, "pickups");
            t.respawns = distances(j, "respawns");
            t.finish = j.at("finish").get<float>();
            // Must come before check(), which holds every distance against length(); unmeasured,
            // the length is 0.
            t.measure();
            // Tracks have to be listed in level order, since the entry at index 0 must say level
            // 1, and so on.
            if (std::string why = check(t, i + 1); !why.empty())
                return fail("track " + std::to_string(i + 1) + " " + why);
        }
    } catch (const json::exception& e) {
        return fail(std::string("a track entry is missing or of the wrong kind: ") + e.what());
    }
    return set;
}
