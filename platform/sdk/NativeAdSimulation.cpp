/*
 * Builds the simulated ad network's settings from the "nativeAd" block of a JSON text. load reads
 * a file and passes its text to parse, which fills a default object field by field, so whatever is
 * missing or fails its check keeps its default. An absent block is silent, as a valid choice; a
 * block of the wrong kind is a warning.
 */
#include "platform/sdk/NativeAdSimulation.h"

#include "platform/core/AssetPaths.h"
#include "platform/core/Log.h"
#include "platform/sdk/ServiceSettings.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

namespace sdk {

namespace {

void warn(std::string_view origin, const std::string& what) {
    core::Log::warning(NativeAdSimulation::kTag, std::string(origin) + ": " + what);
}

void text(const nlohmann::json& block, const char* key, std::string& out, std::string_view origin) {
    const auto it = block.find(key);
    if (it == block.end()) return;
    // get would throw on a value that is not a string. An empty string passes and replaces the
    // default.
    if (!it->is_string()) {
        warn(origin, std::string("\"nativeAd.") + key + "\" is not a string; kept at the default");
        return;
    }
    out = it->get<std::string>();
}

}  // namespace

const NativeAdSimulation& NativeAdSimulation::shipped() {
    // The first call reads the file and later calls return the same object, so edits to the file
    // show only after a restart.
    static const NativeAdSimulation s = load(core::AssetPaths::resolve(ServiceSettings::kFile));
    return s;
}

NativeAdSimulation NativeAdSimulation::load(const std::filesystem::path& servicesFile) {
    std::ifstream in(servicesFile, std::ios::binary);
    if (!in) {
        warn(servicesFile.string(), "cannot be read; the simulated native ads use their defaults");
        return {};
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return parse(bytes.str(), servicesFile.string());
}

NativeAdSimulation NativeAdSimulation::parse(std::string_view servicesJson, std::string_view origin) {
    NativeAdSimulation s;
    // With exceptions off, broken JSON yields a discarded value instead of throwing out of the
    // first shipped call.
    const nlohmann::json doc = nlohmann::json::parse(servicesJson, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return s;  // ServiceSettings already warns
    const auto block = doc.find("nativeAd");
    if (block == doc.end()) return s;
    if (!block->is_object()) {
        warn(origin, "\"nativeAd\" is not an object; the simulated native ads use their defaults");
        return s;
    }
    if (const auto f = block->find("fill"); f != block->end()) {
        // Only a JSON true or false counts; 1 or "true" warns and leaves fill on.
        if (f->is_boolean()) s.fill = f->get<bool>();
        else warn(origin, "\"nativeAd.fill\" is not true or false; kept at the default");
    }
    if (const auto d = block->find("loadDelaySeconds"); d != block->end()) {
        // is_number comes first because get throws on text. 0 passes, -1 does not.
        if (d->is_number() && d->get<double>() >= 0) s.loadDelaySeconds = d->get<double>();
        else warn(origin, "\"nativeAd.loadDelaySeconds\" is not a number of 0 or more; kept at the default");
    }
    text(*block, "headline", s.headline, origin);
    text(*block, "callToAction", s.callToAction, origin);
    text(*block, "advertiser", s.advertiser, origin);
    text(*block, "clickUrl", s.clickUrl, origin);
    return s;
}

}  // namespace sdk
