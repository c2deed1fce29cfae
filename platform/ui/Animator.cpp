/*
 * Steps clip playback layer by layer: a set trigger may first switch the state, then the events
 * that the step passes fire, then sampled track values are written to the objects. The layers
 * share one clip list, one transition list and one trigger set, so a trigger used up by a lower
 * layer is gone for the higher ones. Layers refer to clips by name and look them up on use,
 * because an event runs script code that may replace clips, switch states or destroy the animator.
 * A layer's entry number changes with its state, which is how a running step notices.
 */
#include "platform/ui/Animator.h"

#include "platform/core/Engine.h"
#include "platform/core/GameTime.h"
#include "platform/core/Log.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace ui {
namespace {

constexpr const char* kTag = "Animator";
// A tiny looping clip on a long frame would otherwise fire its events without end.
constexpr int kMaxLoopsPerStep = 64;

// currentState() returns a reference, so its bad-layer answer needs a string that outlives the
// call.
const std::string kNoState;

// Destroyed scripts are skipped, so a live one of the same class further on is still found.
core::Script* scriptOfClass(const core::GameObject& target, std::string_view className) {
    for (const auto& c : target.components())
        if (core::Script* s = c->asScript(); s && !s->isDestroyed() && s->className() == className) return s;
    return nullptr;
}

}  // namespace

void Animator::bind(core::Bindings& b) {
    b.add("SetTrigger", &Animator::SetTrigger);
    b.add("ResetTrigger", &Animator::ResetTrigger);
    b.add("Play", &Animator::Play);
}

void Animator::addClip(Clip c) {
    if (c.name.empty()) {
        core::Log::error(kTag, "a clip without a name was not added to the animator on '" + gameObject().name() + "'");
        return;
    }
    // Written as a negation so that NaN is caught too. The length is a divisor in
    // normalizedTime(), fireEvents() and applyTracks(), so it must be positive and finite.
    if (!(c.length > 0.0f) || std::isinf(c.length)) {
        core::Log::warning(
            kTag, "clip '" + c.name + "' has length " + std::to_string(c.length) + "; it plays as a clip of 1 s");
        c.length = 1.0f;
    }
    // sample() searches by binary search and needs this order. Being stable, the sort keeps two
    // keys of equal time as given, which makes a jump from the first value to the second.
    for (Track& t : c.tracks)
        std::stable_sort(t.keys.begin(), t.keys.end(), [](glm::vec2 a, glm::vec2 b) { return a.x < b.x; });
    // Copied before c is moved from, as the default state below still needs it.
    const std::string name = c.name;
    auto same = std::find_if(clips_.begin(), clips_.end(), [&](const Clip& k) { return k.name == name; });
    // Replaced in place: a layer playing this name keeps its time and goes on in the new clip.
    if (same != clips_.end()) {
        *same = std::move(c);
    } else {
        clips_.push_back(std::move(c));
    }
    if (layers_[0].state.empty()) layers_[0].state = name;
}

// The states are not looked up here, so transitions may be added before their clips;
// applyTransitions() checks the target when one is taken.
void Animator::addTransition(Transition t) {
    if (t.trigger.empty() || t.to.empty()) {
        core::Log::error(
            kTag, "a transition needs a trigger and a target state; not added (on '" + gameObject().name() + "')");
        return;
    }
    transitions_.push_back(std::move(t));
}

// defaultState may name a clip that is added later; advance() warns once if it is still unknown by
// then.
int Animator::addLayer(const std::string& defaultState) {
    Layer l;
    l.state = defaultState;
    layers_.push_back(std::move(l));
    return static_cast<int>(layers_.size()) - 1;
}

const Animator::Clip* Animator::clip(std::string_view name) const {
    for (const Clip& c : clips_)
        if (c.name == name) return &c;
    return nullptr;
}

const Animator::Layer* Animator::layer(int index, std::string_view call) const {
    if (index >= 0 && index < static_cast<int>(layers_.size())) return &layers_[static_cast<std::size_t>(index)];
    core::Log::warning(kTag,
                       std::string(call) + ": no layer " + std::to_string(index) + " on '" + gameObject().name() + "'");
    return nullptr;
}

// The entry number rises even when the same state restarts, so a restart from inside an event also
// ends the old run's events. Clearing the warning flag lets a new unknown state be reported.
void Animator::enter(Layer& l, const std::string& state) {
    l.state = state;
    l.time = 0;
    l.warnedMissing = false;
    ++l.entry;
}

void Animator::Play(const std::string& state) { playOnLayer(state, 0); }

