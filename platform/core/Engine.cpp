/*
 * Drives the frame and the life of scene objects: making, cloning, finding and destroying them.
 * destroy() only marks and queues; the frame empties the queue after its script steps and before a
 * pending scene load, layout and render. Cloning copies the object tree first and the components
 * second, since a reference can be redirected only once its target has a copy. The searches by
 * name, tag and type share forEachObject(), which passes over destroyed objects.
 */
#include "platform/core/Engine.h"

#include "platform/core/CloneScope.h"
#include "platform/core/EngineSystem.h"
#include "platform/core/Log.h"
#include "platform/core/ProgrammerError.h"
#include "platform/core/Scene.h"

#include <algorithm>

namespace core {

// The scene manager receives an engine whose later members, such as systems_ and the destroy
// queues, are not constructed yet, so its constructor must not touch them.
Engine::Engine() : scenes_(*this) {}

Engine::~Engine() {
    // Waiting work is dropped before the scenes, so that nothing deferred is left for objects that
    // are going away.
    tasks_.clear();
    scheduler_.clear();
    scenes_.unloadAll();
    // onDestroy may have scheduled or started more.
    tasks_.clear();
    scheduler_.clear();
    scripts_.clear();
}

template <class Hook>
void Engine::eachSystem(Hook hook) {
    for (const SystemEntry& e : systems_) hook(*e.system);
}

// The frame order. Each step sees the results of the steps above it.
void Engine::frame(double realDelta) {
    if (inFrame_) programmerError("Engine::frame was called from inside a frame");
    // The destructor clears the flag, so a frame left by an exception does not block the next one.
    struct InFrame {
        bool& flag;
        explicit InFrame(bool& f) : flag(f) { flag = true; }
        ~InFrame() { flag = false; }
    } inFrame(inFrame_);
    time_.beginFrame(realDelta);
    mainThread_.drain();                                      // results posted by other threads
    eachSystem([&](EngineSystem& s) { s.input(*this); });     // input, UI pointer events, button callbacks
    runFixedSteps();                                          // script fixed steps, then physics and contacts
    scripts_.runStarts();                                     // starts of new scripts,
    scripts_.runFrameSteps();                                 // then frame steps
    scheduler_.runDue(time_.time(), bindings_);               // scheduled calls
    tasks_.resumeReady(time_.time(), time_.frameCount());     // deferred tasks
    scripts_.runLateSteps();                                  // late steps
    eachSystem([&](EngineSystem& s) { s.lateStep(*this); });  // camera follow
    processDestroyQueue();                                    // destroy queue
    scenes_.applyPendingLoad();                               // pending scene load
    eachSystem([&](EngineSystem& s) { s.layout(*this); });    // UI layout
    eachSystem([&](EngineSystem& s) { s.render(*this); });    // render
}

void Engine::runFixedSteps() {
    // The clock decides how many steps are due, possibly none. Within each step scripts go before
    // systems, so physics works on what the scripts have just set.
    const int steps = time_.takeFixedSteps();
    for (int i = 0; i < steps; ++i) {
        scripts_.runFixedSteps();
        eachSystem([&](EngineSystem& s) { s.fixedStep(*this, time_.fixedDelta()); });
    }
}

void Engine::addSystem(EngineSystem& system, int order) {
    // eachSystem() walks systems_ with live iterators, which an insertion could invalidate.
    if (inFrame_) programmerError("a system was added during a frame; add it between frames");
    const auto same = [&](const SystemEntry& e) { return e.system == &system; };
    // Adding a system twice changes nothing, even with another order; remove it first to move it.
    if (std::find_if(systems_.begin(), systems_.end(), same) != systems_.end()) return;
    // The new system goes before the first entry that sorts strictly after it, so equals keep the
    // order they were added in. With orders 0, 0 and 5 in one phase, another 0 lands third, ahead
    // of the 5.
    const auto before = [&](const SystemEntry& e) {
        return std::pair(system.phase(), order) < std::pair(e.system->phase(), e.order);
    };
    systems_.insert(std::find_if(systems_.begin(), systems_.end(), before), SystemEntry{&system, order});
}

void Engine::removeSystem(EngineSystem& system) {
    if (inFrame_) programmerError("a system was removed during a frame; remove it between frames");
    std::erase_if(systems_, [&](const SystemEntry& e) { return e.system == &system; });
}

void Engine::notifySceneLoaded() {
    eachSystem([&](EngineSystem& s) { s.sceneLoaded(*this); });
}

GameObject& Engine::createObject(std::string name, GameObject* parent) {
    auto object = std::make_shared<GameObject>(GameObject::Key{}, *this, std::move(name));
    // Taken before the pointer is moved away; the object lives on with its new owner.
    GameObject& created = *object;
    if (parent) {
        parent->adoptChild(std::move(object), parent->childCount());
    } else {
        scenes_.buildTarget().adoptRoot(std::move(object));
    }
    return created;
}

std::shared_ptr<GameObject> Engine::copyTree(const GameObject& original, CloneScope& scope,
                                             std::vector<std::pair<const GameObject*, GameObject*>>& pairs) {
    auto copy = std::make_shared<GameObject>(GameObject::Key{}, *this, original.name());
    copy->tag_ = original.tag_;
    copy->layer_ = original.layer_;
    copy->activeSelf_ = original.activeSelf_;
    copy->activeInHierarchy_ = original.activeSelf_;
    copy->transform_.copyLocalFrom(original.transform_);
    scope.mapObject(&original, copy);
    // Announced now, copied later: a reference copied in the second pass must already know
    // every component that lies inside the tree.
    for (const auto& c : original.components_)
        if (!c->isDestroyed()) scope.mapComponent(c.get(), nullptr);
    pairs.emplace_back(&original, copy.get());
    for (const auto& child : original.children_) {
        if (child->isDestroyed()) continue;
        std::shared_ptr<GameObject> c = copyTree(*child, scope, pairs);
        c->parent_ = copy.get();
        copy->children_.push_back(std::move(c));
    }
    return copy;
}

GameObject& Engine::clone(GameObject& original, GameObject* parent) {
    CloneScope scope;
    std::vector<std::pair<const GameObject*, GameObject*>> pairs;
    std::shared_ptr<GameObject> root = copyTree(original, scope, pairs);

    // The components; their references register with the scope as they are copied.
    for (auto& [from, to] : pairs) {
        for (const auto& c : from->components_) {
            if (c->isDestroyed()) continue;
            std::shared_ptr<Component> copy = c->cloneComponent();
            scope.mapComponent(c.get(), copy);
            // The owner must be set before attached(), which may rely on having an object.
            copy->owner_ = to;
            copy->attached();
            to->components_.push_back(std::move(copy));
        }
    }
    // Comes before the copy is placed, so that code run by its creation finds the references
    // already redirected.
    scope.resolve();

    // Placed last, so that creation sees the whole copy.
    GameObject& result = *root;
    if (parent) {
        parent->adoptChild(std::move(root), parent->childCount());
    } else {
        // The copied local values are relative to the original's parent, which a root does not
        // have. An original at x = 2 under an unrotated, unscaled parent at x = 10 gives a copy at
        // x = 12.
        result.transform_.setLocalPosition(original.transform_.position());
        result.transform_.setLocalRotation(original.transform_.rotation());
        scenes_.buildTarget().adoptRoot(std::move(root));
    }
    return result;
}

void Engine::destroy(GameObject& object) {
    if (object.isDestroyed()) return;
    object.markDestroyedRecursive();
    // The queue shares ownership, so the object stays in memory until its onDestroy has run.
    destroyQueue_.push_back(object.shared_from_this());
}

void Engine::destroy(Component& component) {
    // Also returns when the owning object is already destroyed: the component then goes with its
    // object.
    if (component.isDestroyed()) return;
    component.destroyed_ = true;
    if (component.owner_) component.owner_->tellWatcher();
    componentDestroyQueue_.push_back(component.shared_from_this());
}

void Engine::processDestroyQueue() {
    // onDestroy may destroy more; those go in the next round.
    for (int round = 0; round < 16 && (!destroyQueue_.empty() || !componentDestroyQueue_.empty()); ++round) {
        std::vector<std::shared_ptr<GameObject>> objects;
        std::vector<std::shared_ptr<Component>> components;
        // Swapped out so that a destroy() called from onDestroy fills the emptied queues and not
        // the vectors being walked.
        objects.swap(destroyQueue_);
        components.swap(componentDestroyQueue_);
        for (const auto& c : components)
            if (Script* s = c->asScript()) scripts_.runDestroy(*s);
        for (const auto& o : objects) scripts_.runDestroy(*o);
        // Nothing may point at them once they are freed below.
        tasks_.dropDestroyedOwners();
        scheduler_.dropDestroyedOwners();
        scripts_.purgeDestroyed();
        // This only unlinks the component. The local vector still holds it, so it cannot be freed
        // before the round ends.
        for (const auto& c : components) std::erase(c->owner_->components_, c);
        for (const auto& o : objects) o->detach();
    }
    if (!destroyQueue_.empty() || !componentDestroyQueue_.empty())
        Log::warning("CORE",
                     "objects destroyed while destroying other objects kept on for 16 rounds; the rest go next frame");
}

void Engine::keepAcrossLoads(GameObject& object) {
    GameObject& root = object.root();
    if (root.scene() == &scenes_.survivors() || root.isDestroyed()) return;
    std::shared_ptr<GameObject> held = root.detach();
    scenes_.survivors().adoptRoot(std::move(held));
}

void Engine::forEachObject(bool includeInactive, const std::function<bool(GameObject&)>& visit) const {
    // The result means "keep going". A skipped object returns true, so its siblings are still
    // visited while its whole subtree is left out.
    std::function<bool(GameObject&)> walk = [&](GameObject& o) {
        if (o.isDestroyed() || (!includeInactive && !o.activeInHierarchy())) return true;
        if (!visit(o)) return false;
        // Goes by index and rereads the count each time, so a visitor may add children without
        // invalidating the loop.
        for (std::size_t i = 0; i < o.childCount(); ++i)
            if (!walk(*o.children()[i])) return false;
        return true;
    };
    for (Scene* scene : scenes_.loaded()) {
        for (std::size_t i = 0; i < scene->roots().size(); ++i)
            if (!walk(*scene->roots()[i])) return;
    }
}

GameObject* Engine::find(std::string_view name, bool includeInactive) const {
    GameObject* found = nullptr;
    forEachObject(includeInactive, [&](GameObject& o) {
        if (o.name() == name) found = &o;
        return found == nullptr;
    });
    return found;
}

GameObject* Engine::findWithTag(std::string_view tag) const {
    GameObject* found = nullptr;
    forEachObject(false, [&](GameObject& o) {
        if (o.compareTag(tag)) found = &o;
        return found == nullptr;
    });
    return found;
}

std::vector<GameObject*> Engine::findAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    forEachObject(false, [&](GameObject& o) {
        if (o.compareTag(tag)) out.push_back(&o);
        return true;
    });
    return out;
}

