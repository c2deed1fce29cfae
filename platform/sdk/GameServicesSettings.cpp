/*
 * Turns the "gameServices" block of a JSON text into a settings object. The path runs from a file
 * through load, which reads it whole, to parse, which starts from a default object and overwrites
 * a field only after its value has passed a check. One bad value therefore costs only itself. The
 * helpers above the methods share one wording for warnings, with `origin` in front. The two
 * lookups then search the finished lists by id.
 */
#include "platform/sdk/GameServicesSettings.h"

#include "platform/core/AssetPaths.h"
#include "platform/core/Log.h"
#include "platform/sdk/ServiceSettings.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

namespace sdk {

namespace {

using Json = nlohmann::json;

void warn(std::string_view origin, const std::string& what) {
    core::Log::warning(GameServicesSettings::kTag, std::string(origin) + ": " + what);
}

std::string field(const char* key) { return std::string("\"gameServices.") + key + "\""; }

void text(const Json& block, const char* key, std::string& out, std::string_view origin) {
    const auto it = block.find(key);
    if (it == block.end()) return;
    // Checked before get, which throws on any other kind of value; a JSON null is a wrong kind too
    // and draws the warning.
    if (!it->is_string()) {
        warn(origin, field(key) + " is not a string; kept at the default");
        return;
    }
    out = it->get<std::string>();
}

void readSignIn(const Json& block, GameServicesSettings::SignIn& out, std::string_view origin) {
    using SignIn = GameServicesSettings::SignIn;
    // Stays empty when the value is not a string, so a number and an unknown word end in the same
    // warning. The comparison is exact: "Success" is not accepted.
    std::string answer;
    const auto it = block.find("signIn");
    if (it == block.end()) return;
    if (it->is_string()) answer = it->get<std::string>();
    if (answer == "success") out = SignIn::Success;
    else if (answer == "failure") out = SignIn::Failure;
    else if (answer == "cancel") out = SignIn::Cancel;
    else warn(origin, field("signIn") + " is not \"success\", \"failure\" or \"cancel\"; kept at the default");
}

// The entries of a list of objects that have a text id and name; `read` takes the rest.
template <class Entry, class Read>
void list(const Json& block, const char* key, std::vector<Entry>& out, std::string_view origin, Read read) {
    const auto it = block.find(key);
    if (it == block.end()) return;
    if (!it->is_array()) {
        warn(origin, field(key) + " is not a list; kept at the default");
        return;
    }
    // Collected aside and moved in at the end, so the list is replaced as a whole. An array with
    // no usable entry leaves it empty.
    std::vector<Entry> entries;
    for (std::size_t i = 0; i < it->size(); ++i) {
        const Json& e = (*it)[i];
        // The order matters: on a const value, operator[] with a missing key is undefined
        // behaviour, so contains must come first.
        if (!e.is_object() || !e.contains("id") || !e["id"].is_string() || !e.contains("name") ||
            !e["name"].is_string()) {
            warn(origin, field(key) + " entry " + std::to_string(i) + " has no text id and name; left out");
            continue;
        }
        Entry entry;
        entry.id = e["id"].get<std::string>();
        entry.name = e["name"].get<std::string>();
        // `i` is the position in the file from 0, counting entries left out, so a warning from
        // `read` points at the right one.
        read(e, entry, i);
        entries.push_back(std::move(entry));
    }
    out = std::move(entries);
}

}  // namespace

// The first match in file order wins when an id occurs twice. The pointer leads into the vector
// and lasts only as long as its elements stay put.
const GameServicesSettings::Achievement* GameServicesSettings::achievement(std::string_view id) const {
    for (const Achievement& a : achievements)
        if (a.id == id) return &a;
    return nullptr;
}

const GameServicesSettings::Leaderboard* GameServicesSettings::leaderboard(std::string_view id) const {
    for (const Leaderboard& b : leaderboards)
        if (b.id == id) return &b;
    return nullptr;
}

const GameServicesSettings& GameServicesSettings::shipped() {
    // Loaded once per process; a file that could not be read then leaves the defaults in force
    // until the end.
    static const GameServicesSettings s = load(core::AssetPaths::resolve(ServiceSettings::kFile));
    return s;
}

GameServicesSettings GameServicesSettings::load(const std::filesystem::path& servicesFile) {
    std::ifstream in(servicesFile, std::ios::binary);
    if (!in) {
        warn(servicesFile.string(), "cannot be read; the simulated game services use their defaults");
        return {};
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return parse(bytes.str(), servicesFile.string());
}

GameServicesSettings GameServicesSettings::parse(std::string_view servicesJson, std::string_view origin) {
    GameServicesSettings s;
    // The false turns off exceptions: malformed text comes back as a discarded value, tested next.
    const Json doc = Json::parse(servicesJson, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return s;  // ServiceSettings already warns
    const auto block = doc.find("gameServices");
    if (block == doc.end()) return s;
    if (!block->is_object()) {
        warn(origin, "\"gameServices\" is not an object; the simulated game services use their defaults");
        return s;
    }
    readSignIn(*block, s.signIn, origin);
    if (const auto d = block->find("signInDelaySeconds"); d != block->end()) {
        // 0 is accepted; -1 or "2" warns and leaves 0.5.
        if (d->is_number() && d->get<double>() >= 0) s.signInDelaySeconds = d->get<double>();
        else warn(origin, field("signInDelaySeconds") + " is not a number of 0 or more; kept at the default");
    }
    text(*block, "playerName", s.playerName, origin);
    list(*block, "achievements", s.achievements, origin, [origin](const Json& e, Achievement& a, std::size_t i) {
        const auto d = e.find("description");
        // A description is optional: without one, the entry is still kept and its text stays
        // empty.
        if (d == e.end()) return;
        if (d->is_string()) a.description = d->get<std::string>();
        else
            warn(origin,
                 field("achievements") + " entry " + std::to_string(i) + " has a description that is not a string");
    });
    list(*block, "leaderboards", s.leaderboards, origin, [](const Json&, Leaderboard&, std::size_t) {});
    return s;
}

}  // namespace sdk
