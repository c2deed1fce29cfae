#include "tests/fuzz/FuzzTargets.h"

#include "music/PlayListJson.h"

#include <string>
#include <string_view>

namespace fuzz {

// Whatever the stored text held, what the game writes back must read back to itself: a list
// that changes on every save would drift a little further each time the game runs.
void playListJson(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const PlayListJson::ReadResult first = PlayListJson::read(text);
    if (!first.readable) {
        if (first.problem.empty()) fail("an unreadable playlist gave no reason");
        if (!first.clips.empty()) fail("an unreadable playlist still gave clips");
        return;
    }
    const std::string written = PlayListJson::write(first.clips);
    const PlayListJson::ReadResult second = PlayListJson::read(written);
    if (!second.readable) fail("the written playlist does not read back: " + second.problem + "\n" + written);
    if (second.clips.size() != first.clips.size()) fail("the written playlist lost entries:\n" + written);
    const std::string rewritten = PlayListJson::write(second.clips);
    if (rewritten != written) fail("the playlist changed on its second write:\n" + written + "\n" + rewritten);
}

}  // namespace fuzz
