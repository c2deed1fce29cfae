#pragma once

#include "platform/audio/SynthSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/ScriptOf.h"
#include "sound/CueDesign.h"
#include "sound/EngineNote.h"

#include <memory>
#include <string_view>

class CueSynth;
class EngineSynth;
class RumbleSynth;
class SquealSynth;

// The sounds of the car it sits on, read from the car's VehicleController and CarBehavior:
// the engine note (EngineNote stepped with each frame's game time), the tyres' squeal while
// the car drifts and their rumble off the road, a thud on hitting a wall at the speed the car
// had before the hit, and the cues of the objectives and of the level's result.
//
// Its sources are children of the car (so they are heard where the car is): "EngineSound",
// "SquealSound", "RumbleSound", "PickupSound" (flag, checkpoint, health), "ThudSound" and
// "ResultSound" (finish and failure: heard on the paused result panel). All but the last fall
// silent while the game is paused.
//
// A pickup's cue plays only when CarBehavior counts it: flags and checkpoints by its counts,
// a health pickup on its first report. The result cues play when CarBehavior::lcom or lfail
// (or lfail_Target) turns true; the game manager lowers those flags again within a frame, so
// they are watched after every step that may raise them.
class CarSounds : public core::ScriptOf<CarSounds> {
public:
    static constexpr std::string_view kClassName = "CarSounds";

    const EngineNote& note() const { return note_; }
    // The speed the car had before the last physics step, km/h.
    float speedBeforeStep() const { return speedBeforeStep_; }

protected:
    void onCreate() override;
    void onStart() override;
    void onFixedUpdate() override;
    void onUpdate() override;
    void onLateUpdate() override;
    void onContact(core::GameObject& other) override;
    void onTriggerEnter(core::GameObject& other) override;

private:
    audio::SynthSource& sourceNamed(std::string_view name);
    void play(const core::Ref<audio::SynthSource>& source, const CueDesign& design);
    void watchPickups();
    void watchResult();

    core::Ref<audio::SynthSource> engineSource_;
    core::Ref<audio::SynthSource> squealSource_;
    core::Ref<audio::SynthSource> rumbleSource_;
    core::Ref<audio::SynthSource> pickupSource_;
    core::Ref<audio::SynthSource> thudSource_;
    core::Ref<audio::SynthSource> resultSource_;
    std::shared_ptr<EngineSynth> engine_;
    std::shared_ptr<SquealSynth> squeal_;
    std::shared_ptr<RumbleSynth> rumble_;

    EngineNote note_;
    float speedBeforeStep_ = 0.0f;
    int flagsSeen_ = 0;
    int checkpointsSeen_ = 0;
    core::Ref<core::GameObject> lastPickup_;
    bool finishSeen_ = false;
    bool failSeen_ = false;
};
