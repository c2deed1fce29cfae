#pragma once

#include "platform/core/BindArg.h"
#include "platform/core/Bindings.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/ScriptOf.h"

#include <glm/glm.hpp>

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

// A small state machine of clips that animate an object and its children on game time, so a
// paused game (time scale 0.0001) holds its animations almost still.
//
// Each layer plays one state (a clip) at a time. A trigger stays set until a transition from
// the current state of some layer consumes it; transitions are checked at the start of each
// frame step. Clip events call bound script operations each time playback passes their time.
class Animator : public core::ScriptOf<Animator> {
public:
    static constexpr std::string_view kClassName = "Animator";
    static void bind(core::Bindings& b);

    struct Event {
        float time = 0;
        // "Class.operation" on the first script of that class on target.
        std::string operation;
        core::BindArg arg;
        // Empty: the animator's own object.
        core::Ref<core::GameObject> target;
    };
    // PositionX/Y move the RectTransform's anchoredPosition when there is one, else the local
    // position; Scale* set localScale; RotationZ sets the local z rotation in degrees; Alpha
    // sets the alpha of the object's Graphic colour; Active shows the object while the value
    // is 0.5 or more (and holds each key until the next one instead of blending).
    enum class Property { PositionX, PositionY, ScaleX, ScaleY, ScaleUniform, RotationZ, Alpha, Active };
    struct Track {
        // Child path from the animator's object ("Panel/Icon"); empty: the object itself.
        std::string path;
        Property property = Property::PositionX;
        // (time, value), sorted by time; linear between keys, held before the first and
        // after the last.
        std::vector<glm::vec2> keys;
    };
    struct Clip {
        std::string name;
        float length = 1;
        bool loop = false;
        std::vector<Event> events;
        std::vector<Track> tracks;
    };
    struct Transition {
        // Empty: from any state.
        std::string from;
        std::string trigger;
        std::string to;
    };

    // A clip of an existing name replaces it. The first clip becomes layer 0's default state.
    void addClip(Clip clip);
    void addTransition(Transition transition);
    // A new layer, playing defaultState; returns its index. Layer 0 always exists.
    int addLayer(const std::string& defaultState);

    // Restarts the state on layer 0 (playOnLayer for the others). An unknown state is logged
    // and ignored.
    void Play(const std::string& state);
    void playOnLayer(const std::string& state, int layer);
    void SetTrigger(const std::string& trigger);
    void ResetTrigger(const std::string& trigger);
    bool isTriggerSet(const std::string& trigger) const;

    // Empty before any clip exists or for a bad layer.
    const std::string& currentState(int layer = 0) const;
    // Time in the current state over its clip's length: passes 1.0 at the end and keeps
    // growing, like a play counter.
    float normalizedTime(int layer = 0) const;
    int layerCount() const { return static_cast<int>(layers_.size()); }

    // Plays on real time instead of game time: an overlay that must move while the game is
    // paused (the music panel over a paused level).
    bool unscaledTime = false;

    // Moves every layer on by `seconds` of game time: transitions, events, then the tracks.
    // The frame step calls it with time().delta().
    void advance(double seconds);

protected:
    void onUpdate() override;

private:
    struct Layer {
        std::string state;
        double time = 0;
        // Bumps on every state change, so events of a state left mid-step stop firing.
        unsigned entry = 0;
        bool warnedMissing = false;
    };

    const Clip* clip(std::string_view name) const;
    const Layer* layer(int index, std::string_view call) const;
    void enter(Layer& layer, const std::string& state);
    void applyTransitions(Layer& layer);
    void fireEvents(int layerIndex, const Clip& clip, double from, double to);
    void fireEvent(const Event& event);
    void applyTracks(const Clip& clip, double time);
    void applyTrack(const Track& track, float value);
    static float sample(const Track& track, float time);

    std::vector<Clip> clips_;
    std::vector<Transition> transitions_;
    std::vector<Layer> layers_{Layer{}};
    std::set<std::string, std::less<>> triggers_;
    std::set<std::string, std::less<>> warnedPaths_;
};

}  // namespace ui
