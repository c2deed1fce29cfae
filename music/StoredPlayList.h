#pragma once

#include "music/MusicPlayer.h"
#include "platform/audio/AudioLoadRequest.h"

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace core {
class MainThreadQueue;
}

// The stored playlist on its way back in: the records read from the stored text, and the
// audio of each imported entry loading in the background, all at once.
class StoredPlayList {
public:
    // Reads the text and starts a load for every record whose url ends in "mp3" or "wav"
    // (any case). Streamed entries are not fetched: their audio would be dropped at once.
    static StoredPlayList start(core::MainThreadQueue& queue, const std::string& text);

    // Every load has finished.
    bool done() const;
    // Takes the audio of the finished loads into their records (and the empty-art picture
    // as an MP3 entry's icon); a load still running is abandoned and its record stays
    // without audio. Returns the records in stored order.
    MusicPlayer::MusicClips finish(const std::shared_ptr<ui::Sprite>& emptyArt);

    std::size_t size() const { return clips_.size(); }
    std::size_t loading() const { return loads_.size(); }

private:
    struct Load {
        std::size_t index = 0;
        bool mp3 = false;
        std::shared_ptr<audio::AudioLoadRequest> request;
    };

    MusicPlayer::MusicClips clips_;
    std::vector<Load> loads_;
};
