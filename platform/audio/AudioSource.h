#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/core/ComponentOf.h"
#include "platform/core/LiveList.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace audio {

class Voice;

// Plays one clip on its object. Everything here runs on the main thread; the sound itself is
// made by the source's Voice, which the Mixer hands to the audio side while the source plays
// or is paused. What the calls below do reaches the audio side through the voice's atomics,
// and what they read back (time, the end of the clip) is what has actually been mixed.
class AudioSource : public core::ComponentOf<AudioSource> {
public:
    static constexpr std::string_view kTypeName = "AudioSource";

    AudioSource();
    // A copy keeps the clip and the settings, not the playback.
    AudioSource(const AudioSource& other);
    ~AudioSource() override;

    // Play when the object is created; a scene setting that scripts read and set.
    bool playOnAwake = false;

    void setClip(std::shared_ptr<AudioClip> clip);
    const std::shared_ptr<AudioClip>& clip() const { return clip_; }

    void play();
    // Keeps the position; play resumes from it.
    void pause();
    // Back to the start.
    void stop();
    // False once the clip has been mixed to its end (the source is then stopped at 0).
    bool isPlaying() const;
    bool isPaused() const;
    // The last play stopped because the clip's audio was mixed to its real end, wherever that
    // lay, and not by stop, a failure or a new clip. Cleared by play, stop, setTime and setClip.
    bool playedToEnd() const { return playedToEnd_; }
    // While playing: decoding has gone past the clip's length, so its audio runs on beyond it.
    bool decodedPastLength() const;

    // Seconds into the clip of what has been mixed. Setting clamps to the clip's length.
    double time() const;
    void setTime(double seconds);

    bool mute() const { return mute_; }
    void setMute(bool mute);
    float volume() const { return volume_; }
    // Clamped to 0..1.
    void setVolume(float volume);

    // Times the mix found the decoded frames run out before the clip's end.
    std::uint64_t underruns() const;

    // Mixer side (main thread). The voice, null without a clip.
    const std::shared_ptr<Voice>& voice() const { return voice_; }
    // Takes in an end or a failure the audio side reported; a failure is logged here, once. At
    // the real end the clip learns the length its audio turned out to have.
    void settle();
    // The sources alive in one engine, for its mixer.
    using List = core::LiveList<AudioSource, core::LiveOrder::Any>;

private:
    enum class State { Stopped, Playing, Paused };

    bool over() const;
    void newVoice();
    // A new generation starting at `seconds`: what was decoded for the old one is dropped.
    void restartAt(double seconds);
    void toStopped();
    void applyGain();

    void attached() override;

    List* list_ = nullptr;

    std::shared_ptr<AudioClip> clip_;
    std::shared_ptr<Voice> voice_;
    float volume_ = 1.0f;
    bool mute_ = false;
    State state_ = State::Stopped;
    bool playedToEnd_ = false;
    std::uint32_t generation_ = 0;
    double startTime_ = 0.0;  // where the current generation starts, in seconds
};

}  // namespace audio
