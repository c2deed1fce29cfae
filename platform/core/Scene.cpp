/*
 * Finds, adds and removes a scene's root objects, which the list holds through shared pointers.
 */
#include "platform/core/Scene.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

#include <algorithm>

namespace core {

GameObject* Scene::findRoot(std::string_view name) const {
    for (const auto& r : roots_)
        if (!r->isDestroyed() && r->name() == name) return r.get();
    return nullptr;
}

void Scene::adoptRoot(std::shared_ptr<GameObject> object) {
    // Taken before the move below empties the pointer.
    GameObject& o = *object;
    o.parent_ = nullptr;
    roots_.push_back(std::move(object));
    o.setSceneRecursive(this);
    o.refreshActiveInHierarchy();
    // The scene and active state must be set before this test. Roots of a scene still being built
    // are activated later, by SceneManager::switchTo.
    if (live_ && o.activeInHierarchy()) o.engine().scripts().activate(o);
}

void Scene::removeRoot(const GameObject& object) {
    std::erase_if(roots_, [&object](const auto& p) { return p.get() == &object; });
}

}  // namespace core
