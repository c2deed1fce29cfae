#include "app/CommandLine.h"

#include "platform/core/Engine.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/PrefsStore.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr std::uint64_t kDefaultHeadlessFrames = 600;  // ten simulated seconds

}  // namespace

int main(int argc, char** argv) {
    const CommandLine options = CommandLine::parse(std::vector<std::string>(argv + 1, argv + argc));
    if (!options.error.empty()) {
        std::fprintf(stderr, "kestrova: %s\n", options.error.c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(CommandLine::helpText().c_str(), stdout);
        return 0;
    }

    if (options.seed) core::Random::shared().seed(*options.seed);

    const auto dataDir = storage::DataFolder::resolve(options.dataDir);
    std::unique_ptr<storage::PrefsStore> prefs = storage::PrefsStore::open(dataDir);
    storage::PrefsStore::setCurrent(prefs.get());

    core::Engine engine;
    core::FrameLoop loop(engine);
    if (!options.headless)
        core::Log::info("KESTROVA", "this build has no window yet; running the headless frame loop");
    const std::uint64_t frames = loop.runFrames(options.frames.value_or(kDefaultHeadlessFrames));
    core::Log::info("KESTROVA", "ran " + std::to_string(frames) + " frames, " +
                                    std::to_string(engine.time().time()) + " s of game time; data folder " +
                                    dataDir.string());

    storage::PrefsStore::setCurrent(nullptr);
    return 0;
}
