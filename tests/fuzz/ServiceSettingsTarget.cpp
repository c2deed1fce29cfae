#include "tests/fuzz/FuzzTargets.h"

#include "platform/sdk/ServiceSettings.h"

#include <string_view>

namespace fuzz {

// Any text gives settings; numbers outside 1..8 never have a link.
void serviceSettings(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const sdk::ServiceSettings settings = sdk::ServiceSettings::parse(text, "fuzz input");
    for (const int number : {-1, 0, sdk::ServiceSettings::kLinks + 1, 1 << 30}) {
        if (!settings.link(number).empty()) fail("a link number that has none gave a link");
    }
}

}  // namespace fuzz
