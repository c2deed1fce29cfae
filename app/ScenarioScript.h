#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One line of an automation script.
struct ScenarioCommand {
    int line = 0;
    // "load", "press", "expect text", "dialog pick", "key down", ... (two words for expect,
    // dialog and key; autopilot's on/off stays an argument).
    std::string name;
    std::vector<std::string> args;
    // Whether the last argument was written in double quotes ("5" is a text, 5 a number).
    bool lastQuoted = false;
};

// An automation script: one command per line, "#" starts a comment, arguments are separated
// by spaces, a double-quoted argument may hold spaces (\" and \\ inside). Commands that take
// one path take the rest of the line, so object names with spaces need no quotes.
// Parsing checks every line before anything runs, so a malformed script changes nothing.
class ScenarioScript {
public:
    // On failure returns nothing and sets error to "line N: what is wrong".
    static std::optional<ScenarioScript> parse(std::string_view text, std::string* error);
    static std::optional<ScenarioScript> load(const std::filesystem::path& file, std::string* error);

    const std::vector<ScenarioCommand>& commands() const { return commands_; }

private:
    std::vector<ScenarioCommand> commands_;
};
