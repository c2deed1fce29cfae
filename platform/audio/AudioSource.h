#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/audio/Decoder.h"
#include "platform/core/ComponentOf.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

struct SRC_STATE_tag;

namespace audio {

// Plays one clip on its object. The Mixer pulls its sound; the source decodes ahead of the
// mix into a buffer it owns, converting to the output rate when the clip's rate differs.
class AudioSource : public core::ComponentOf<AudioSource> {
public:
    static constexpr std::string_view kTypeName = "AudioSource";

    AudioSource() = default;
    // A copy keeps the clip and the settings, not the playback.
    AudioSource(const AudioSource& other);
    ~AudioSource() override;

    void setClip(std::shared_ptr<AudioClip> clip);
    const std::shared_ptr<AudioClip>& clip() const { return clip_; }

    void play();
    // Keeps the position; play resumes from it.
    void pause();
    // Back to the start.
    void stop();
    bool isPlaying() const { return state_ == State::Playing; }
    bool isPaused() const { return state_ == State::Paused; }

    // Seconds into the clip of what has been mixed. Setting clamps to the clip's length.
    double time() const { return time_; }
    void setTime(double seconds);

    bool mute() const { return mute_; }
    void setMute(bool mute) { mute_ = mute; }
    float volume() const { return volume_; }
    // Clamped to 0..1.
    void setVolume(float volume);

    // Times the mix found the decode buffer empty before the clip's end.
    std::uint64_t underruns() const { return underruns_; }

    // Mixer side. prepare decodes until `framesAhead` output frames are buffered.
    void prepare(int outputRate, std::size_t framesAhead);
    // Adds the next `frames` buffered frames into `out`; never allocates.
    void mixInto(float* out, std::size_t frames, int outputChannels);

private:
    enum class State { Stopped, Playing, Paused };

    bool open(int outputRate, std::size_t framesAhead);
    void closeStream();
    void finish();
    void pushFrames(const float* frames, std::size_t count);

    std::shared_ptr<AudioClip> clip_;
    float volume_ = 1.0f;
    bool mute_ = false;
    State state_ = State::Stopped;
    double time_ = 0.0;
    std::uint64_t underruns_ = 0;

    // The open stream, made on the first prepare after play or a seek.
    std::unique_ptr<Decoder> decoder_;
    SRC_STATE_tag* resampler_ = nullptr;
    double ratio_ = 1.0;
    int outputRate_ = 0;
    int channels_ = 0;
    bool inputEnded_ = false;
    bool streamEnded_ = false;
    bool failed_ = false;
    std::vector<float> input_;      // decoded, at the clip's rate
    std::size_t inputOffset_ = 0;   // frames of input_ already converted
    std::size_t inputFrames_ = 0;   // frames of input_ still to convert
    std::vector<float> converted_;  // at the output rate
    std::vector<float> ring_;       // buffered output frames
    std::size_t ringFrames_ = 0;
    std::size_t readFrame_ = 0;
    std::size_t buffered_ = 0;
};

}  // namespace audio
