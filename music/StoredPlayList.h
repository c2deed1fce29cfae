#pragma once

#include "music/MusicPlayer.h"
#include "platform/audio/AudioLoadRequest.h"

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace core {
class MainThreadQueue;
}

// The stored playlist on its way back in: the records read from the stored text, the checks
// of their copies' paths on a worker thread, and then the audio of each imported entry
// loading in the background, all at once. The main thread only reads the text.
class StoredPlayList {
public:
    // Reads the text and starts checking, on a worker thread, every record whose url ends in
    // "mp3" or "wav" (any case); the ones that pass are loaded. Streamed entries are not
    // fetched: their audio would be dropped at once. Copies are looked for in dataFolder.
    static StoredPlayList start(core::MainThreadQueue& queue, const std::string& text,
                                const std::filesystem::path& dataFolder);

    StoredPlayList() = default;
    StoredPlayList(StoredPlayList&&) noexcept = default;
    StoredPlayList& operator=(StoredPlayList&&) noexcept = default;
    // Abandons the checks and loads still under way.
    ~StoredPlayList();

    // The checks have come back and every load has finished.
    bool done() const;
    // Takes the audio of the finished loads into their records (and the empty-art picture
    // as an MP3 entry's icon); a check or load still running is abandoned and its record stays
    // without audio. Returns the records in stored order.
    MusicPlayer::MusicClips finish(const std::shared_ptr<ui::Sprite>& emptyArt);

    std::size_t size() const;
    std::size_t loading() const;

    struct Shared;

private:
    std::shared_ptr<Shared> shared_;
};
