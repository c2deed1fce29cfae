/*
 * Keeps the table that ties each target's name to its function. Both the span and the lookup point
 * into this constant table, so a Target pointer stays valid for the whole run.
 */
#include "tests/fuzz/FuzzTargets.h"

#include <array>
#include <cstdio>
#include <cstdlib>

namespace fuzz {
namespace {

constexpr std::array kTargets{
    Target{"playlist_json", playListJson},
    Target{"mp3_decoder", mp3Decoder},
    Target{"wav_decoder", wavDecoder},
    Target{"resampler", resampler},
    Target{"track_set", trackSet},
    Target{"service_settings", serviceSettings},
    Target{"scenario_script", scenarioScript},
};

}  // namespace

std::span<const Target> targets() { return kTargets; }

const Target* findTarget(std::string_view name) {
    for (const Target& target : kTargets) {
        if (target.name == name) return &target;
    }
    return nullptr;
}

void fail(std::string_view what) {
    // A string_view need not end in a zero byte, so its length is passed as the precision.
    std::fprintf(stderr, "fuzz: %.*s\n", static_cast<int>(what.size()), what.data());
    std::abort();
}

}  // namespace fuzz