GameObject* Engine::findByPath(std::string_view path) const {
    constexpr std::string_view anywhere = "**/";
    if (path.starts_with(anywhere)) {
        const std::string_view rest = path.substr(anywhere.size());
        const std::size_t cut = rest.find('/');
        if (cut == std::string_view::npos) return find(rest, true);
        // "**/Row/Label": the first object named Row, anywhere, that has that child path.
        const std::string_view head = rest.substr(0, cut);
        const std::string_view tail = rest.substr(cut + 1);
        GameObject* found = nullptr;
        forEachObject(true, [&](GameObject& o) {
            if (o.name() == head) found = o.findChild(tail);
            return found == nullptr;
        });
        return found;
    }
    const std::size_t slash = path.find('/');
    // Without a slash this is the whole path, so a lone name matches scene roots only.
    const std::string_view first = path.substr(0, slash);
    for (Scene* scene : scenes_.loaded()) {
        for (const auto& r : scene->roots()) {
            if (r->isDestroyed() || r->name() != first) continue;
            if (slash == std::string_view::npos) return r.get();
            // Roots may share a name: one that lacks the rest of the path does not end the search.
            if (GameObject* o = r->findChild(path.substr(slash + 1))) return o;
        }
    }
    return nullptr;
}

}  // namespace core
