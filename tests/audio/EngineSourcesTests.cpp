// Each engine keeps its own sources: two engines playing side by side on two threads, each
// with its mixer, list and hand to the audio side only theirs.
#include "AudioTestFiles.h"

#include "platform/audio/AudioSource.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/core/Engine.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <thread>
#include <vector>

namespace {

using audio::AudioSource;
using audio_test::AudioTestFiles;

// Filled on the playing thread and compared after the join. By then the engine is gone, so the
// pointers serve as addresses to compare and must not be followed.
struct Seen {
    std::vector<AudioSource*> made;
    std::vector<AudioSource*> listed;
    std::size_t voices = 0;
    std::size_t afterDestroy = 0;
};

// The mixer is declared after the engine and so destroyed before it. It therefore has to be taken
// out with removeSystem before the return, or the engine would be left with a system that no
// longer exists. `playing` must be at least 1, because back() is called on `made`.
Seen playInOwnEngine(const std::string& file, int playing) {
    Seen seen;
    core::Engine engine;
    audio::NullAudioDevice device{48000, 2};
    audio::Mixer mixer{device};
    engine.addSystem(mixer);
    const auto clip = audio::AudioClip::fromFile(file);
    for (int i = 0; i < playing; ++i) {
        auto& source = engine.createObject("Speaker").addComponent<AudioSource>();
        source.setClip(clip);
        source.play();
        seen.made.push_back(&source);
    }
    engine.frame(1.0 / 60.0);
    seen.listed = AudioSource::List::of(engine).members();
    seen.voices = mixer.voicesHeld();
    engine.destroy(seen.made.back()->gameObject());
    engine.processDestroyQueue();
    seen.afterDestroy = AudioSource::List::of(engine).members().size();
    engine.removeSystem(mixer);
    return seen;
}

TEST(EngineSources, TwoEnginesOnTwoThreadsEachMixOnlyTheirOwn) {
    const std::string file = AudioTestFiles::scratchPath("engine-sources.wav");
    ASSERT_TRUE(AudioTestFiles::write(file, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, 48000,
                                      AudioTestFiles::sine(2, 48000, 48000, 440.0, 0.25)));
    Seen a;
    Seen b;
    std::thread first([&] { a = playInOwnEngine(file, 6); });
    std::thread second([&] { b = playInOwnEngine(file, 3); });
    first.join();
    second.join();
    // The counts differ so that a mix-up shows: a list shared by both engines could reach 9
    // members, where 6 and 3 are wanted. After one destroy, 5 and 2 remain.
    for (const auto& [seen, count] : {std::pair{&a, 6u}, std::pair{&b, 3u}}) {
        EXPECT_EQ(seen->listed, seen->made);
        EXPECT_EQ(seen->voices, count) << "the mixer hands over the voices of its own engine's sources";
        EXPECT_EQ(seen->afterDestroy, count - 1);
    }
}

}  // namespace
