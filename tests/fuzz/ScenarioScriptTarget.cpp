#include "tests/fuzz/FuzzTargets.h"

#include "app/ScenarioScript.h"

#include <string>
#include <string_view>

namespace fuzz {

// A script parses to commands in line order, each named, or is refused saying on which line.
void scenarioScript(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const std::optional<ScenarioScript> script = ScenarioScript::parse(text, &error);
    if (!script) {
        if (error.rfind("line ", 0) != 0) fail("a refused script does not name the line: " + error);
        return;
    }
    int line = 0;
    for (const ScenarioCommand& command : script->commands()) {
        if (command.line <= line) fail("the commands are not in line order");
        if (command.name.empty()) fail("a command has no name");
        line = command.line;
    }
}

}  // namespace fuzz
