#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

// The functions the fuzzer drives, one per reader of outside data. Each takes any bytes; bad
// input must come back as a clear refusal, and a broken promise stops the process through
// fail() so the fuzzer keeps the input. The normal build replays every corpus file through them.
namespace fuzz {

using TargetFunction = void (*)(const std::uint8_t* data, std::size_t size);

struct Target {
    std::string_view name;  // also the corpus folder's name
    TargetFunction run;
};

std::span<const Target> targets();
// Null for a name no target has.
const Target* findTarget(std::string_view name);

// Prints what broke and aborts.
[[noreturn]] void fail(std::string_view what);

void playListJson(const std::uint8_t* data, std::size_t size);
void mp3Decoder(const std::uint8_t* data, std::size_t size);
void wavDecoder(const std::uint8_t* data, std::size_t size);
void resampler(const std::uint8_t* data, std::size_t size);
void trackSet(const std::uint8_t* data, std::size_t size);
void serviceSettings(const std::uint8_t* data, std::size_t size);
void scenarioScript(const std::uint8_t* data, std::size_t size);

}  // namespace fuzz
