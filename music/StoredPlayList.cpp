/*
 * Restores the playlist in stages around one shared state: start() parses the text and hands the
 * mp3 and wav records to a worker, the worker's verdicts come back through the main-thread queue,
 * where the loads begin, and finish() attaches the audio and gives the records away. Checks and
 * loads refer to records by index, so clips must keep its order and size until finish(). The
 * checking flag covers the gap between handing out the work and getting the verdicts, when no load
 * exists yet.
 */
#include "music/StoredPlayList.h"

#include "music/PlayListJson.h"
#include "platform/audio/PlayableFormat.h"
#include "platform/core/Log.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/WorkHandoff.h"
#include "platform/core/WorkerPool.h"
#include "platform/storage/DataFileUrl.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr const char* kTag = "MUSIC";

// "Song.MP3" gives "mp3". No dot is required, and a url under three characters gives an empty
// string, which matches neither ending.
std::string lowerEnding(const std::string& url) {
    if (url.size() < 3) return {};
    std::string end = url.substr(url.size() - 3);
    std::transform(end.begin(), end.end(), end.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return end;
}

std::string unplayable(const audio::AudioClip& clip) {
    return audio::PlayableFormat::problem(clip.channels(), clip.sampleRate());
}

}  // namespace

// Held through shared_ptr so that the worker and its posted callback can still use it after the
// StoredPlayList is moved or destroyed.
struct StoredPlayList::Shared {
    struct Load {
        std::size_t index = 0;
        bool mp3 = false;
        std::shared_ptr<audio::AudioLoadRequest> request;
    };
    // A record to check: where it sits and its address (copied, for the worker).
    struct Check {
        std::size_t index = 0;
        bool mp3 = false;
        std::string url;
        std::string why;  // empty when it may be opened
    };

    // Not owned; it must outlive the checks, because the worker posts to it and the callback
    // starts the loads on it.
    core::MainThreadQueue* queue = nullptr;
    // Main thread only.
    MusicPlayer::MusicClips clips;
    std::vector<Load> loads;
    bool checking = false;
    // Used from both sides: the worker polls it and posts through it, the main thread cancels it.
    core::WorkHandoff handoff;
};

StoredPlayList::~StoredPlayList() {
    if (!shared_) return;
    // Clearing the flag as well as cancelling makes a callback that still runs return before it
    // starts a load.
    shared_->checking = false;
    shared_->handoff.cancel();
}

StoredPlayList StoredPlayList::start(core::MainThreadQueue& queue, const std::string& text,
                                     const std::filesystem::path& dataFolder) {
    StoredPlayList out;
    out.shared_ = std::make_shared<Shared>();
    Shared& s = *out.shared_;
    s.queue = &queue;
    PlayListJson::ReadResult read = PlayListJson::read(text);
    if (!read.readable) {
        core::Log::warning(kTag, "the stored playlist cannot be read (" + read.problem +
                                     "); starting with an empty one and leaving the stored text as it is");
        // With no clips, no loads and checking still false, done() is true at once and finish()
        // returns an empty list.
        return out;
    }
    s.clips = std::move(read.clips);
    std::vector<Shared::Check> checks;
    for (std::size_t i = 0; i < s.clips.size(); ++i) {
        const MusicPlayer::MusicClip& record = *s.clips[i];
        if (record.type == MusicPlayer::Type::URL) continue;
        const std::string ending = lowerEnding(record.url);
        if (ending != "mp3" && ending != "wav") continue;
        checks.push_back({i, ending == "mp3", record.url, {}});
    }
    if (checks.empty()) return out;
    // Set before the work is handed over, so that done() cannot report true while loads is empty
    // only because the verdicts are pending.
    s.checking = true;
    // A stat of each copy is too slow for one frame with thousands of tracks: a worker checks
    // them and hands the list back; the loads start from there.
    const std::shared_ptr<Shared> shared = out.shared_;
    // The stop function gets a weak reference, so holding on to it does not keep the state alive.
    const std::weak_ptr<Shared> weak = shared;
    auto work = [shared, checks = std::move(checks), folder = dataFolder]() mutable {
        for (Shared::Check& c : checks) {
            // Asked before each record, so a cancel takes effect between two file checks instead
            // of after the whole list.
            if (shared->handoff.stopRequested()) return;
            // Only copies that import left in the data folder are read back; a stored text
            // that names anything else is not followed.
            if (!storage::DataFileUrl::check(folder, c.url, storage::DataFileUrl::Use::Open, &c.why) && c.why.empty())
                c.why = "it cannot be opened";
        }
        shared->handoff.post(*shared->queue, [shared, checks = std::move(checks)] {
            Shared& state = *shared;
            if (!state.checking) return;  // finished without waiting for the checks
            state.checking = false;
            for (const Shared::Check& c : checks) {
                // The index is still valid here: finish() moves clips away, but only with checking
                // cleared, and then the test above has returned.
                const MusicPlayer::MusicClip& record = *state.clips.at(c.index);
                if (!c.why.empty()) {
                    core::Log::warning(kTag, "stored track '" + record.name + "' cannot be played from " + record.url +
                                                 ": " + c.why + "; it stays in the list without audio");
                    continue;
                }
                state.loads.push_back({c.index, c.mp3,
                                       audio::AudioLoadRequest::start(*state.queue, record.url,
                                                                      c.mp3 ? audio::AudioLoadRequest::kMpegAudio
                                                                            : audio::AudioLoadRequest::kWav)});
            }
        });
    };
    const auto stop = [weak] {
        if (auto alive = weak.lock()) alive->handoff.cancel();
    };
    if (!core::WorkerPool::files().run(std::move(work), stop)) {
        // No callback will come to clear the flag, and done() would otherwise stay false.
        s.checking = false;
        core::Log::error(kTag, "cannot start checking the stored tracks; they stay in the list without audio");
    }
    return out;
}

bool StoredPlayList::done() const {
    if (!shared_) return true;
    // An empty loads counts as finished, so a list of streamed entries alone is done immediately.
    return !shared_->checking && std::all_of(shared_->loads.begin(), shared_->loads.end(),
                                             [](const Shared::Load& l) { return l.request->isDone(); });
}

std::size_t StoredPlayList::size() const { return shared_ ? shared_->clips.size() : 0; }
// Counts the loads started, finished ones included; it is 0 until the checks return and again
// after finish().
std::size_t StoredPlayList::loading() const { return shared_ ? shared_->loads.size() : 0; }

MusicPlayer::MusicClips StoredPlayList::finish(const std::shared_ptr<ui::Sprite>& emptyArt) {
    if (!shared_) return {};
    Shared& s = *shared_;
    if (s.checking) {
        core::Log::error(kTag, "the stored tracks took too long to check; they stay without audio");
        s.checking = false;
        s.handoff.cancel();
    }
    for (Shared::Load& load : s.loads) {
        MusicPlayer::MusicClip& record = *s.clips.at(load.index);
        // The order of these tests matters: the clip is dereferenced only once the request is done
        // and has no error.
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
        // Reached for failed and abandoned loads too, so an MP3 without audio still gets the
        // picture. Records that failed their check have no load and keep their icon.
        record.icon = load.mp3 ? emptyArt : nullptr;
    }
    // Once clips is moved out these indexes point at nothing, so they must not survive into
    // another call.
    s.loads.clear();
    return std::move(s.clips);
}
