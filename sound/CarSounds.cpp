#include "sound/CarSounds.h"

#include "game/CarBehavior.h"
#include "platform/core/Engine.h"
#include "platform/vehicle/VehicleController.h"
#include "sound/CueSynth.h"
#include "sound/DriveState.h"
#include "sound/EngineSynth.h"
#include "sound/RumbleSynth.h"
#include "sound/SquealSynth.h"
#include "sound/TyreModel.h"

#include <string>

audio::SynthSource& CarSounds::sourceNamed(std::string_view name) {
    // A copy of the car already carries its sources.
    core::GameObject* holder = gameObject().findChild(name);
    if (!holder) holder = &engine().createObject(std::string(name), &gameObject());
    if (auto* source = holder->getComponent<audio::SynthSource>()) return *source;
    return holder->addComponent<audio::SynthSource>();
}

void CarSounds::onCreate() {
    engine_ = std::make_shared<EngineSynth>();
    squeal_ = std::make_shared<SquealSynth>();
    rumble_ = std::make_shared<RumbleSynth>();
    struct Loop {
        core::Ref<audio::SynthSource>& ref;
        const char* name;
        std::shared_ptr<audio::Synth> synth;
    };
    for (const Loop& l : {Loop{engineSource_, "EngineSound", engine_}, Loop{squealSource_, "SquealSound", squeal_},
                          Loop{rumbleSource_, "RumbleSound", rumble_}}) {
        audio::SynthSource& source = sourceNamed(l.name);
        source.setSynth(l.synth);
        l.ref = source;
    }
    pickupSource_ = sourceNamed("PickupSound");
    thudSource_ = sourceNamed("ThudSound");
    audio::SynthSource& result = sourceNamed("ResultSound");
    result.followsTimeScale = false;
    resultSource_ = result;
}

void CarSounds::onStart() {
    note_ = EngineNote{};
    if (const auto* behaviour = gameObject().getComponent<CarBehavior>()) {
        flagsSeen_ = behaviour->flag_collect;
        checkpointsSeen_ = behaviour->checkpoint_collect;
    }
    finishSeen_ = CarBehavior::lcom;
    failSeen_ = CarBehavior::lfail || CarBehavior::lfail_Target;
    for (const auto* ref : {&engineSource_, &squealSource_, &rumbleSource_})
        if (audio::SynthSource* source = ref->get()) source->play();
}

void CarSounds::onFixedUpdate() {
    // Before the world steps: the speed a contact reported after this step was hit at.
    if (const auto* car = gameObject().getComponent<vehicle::VehicleController>()) speedBeforeStep_ = car->speedKmh();
}

void CarSounds::onUpdate() {
    if (const auto* car = gameObject().getComponent<vehicle::VehicleController>()) {
        const DriveState s = DriveState::of(*car);
        // Game time: while paused the note holds (its source is silent then anyway).
        note_.step(s.forwardKmh, s.throttle, s.brake, time().delta());
        engine_->setFiringHz(note_.firingHz());
        engine_->setLoad(note_.load());
        squeal_->setLevel(TyreModel::squealLevel(s));
        squeal_->setPitchHz(TyreModel::squealHz(s));
        rumble_->setLevel(TyreModel::rumbleLevel(s));
    }
    watchPickups();
    watchResult();
}

void CarSounds::onLateUpdate() { watchResult(); }

void CarSounds::onContact(core::GameObject& other) {
    if (!other.compareTag("wall")) return;
    const CueDesign thud = CueDesign::thud(speedBeforeStep_);
    if (thud.count > 0) play(thudSource_, thud);
}

void CarSounds::onTriggerEnter(core::GameObject& other) {
    // CarBehavior takes in a health pickup the first time it is reported (and destroys it);
    // a repeated report of the same one before it leaves the world counts for nothing.
    if (other.compareTag("health")) {
        const core::Ref<core::GameObject> pickup(other);
        if (!pickup.sameTarget(lastPickup_)) play(pickupSource_, CueDesign::of(Cue::Health));
        lastPickup_ = pickup;
    }
    // A finish line crossed with the targets unmet raises lfail_Target right here.
    watchResult();
}

void CarSounds::play(const core::Ref<audio::SynthSource>& ref, const CueDesign& design) {
    audio::SynthSource* source = ref.get();
    if (!source) return;
    // A fresh synth replaces (and stops) the cue before it.
    source->setSynth(std::make_shared<CueSynth>(design));
    source->play();
}

void CarSounds::watchPickups() {
    const auto* behaviour = gameObject().getComponent<CarBehavior>();
    if (!behaviour) return;
    // A new run sets the counts back to zero.
    if (behaviour->flag_collect < flagsSeen_) flagsSeen_ = behaviour->flag_collect;
    if (behaviour->checkpoint_collect < checkpointsSeen_) checkpointsSeen_ = behaviour->checkpoint_collect;
    if (behaviour->checkpoint_collect > checkpointsSeen_) play(pickupSource_, CueDesign::of(Cue::Checkpoint));
    else if (behaviour->flag_collect > flagsSeen_) play(pickupSource_, CueDesign::of(Cue::Flag));
    flagsSeen_ = behaviour->flag_collect;
    checkpointsSeen_ = behaviour->checkpoint_collect;
}

void CarSounds::watchResult() {
    const bool finished = CarBehavior::lcom;
    const bool failed = CarBehavior::lfail || CarBehavior::lfail_Target;
    if (finished && !finishSeen_) play(resultSource_, CueDesign::of(Cue::Finish));
    else if (failed && !failSeen_) play(resultSource_, CueDesign::of(Cue::Failure));
    finishSeen_ = finishSeen_ || finished;
    failSeen_ = failSeen_ || failed;
}
