#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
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
    std::optional<std::string> autopilot;
    // Megabytes of system memory the game is told the device has.
    std::optional<int> deviceMemoryMB;
    std::string error;  // empty when the arguments were understood

    static CommandLine parse(const std::vector<std::string>& args);
    static std::string helpText();
};
