/*
 * Reads the service identifiers and links from JSON and finds the settings that belong to an
 * engine. of() prefers provided settings and otherwise loads the shipped file; load() reads the
 * bytes and parse() checks and copies the fields. Bad input does not stop the game: each step
 * warns and falls back to empty values, so callers must be ready for empty strings.
 */
#include "platform/sdk/ServiceSettings.h"

#include "platform/core/AssetPaths.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

namespace sdk {

namespace {

void warn(std::string_view origin, const std::string& what) {
    core::Log::warning(ServiceSettings::kTag, std::string(origin) + ": " + what);
}

// The string under `key`, or empty (with a warning when it is there but not a string).
std::string text(const nlohmann::json& object, const std::string& key, std::string_view origin,
                 const std::string& where = {}) {
    // An absent key and an explicit null both count as unset and give no warning.
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return {};
    if (!it->is_string()) {
        warn(origin, "\"" + where + key + "\" is not a string; left empty");
        return {};
    }
    return it->get<std::string>();
}

// What an engine keeps when nobody provided settings: the shipped file, read once.
struct Shipped {
    // The initializer runs when the engine's fallback object is created, so the file is not
    // touched while settings are provided.
    ServiceSettings settings = ServiceSettings::load(core::AssetPaths::resolve(ServiceSettings::kFile));
};

}  // namespace

const ServiceSettings& ServiceSettings::of(core::Engine& engine) {
    if (const ServiceSettings* provided = engine.service<ServiceSettings>()) return *provided;
    return engine.fallback<Shipped>().settings;
}

ServiceSettings ServiceSettings::load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        warn(file.string(), "cannot be read; service links and identifiers are empty");
        return {};
    }
    std::ostringstream bytes;
    // An empty file leaves an empty string here, which parse() then reports as invalid JSON.
    bytes << in.rdbuf();
    return parse(bytes.str(), file.string());
}

ServiceSettings ServiceSettings::parse(std::string_view json, std::string_view origin) {
    // The last argument turns exceptions off: malformed text gives a discarded value, which must
    // be checked before any other use of the document.
    const nlohmann::json doc = nlohmann::json::parse(json, nullptr, false);
    if (doc.is_discarded()) {
        warn(origin, "is not valid JSON; service links and identifiers are empty");
        return {};
    }
    if (!doc.is_object()) {
        warn(origin, "is not a JSON object; service links and identifiers are empty");
        return {};
    }
    ServiceSettings s;
    s.storeLink_ = text(doc, "storeLink", origin);
    s.rewardedVideoUnit_ = text(doc, "rewardedVideoUnit", origin);
    s.nativeAdUnit_ = text(doc, "nativeAdUnit", origin);
    s.adsAppId_ = text(doc, "adsAppId", origin);
    s.videoAdsGameId_ = text(doc, "videoAdsGameId", origin);
    s.pushAppId_ = text(doc, "pushAppId", origin);
    s.achievementsId_ = text(doc, "achievementsId", origin);
    // A file without "links" is accepted silently; a "links" of another kind, even null, is a
    // warning.
    if (const auto links = doc.find("links"); links != doc.end()) {
        if (!links->is_object()) {
            warn(origin, "\"links\" is not an object of numbered links; the links are empty");
        } else {
            // Keys count from 1 and the array from 0, so "1" lands in slot 0 and "8" in slot 7. A
            // number left out stays empty without a warning.
            for (int n = 1; n <= kLinks; ++n)
                s.links_.at(static_cast<std::size_t>(n - 1)) = text(*links, std::to_string(n), origin, "links.");
        }
    }
    return s;
}

std::string ServiceSettings::link(int number) const {
    // The range check comes first because at() would throw for a number such as 0 or 9.
    if (number < 1 || number > kLinks) return {};
    return links_.at(static_cast<std::size_t>(number - 1));
}

}  // namespace sdk