// Both checks come before enter(), so a failed call leaves the current state running. Triggers
// that are set stay set.
void Animator::playOnLayer(const std::string& state, int index) {
    if (!layer(index, "Play")) return;
    if (!clip(state)) {
        core::Log::warning(kTag, "Play: no state '" + state + "' on '" + gameObject().name() + "'");
        return;
    }
    enter(layers_[static_cast<std::size_t>(index)], state);
}

void Animator::SetTrigger(const std::string& trigger) {
    if (trigger.empty()) {
        core::Log::warning(kTag, "SetTrigger with an empty name on '" + gameObject().name() + "'");
        return;
    }
    // A set, not a counter: setting a trigger twice before it is used allows one transition.
    triggers_.insert(trigger);
}

void Animator::ResetTrigger(const std::string& trigger) { triggers_.erase(trigger); }

bool Animator::isTriggerSet(const std::string& trigger) const { return triggers_.contains(trigger); }

const std::string& Animator::currentState(int index) const {
    const Layer* l = layer(index, "currentState");
    return l ? l->state : kNoState;
}

float Animator::normalizedTime(int index) const {
    const Layer* l = layer(index, "normalizedTime");
    if (!l) return 0.0f;
    const Clip* c = clip(l->state);
    // Not wrapped for loops: 5 s into a looping 2 s clip gives 2.5. An unknown state gives 0.
    return c ? static_cast<float>(l->time / c->length) : 0.0f;
}

void Animator::onUpdate() { advance(unscaledTime ? time().realDelta() : time().delta()); }

// Transitions are tried in the order they were added, and at most one is taken per call, so a
// chain of them needs several steps.
void Animator::applyTransitions(Layer& l) {
    for (const Transition& t : transitions_) {
        if (!t.from.empty() && t.from != l.state) continue;
        auto set = triggers_.find(t.trigger);
        if (set == triggers_.end()) continue;
        // Used up before the target is checked; otherwise a transition to an unknown state would
        // log its error again on every step.
        triggers_.erase(set);
        if (!clip(t.to)) {
            core::Log::error(kTag, "transition on '" + t.trigger + "' leads to the unknown state '" + t.to + "' (on '" +
                                       gameObject().name() + "')");
            continue;
        }
        enter(l, t.to);
        return;
    }
}

void Animator::advance(double seconds) {
    // A negative, NaN or infinite step counts as 0: transitions and tracks still apply, but time
    // stands still and no event fires.
    if (!(seconds >= 0.0) || std::isinf(seconds)) seconds = 0.0;
    // By index, not iterator or kept reference: an event may call addLayer(), which can move the
    // layers in memory. A layer added that way is advanced in this same step.
    for (std::size_t i = 0; i < layers_.size(); ++i) {
        applyTransitions(layers_[i]);
        const Clip* c = clip(layers_[i].state);
        if (!c) {
            if (!layers_[i].state.empty() && !layers_[i].warnedMissing) {
                layers_[i].warnedMissing = true;
                core::Log::warning(kTag, "layer " + std::to_string(i) + " on '" + gameObject().name() +
                                             "' plays the unknown state '" + layers_[i].state + "'");
            }
            continue;
        }
        const unsigned entry = layers_[i].entry;
        const double from = layers_[i].time;
        const double to = from + seconds;
        // Stored before the events run, so that a Play() from one of them can reset it to 0
        // without being overwritten.
        layers_[i].time = to;
        fireEvents(static_cast<int>(i), *c, from, to);
        // An event may have destroyed this animator or changed the state (and so the clips).
        if (isDestroyed()) return;
        // The state entered by the event stays at time 0 and writes its first pose in the next
        // step.
        if (layers_[i].entry != entry) continue;
        // Looked up again because c may dangle once an event has added a clip.
        if (const Clip* now = clip(layers_[i].state)) applyTracks(*now, layers_[i].time);
    }
}

void Animator::fireEvents(int layerIndex, const Clip& c, double from, double to) {
    // An empty step fires nothing, so an event at time 0 waits for the first step that moves time.
    if (c.events.empty() || to <= from) return;
    const auto index = static_cast<std::size_t>(layerIndex);
    const unsigned entry = layers_[index].entry;
    // Copies: an event may replace the clip the reference points into.
    const std::vector<Event> events = c.events;
    const double length = c.length;
    const bool loop = c.loop;
    // Playback covers [from, to); an event fires where its time (plus whole loops) lies inside.
    double loopStart = loop ? std::floor(from / length) * length : 0.0;
    // Passes beyond the cap are dropped, not made up later: a 0.01 s loop in a 1 s step gets 64 of
    // its roughly 100 passes.
    for (int n = 0; n < kMaxLoopsPerStep; ++n) {
        // Within a pass, events fire in list order, whatever their times.
        for (const Event& e : events) {
            const double at = loopStart + e.time;
            if (at >= from && at < to) {
                fireEvent(e);
                if (isDestroyed() || layers_[index].entry != entry) return;
            }
        }
        if (!loop) return;
        loopStart += length;
        if (loopStart >= to) return;
    }
}

