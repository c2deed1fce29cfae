/*
 * Points the playlist's saves at a real MusicManager in place of the recorder, so a test can
 * follow a WAV from the inbox into the player and on to the text stored under "Playlist". The
 * store must be provided to the engine before the manager is added, and withdrawn again while it
 * still exists. Tests then wait with `stepUntil` and read the outcome through `names` and
 * `stored`.
 */
#pragma once

#include "AudioTestFiles.h"
#include "MusicFixture.h"
#include "music/MusicManager.h"
#include "platform/storage/PrefsStore.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace music_test {

// The music fixture with a real music object on it, storing into an in-memory preferences
// store, and an inbox folder the player imports from.
class ManagerFixture : public MusicFixture {
public:
    std::unique_ptr<storage::PrefsStore> prefs = storage::PrefsStore::openInMemory();
    MusicManager* manager = nullptr;
    std::filesystem::path inbox;

    ManagerFixture() {
        engine.provide<storage::PrefsStore>(*prefs);
        manager = &musicObject->addComponent<MusicManager>();
        playList->storeChangesIn(*manager);  // the manager stores for real
        inbox = std::filesystem::path(audio_test::AudioTestFiles::scratchPath(
            "inbox-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name())));
        // Files left by an earlier run of the same test would otherwise be found here.
        std::filesystem::remove_all(inbox);
        std::filesystem::create_directories(inbox);
    }
    ~ManagerFixture() override {
        if (HasFailure()) {
            for (const auto& line : log.lines()) std::printf("log: %s %s\n", line.tag.c_str(), line.message.c_str());
        }
        // The engine belongs to a base class and outlives `prefs`, so it must drop the store
        // before that member is destroyed.
        engine.withdraw<storage::PrefsStore>(*prefs);
    }

    std::string wav(const std::string& name, double seconds, const std::filesystem::path& folder = {}) {
        const std::filesystem::path path = (folder.empty() ? inbox : folder) / name;
        // The fraction is cut off: 1.5 s gives 72000 frames.
        const auto frames = static_cast<std::size_t>(seconds * 48000);
        EXPECT_TRUE(audio_test::AudioTestFiles::write(path.string(), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 48000,
                                                      audio_test::AudioTestFiles::sine(2, 48000, frames, 440.0, 0.3)));
        return path.string();
    }
    // A missing key reads as "<absent>", which keeps it apart from an empty stored text.
    std::string stored() const { return prefs->getString("Playlist", "<absent>"); }
    template <class F>
    bool stepUntil(F done) {
        // Wall time bounds the wait, since worker threads need real time however many frames go
        // by. A condition that already holds steps no frame.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            stepFrames(1);
        }
        return true;
    }
    std::string names() const {
        std::string out;
        for (const auto& c : player->musicClips) out += (out.empty() ? "" : " ") + c->name;
        return out;
    }
};

}  // namespace music_test
