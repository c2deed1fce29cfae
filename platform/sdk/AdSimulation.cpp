/*
 * Reads the simulated ad networks' settings out of the services file. shipped() loads it once and
 * shares the result, load() reads the bytes, and parse() lays the fields it finds over the
 * struct's defaults. Fields are checked one by one, so a wrong value costs a warning and its own
 * default while the others still apply.
 */
#include "platform/sdk/AdSimulation.h"

#include "platform/core/AssetPaths.h"
#include "platform/core/Log.h"
#include "platform/sdk/ServiceSettings.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

namespace sdk {

namespace {

void warn(std::string_view origin, const std::string& what) {
    core::Log::warning(AdSimulation::kTag, std::string(origin) + ": " + what);
}

// Leaves out untouched when the key is missing or its value refused, which is how the default
// survives. 0 and whole numbers such as 5 pass; -1 does not.
void number(const nlohmann::json& block, const char* key, double& out, std::string_view origin) {
    const auto it = block.find(key);
    if (it == block.end()) return;
    if (!it->is_number() || it->get<double>() < 0) {
        warn(origin, std::string("\"simulation.") + key + "\" is not a number of 0 or more; kept at the default");
        return;
    }
    out = it->get<double>();
}

void text(const nlohmann::json& block, const char* key, std::string& out, std::string_view origin) {
    const auto it = block.find(key);
    if (it == block.end()) return;
    if (!it->is_string()) {
        warn(origin, std::string("\"simulation.") + key + "\" is not a string; kept at the default");
        return;
    }
    out = it->get<std::string>();
}

}  // namespace

const AdSimulation& AdSimulation::shipped() {
    // A function-local static: the file is read once even if several threads ask first together,
    // and later edits to it are not seen.
    static const AdSimulation s = load(core::AssetPaths::resolve(ServiceSettings::kFile));
    return s;
}

AdSimulation AdSimulation::load(const std::filesystem::path& servicesFile) {
    std::ifstream in(servicesFile, std::ios::binary);
    if (!in) {
        warn(servicesFile.string(), "cannot be read; the simulated ad networks use their defaults");
        return {};
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return parse(bytes.str(), servicesFile.string());
}

AdSimulation AdSimulation::parse(std::string_view servicesJson, std::string_view origin) {
    AdSimulation s;
    // The false turns exceptions off, so broken JSON comes back as a discarded value and ends in
    // the defaults.
    const nlohmann::json doc = nlohmann::json::parse(servicesJson, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return s;  // ServiceSettings already warns
    const auto block = doc.find("simulation");
    if (block == doc.end()) return s;
    if (!block->is_object()) {
        warn(origin, "\"simulation\" is not an object; the simulated ad networks use their defaults");
        return s;
    }
    if (const auto f = block->find("fill"); f != block->end()) {
        if (f->is_boolean()) s.fill = f->get<bool>();
        else warn(origin, "\"simulation.fill\" is not true or false; kept at the default");
    }
    number(*block, "loadDelaySeconds", s.loadDelaySeconds, origin);
    number(*block, "videoSeconds", s.videoSeconds, origin);
    number(*block, "rewardAmount", s.rewardAmount, origin);
    text(*block, "rewardType", s.rewardType, origin);
    text(*block, "videoPlacement", s.videoPlacement, origin);
    return s;
}

}  // namespace sdk
