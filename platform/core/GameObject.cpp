/*
 * Keeps the object tree consistent as objects move, hide and die. The parent link, the scene
 * pointer, the cached active flag and the counts of watched objects depend on one another, so a
 * move follows a set order: detach takes the object out of its old list, an adopt call puts it
 * into the new one, and placeChanged then tells the watchers in the moved subtree. Scripts are
 * created or activated only for objects that are active in the hierarchy and live.
 */
#include "platform/core/GameObject.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

#include <algorithm>
#include <stdexcept>

namespace core {

// Key is private and its constructor explicit, so only the class and its friends can make one,
// while std::make_shared can still call this public constructor.
GameObject::GameObject(Key, Engine& engine, std::string name)
    : engine_(&engine), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() { tellWatcher(); }

void GameObject::setWatcher(ObjectWatcher* watcher) {
    // The old contribution must leave the ancestors before watcher_ changes, because carryWatched
    // counts by whether watcher_ is set.
    carryWatched(false);
    watcher_ = watcher;
    carryWatched(true);
}

void GameObject::carryWatched(bool arriving) {
    // An object with its own watcher and two watched descendants carries 3, so each ancestor gains
    // or loses 3.
    const std::size_t count = watchedBelow_ + (watcher_ ? 1 : 0);
    if (count == 0) return;
    for (GameObject* o = parent_; o; o = o->parent_) {
        if (arriving) {
            o->watchedBelow_ += count;
        } else {
            o->watchedBelow_ -= count;
        }
    }
}

void GameObject::placeChanged() {
    tellWatcher();
    // A subtree without watchers is skipped whole, which keeps moving a large unwatched tree
    // cheap.
    if (watchedBelow_ == 0) return;
    for (const auto& child : children_) child->placeChanged();
}

Bindings& GameObject::bindings() const { return engine_->bindings(); }

bool GameObject::isLive() const { return scene_ && scene_->isLive(); }

GameObject& GameObject::root() {
    GameObject* o = this;
    while (o->parent_) o = o->parent_;
    return *o;
}

void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    refreshActiveInHierarchy();
    // Switching on under a hidden parent starts nothing yet; activeInHierarchy_ is still false
    // then.
    if (activeInHierarchy_ && isLive()) engine_->scripts().activate(*this);
}

void GameObject::refreshActiveInHierarchy() {
    const bool parentActive = parent_ ? parent_->activeInHierarchy_ : true;
    const bool was = activeInHierarchy_;
    activeInHierarchy_ = parentActive && activeSelf_;
    if (activeInHierarchy_ != was) tellWatcher();
    for (const auto& child : children_) child->refreshActiveInHierarchy();
}

GameObject& GameObject::child(std::size_t index) const {
    if (index >= children_.size())
        throw std::out_of_range("child " + std::to_string(index) + " of '" + name_ + "', which has " +
                                std::to_string(children_.size()) + " children");
    return *children_[index];
}

GameObject* GameObject::findChild(std::string_view path) const {
    const GameObject* current = this;
    while (!path.empty() && current) {
        const std::size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const GameObject* next = nullptr;
        for (const auto& c : current->children_) {
            if (!c->destroyed_ && c->name_ == part) {
                next = c.get();
                break;
            }
        }
        current = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    // An empty path never leaves this object and gives nullptr, not the object itself.
    return const_cast<GameObject*>(current == this ? nullptr : current);
}

std::size_t GameObject::siblingIndex() const {
    // With neither parent nor scene, the search runs over its own children, finds no match and
    // gives 0.
    const auto& list = parent_ ? parent_->children_ : (scene_ ? scene_->roots_ : children_);
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return i;
    return 0;
}

void GameObject::setSiblingIndex(std::size_t index) {
    auto& list = parent_ ? parent_->children_ : scene_->roots_;
    auto it = std::find_if(list.begin(), list.end(), [this](const auto& p) { return p.get() == this; });
    if (it == list.end()) return;
    // The list owns the object, so this pointer keeps it alive between erase and insert.
    std::shared_ptr<GameObject> self = *it;
    list.erase(it);
    // The index counts after the removal: in [A, B, C], moving A to 1 gives [B, A, C]. Too large
    // an index means last.
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(std::min(index, list.size())), std::move(self));
}

std::string GameObject::path() const {
    std::string p = name_;
    for (const GameObject* o = parent_; o; o = o->parent_) p = o->name_ + "/" + p;
    return p;
}

bool GameObject::isAncestorOf(const GameObject& other) const {
    for (const GameObject* o = other.parent_; o; o = o->parent_)
        if (o == this) return true;
    return false;
}

void GameObject::setParent(GameObject* parent, bool worldPositionStays) {
    // An object with neither parent nor scene passes this test even for nullptr, so that it can
    // become a root of the build target below.
    if (parent == parent_ && (parent || scene_)) return;
    if (parent == this || (parent && isAncestorOf(*parent))) {
        Log::error("CORE", "cannot parent '" + name_ + "' to '" + parent->name_ +
                               "': it is the object itself or one of its descendants");
        return;
    }
    // Read before detaching, since the world pose depends on the old parents.
    const glm::vec3 worldPosition = transform_.position();
    const glm::quat worldRotation = transform_.rotation();
    Scene* targetScene = parent ? parent->scene_ : scene_;
    std::shared_ptr<GameObject> self = detach();
    if (parent) {
        parent->adoptChild(std::move(self), parent->children_.size());
    } else if (targetScene) {
        targetScene->adoptRoot(std::move(self));
    } else {
        engine_->scenes().buildTarget().adoptRoot(std::move(self));
    }
    if (worldPositionStays) {
        transform_.setPosition(worldPosition);
        transform_.setRotation(worldRotation);
    }
    placeChanged();
}

void GameObject::adoptChild(std::shared_ptr<GameObject> child, std::size_t index) {
    GameObject& c = *child;
    c.parent_ = this;
    // Needs parent_ already set, so that the new ancestors receive the count.
    c.carryWatched(true);
    children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(std::min(index, children_.size())),
                     std::move(child));
    c.setSceneRecursive(scene_);
    c.refreshActiveInHierarchy();
    // Comes after the scene and the active flag are settled, as both decide whether scripts run.
    if (c.activeInHierarchy_ && c.isLive()) engine_->scripts().activate(c);
}

std::shared_ptr<GameObject> GameObject::detach() {
    std::shared_ptr<GameObject> self = shared_from_this();
    if (parent_) {
        std::erase_if(parent_->children_, [this](const auto& p) { return p.get() == this; });
        // Must run while parent_ still names the old parent, where the walk up begins.
        carryWatched(false);
        parent_ = nullptr;
    } else if (scene_) {
        scene_->removeRoot(*this);
    }
    return self;
}

void GameObject::setSceneRecursive(Scene* scene) {
    scene_ = scene;
    for (const auto& child : children_) child->setSceneRecursive(scene);
}

void GameObject::markDestroyedRecursive() {
    destroyed_ = true;
    // The flag is set first, so a watcher that asks isDestroyed already gets true.
    tellWatcher();
    for (const auto& child : children_) child->markDestroyedRecursive();
}

void GameObject::attachComponent(std::shared_ptr<Component> component) {
    Component& c = *component;
    c.owner_ = this;
    c.attached();
    components_.push_back(std::move(component));
    tellWatcher();
    // A script added to a hidden or not yet live object is attached here but not created.
    if (Script* s = c.asScript(); s && activeInHierarchy_ && isLive() && !destroyed_) engine_->scripts().create(*s);
}

}  // namespace core
