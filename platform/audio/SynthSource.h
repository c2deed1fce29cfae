#pragma once

#include "platform/core/ComponentOf.h"
#include "platform/core/LiveList.h"

#include <memory>
#include <string_view>

namespace audio {

class Synth;
class SynthVoice;

// Plays a sound made in code (a Synth) on its object, through the engine's mixer at the
// mixer's effects volume. Main thread only; the mixer hands the synth's voice to the audio
// side while the source plays or is paused and works out its gains each render turn: a
// `spatial` source is panned and faded by where its object is from the engine's
// AudioListener (its own pan otherwise), and one that `followsTimeScale` falls silent while
// the game is paused, its synth waiting where it was. The source's sound ends with its object.
class SynthSource : public core::ComponentOf<SynthSource> {
public:
    static constexpr std::string_view kTypeName = "SynthSource";

    SynthSource();
    // A copy keeps the settings, not the synth: one synth cannot play in two places.
    SynthSource(const SynthSource& other);
    ~SynthSource() override;

    // Panned and faded by the listener when there is one.
    bool spatial = true;
    // Silent while the game is paused (a time scale at the paused scale); result cues that
    // play over the pause set this false.
    bool followsTimeScale = true;

    // The synth to play from now on, prepared for the mixer's rate before it first renders.
    // Replaces the one before (stopped); a fresh synth re-triggers a one-shot.
    void setSynth(std::shared_ptr<Synth> synth);
    const std::shared_ptr<Synth>& synth() const { return synth_; }

    void play();
    // Keeps the synth where it is; play goes on from there.
    void pause();
    // Silences it; play goes on with the same synth (a one-shot that ended needs a fresh one).
    void stop();
    // False once a one-shot has ended, or when paused or stopped.
    bool isPlaying() const;
    bool isPaused() const;

    float volume() const { return volume_; }
    // Clamped to 0..1.
    void setVolume(float volume);
    float pan() const { return pan_; }
    // -1 left .. 1 right, clamped; heard when not spatial or without a listener.
    void setPan(float pan);

    // Mixer side (main thread). The voice, null without a synth.
    const std::shared_ptr<SynthVoice>& voice() const { return voice_; }
    // Takes in the end of a one-shot: the source is then stopped.
    void settle();
    // The sources alive in one engine, for its mixer.
    using List = core::LiveList<SynthSource, core::LiveOrder::Any>;

private:
    enum class State { Stopped, Playing, Paused };

    bool ended() const;
    void attached() override;

    List* list_ = nullptr;
    std::shared_ptr<Synth> synth_;
    std::shared_ptr<SynthVoice> voice_;
    float volume_ = 1.0f;
    float pan_ = 0.0f;
    State state_ = State::Stopped;
};

}  // namespace audio