void Animator::fireEvent(const Event& e) {
    // Tells a target that was never set, meaning the own object, from one that has gone, which is
    // reported below instead of being redirected here.
    core::GameObject* target = e.target.sameTarget(core::Ref<core::GameObject>()) ? &gameObject() : e.target.get();
    if (!target) {
        core::Log::error(kTag,
                         "event " + e.operation + " of '" + gameObject().name() + "' targets an object that is gone");
        return;
    }
    const auto dot = e.operation.find('.');
    if (dot == std::string::npos) {
        core::Log::error(
            kTag, "event '" + e.operation + "' of '" + gameObject().name() + "' is not of the form Class.operation");
        return;
    }
    // The first dot splits the name: "Panel.Open" gives class "Panel" and operation "Open".
    const std::string_view className = std::string_view(e.operation).substr(0, dot);
    core::Script* script = scriptOfClass(*target, className);
    if (!script) {
        core::Log::error(kTag, "event " + e.operation + " of '" + gameObject().name() + "': '" + target->name() +
                                   "' has no " + std::string(className) + " script");
        return;
    }
    engine().bindings().invoke(*script, std::string_view(e.operation).substr(dot + 1), e.arg);
}

// Needs at least one key, which applyTracks() ensures. Keys (0, 10) and (2, 20) at t = 0.5 give
// 12.5.
float Animator::sample(const Track& track, float t) {
    const auto& k = track.keys;
    if (t <= k.front().x) return k.front().y;
    if (t >= k.back().x) return k.back().y;
    // The returns above leave t strictly between the first and last key, so next has a key before
    // it and is not the end.
    auto next = std::upper_bound(k.begin(), k.end(), t, [](float v, glm::vec2 key) { return v < key.x; });
    const glm::vec2 b = *next;
    const glm::vec2 a = *(next - 1);
    if (track.property == Property::Active || b.x <= a.x) return a.y;
    return a.y + (b.y - a.y) * (t - a.x) / (b.x - a.x);
}

// A looping 1 s clip at 2.25 s samples at 0.25, and at exactly 2 s it is back at its first pose.
// Tracks apply in list order, so a later one wins on a shared property.
void Animator::applyTracks(const Clip& c, double t) {
    // Looping clips wrap; others hold their last pose.
    const double local =
        c.loop ? std::fmod(t, static_cast<double>(c.length)) : std::min(t, static_cast<double>(c.length));
    for (const Track& track : c.tracks)
        if (!track.keys.empty()) applyTrack(track, sample(track, static_cast<float>(local)));
}

void Animator::applyTrack(const Track& track, float v) {
    core::GameObject* o = track.path.empty() ? &gameObject() : gameObject().findChild(track.path);
    if (!o) {
        // Warned once per path, since this runs on every step.
        if (warnedPaths_.insert(track.path).second)
            core::Log::warning(kTag, "'" + gameObject().name() + "' has no child '" + track.path + "' to animate");
        return;
    }
    core::Transform& tr = o->transform();
    // Read first so that animating one axis keeps the others.
    glm::vec3 scale = tr.localScale();
    switch (track.property) {
    case Property::PositionX:
    case Property::PositionY: {
        const int axis = track.property == Property::PositionX ? 0 : 1;
        if (RectTransform* rt = o->getComponent<RectTransform>()) {
            rt->anchoredPosition[axis] = v;
        } else {
            glm::vec3 p = tr.localPosition();
            p[axis] = v;
            tr.setLocalPosition(p);
        }
        break;
    }
    case Property::ScaleX:
        scale.x = v;
        tr.setLocalScale(scale);
        break;
    case Property::ScaleY:
        scale.y = v;
        tr.setLocalScale(scale);
        break;
    case Property::ScaleUniform: tr.setLocalScale(glm::vec3(v)); break;
    case Property::RotationZ: {
        glm::vec3 euler = tr.localEulerAngles();
        euler.z = v;
        tr.setLocalEulerAngles(euler);
        break;
    }
    case Property::Alpha:
        if (Graphic* g = o->getComponent<Graphic>()) g->color.a = v;
        break;
    case Property::Active:
        // Set only on a change, so a steady value does not call setActive() on every step.
        if (o->activeSelf() != (v >= 0.5f)) o->setActive(v >= 0.5f);
        break;
    }
}

}  // namespace ui
