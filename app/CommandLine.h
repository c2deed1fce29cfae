#pragma once

#include "platform/render/RenderQuality.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The program's flags. Parsing never exits; the caller prints `error` or the help text.
class CommandLine {
public:
    bool headless = false;
    bool help = false;
    std::optional<std::filesystem::path> dataDir;
    std::optional<std::uint32_t> seed;
    std::optional<std::uint64_t> frames;
    std::optional<std::filesystem::path> screenshot;
    std::optional<std::filesystem::path> scenario;
    // A WAV file that gets everything the run plays, from --record-audio.
    std::optional<std::filesystem::path> recordAudio;
    std::optional<std::string> autopilot;
    // Megabytes of system memory the game is told the device has.
    std::optional<int> deviceMemoryMB;
    // Window pixels (and the offscreen frame's, headless), from --size WxH.
    std::optional<std::pair<int, int>> size;
    // Picture quality for this run only, from --quality (the stored choice otherwise).
    std::optional<render::RenderQuality::Level> quality;
    // Print the frame count and frame times at exit.
    bool frameStats = false;
    // Headless runs draw every frame offscreen, not only the pictures asked for.
    bool render = false;
    // Real seconds of --bench-render: the bot drives, every frame is drawn offscreen.
    std::optional<double> benchRenderSeconds;
    // Real seconds of --autopilot-for: the bot plays the --autopilot levels over and over.
    std::optional<double> autopilotSeconds;
    std::string error;  // empty when the arguments were understood

    static CommandLine parse(const std::vector<std::string>& args);
    static std::string helpText();
    // "1080x2520" as a width and a height, each 1 to 16384; nothing for anything else.
    static std::optional<std::pair<int, int>> parseSize(const std::string& text);
};
