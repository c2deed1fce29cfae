#include "music/StoredPlayList.h"

#include "music/PlayListJson.h"
#include "platform/core/Log.h"
#include "platform/audio/PlayableFormat.h"
#include "platform/storage/DataFileUrl.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr const char* kTag = "MUSIC";

std::string lowerEnding(const std::string& url) {
    if (url.size() < 3) return {};
    std::string end = url.substr(url.size() - 3);
    std::transform(end.begin(), end.end(), end.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return end;
}

std::string unplayable(const audio::AudioClip& clip) {
    return audio::PlayableFormat::problem(clip.channels(), clip.sampleRate());
}

}  // namespace

StoredPlayList StoredPlayList::start(core::MainThreadQueue& queue, const std::string& text) {
    StoredPlayList out;
    PlayListJson::ReadResult read = PlayListJson::read(text);
    if (!read.readable) {
        core::Log::warning(kTag, "the stored playlist cannot be read (" + read.problem +
                                     "); starting with an empty one and leaving the stored text as it is");
        return out;
    }
    out.clips_ = std::move(read.clips);
    for (std::size_t i = 0; i < out.clips_.size(); ++i) {
        MusicPlayer::MusicClip& record = *out.clips_[i];
        if (record.type == MusicPlayer::Type::URL) continue;
        const std::string ending = lowerEnding(record.url);
        if (ending != "mp3" && ending != "wav") continue;
        // Only copies that import left in the data folder are read back; a stored text that
        // names anything else is not followed.
        std::string why;
        if (!storage::DataFileUrl::check(record.url, storage::DataFileUrl::Use::Open, &why)) {
            core::Log::warning(kTag, "stored track '" + record.name + "' cannot be played from " + record.url + ": " +
                                         why + "; it stays in the list without audio");
            continue;
        }
        const bool mp3 = ending == "mp3";
        out.loads_.push_back({i, mp3,
                              audio::AudioLoadRequest::start(queue, record.url,
                                                             mp3 ? audio::AudioLoadRequest::kMpegAudio
                                                                 : audio::AudioLoadRequest::kWav)});
    }
    return out;
}

bool StoredPlayList::done() const {
    return std::all_of(loads_.begin(), loads_.end(), [](const Load& l) { return l.request->isDone(); });
}

MusicPlayer::MusicClips StoredPlayList::finish(const std::shared_ptr<ui::Sprite>& emptyArt) {
    for (Load& load : loads_) {
        MusicPlayer::MusicClip& record = *clips_.at(load.index);
        if (!load.request->isDone()) {
            core::Log::error(kTag, "stored track '" + record.name + "' took too long to load; it stays without audio");
            load.request->cancel();
        } else if (!load.request->error().empty()) {
            // The load request has logged why; the track stays in the list without audio.
        } else if (const std::string problem = unplayable(*load.request->clip()); !problem.empty()) {
            core::Log::warning(kTag, "stored track '" + record.name + "' cannot be played: " + problem +
                                         "; it stays in the list without audio");
        } else {
            record.audioClip = load.request->clip();
        }
        record.icon = load.mp3 ? emptyArt : nullptr;
    }
    loads_.clear();
    return std::move(clips_);
}
