/*
 * Registers scene builders and switches between scenes. load only records an index, which
 * applyPendingLoad later hands to switchTo, while loadNow goes there directly. switchTo empties
 * the old scene, runs the builder on a new one, then marks it live and activates its roots. The
 * survivors scene stays through every switch and is emptied only by unloadAll.
 */
#include "platform/core/SceneManager.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/ScriptGuard.h"

namespace core {

SceneManager::SceneManager(Engine& engine)
    : engine_(engine),
      active_(std::make_unique<Scene>(-1, "Untitled")),
      survivors_(std::make_unique<Scene>(-1, "DontDestroyOnLoad")) {
    // Both scenes start live, so active objects added before the first load are activated at once.
    active_->live_ = true;
    survivors_->live_ = true;
}

SceneManager::~SceneManager() = default;

void SceneManager::registerScene(int buildIndex, std::string name, Builder builder) {
    // Registering an index again replaces its entry, so each index occurs once in the table.
    for (Entry& e : entries_) {
        if (e.index == buildIndex) {
            e.name = std::move(name);
            e.build = std::move(builder);
            return;
        }
    }
    entries_.push_back(Entry{buildIndex, std::move(name), std::move(builder)});
}

bool SceneManager::hasScene(int buildIndex) const { return entry(buildIndex) != nullptr; }

const SceneManager::Entry* SceneManager::entry(int buildIndex) const {
    for (const Entry& e : entries_)
        if (e.index == buildIndex) return &e;
    return nullptr;
}

bool SceneManager::load(int buildIndex) {
    if (!entry(buildIndex)) {
        Log::error("CORE", "no scene with build index " + std::to_string(buildIndex) + "; the load is ignored");
        return false;
    }
    pending_ = buildIndex;
    return true;
}

bool SceneManager::load(std::string_view name) {
    for (const Entry& e : entries_)
        if (e.name == name) return load(e.index);
    Log::error("CORE", "no scene named '" + std::string(name) + "'; the load is ignored");
    return false;
}

bool SceneManager::loadNow(int buildIndex) {
    const Entry* e = entry(buildIndex);
    if (!e) {
        Log::error("CORE", "no scene with build index " + std::to_string(buildIndex) + "; the load is ignored");
        return false;
    }
    // Drops an earlier request, which would otherwise replace this scene at the next
    // applyPendingLoad.
    pending_.reset();
    switchTo(*e);
    return true;
}

void SceneManager::applyPendingLoad() {
    if (!pending_) return;
    const int index = *pending_;
    // Cleared before the switch, so a load requested while the new scene is built or activated
    // stays pending for the next call.
    pending_.reset();
    if (const Entry* e = entry(index)) switchTo(*e);
}

int SceneManager::activeIndex() const { return active_->buildIndex(); }
const std::string& SceneManager::activeName() const { return active_->name(); }

Scene& SceneManager::buildTarget() const { return building_ ? *building_ : *active_; }

void SceneManager::destroyObjectsOf(Scene& scene) {
    // The copy keeps the loop valid if the scene's list changes, and keeps the roots alive until
    // the destroy queue has been processed.
    const std::vector<std::shared_ptr<GameObject>> roots = scene.roots();
    for (const auto& r : roots) engine_.destroy(*r);
    engine_.processDestroyQueue();
}

void SceneManager::switchTo(const Entry& requested) {
    // Copied: a builder may register scenes and move the table.
    const Entry e = requested;
    const Builder& build = e.build;
    destroyObjectsOf(*active_);
    auto next = std::make_unique<Scene>(e.index, e.name);
    // Taken before the move on the next line, which leaves next null.
    building_ = next.get();
    active_ = std::move(next);
    // If the builder throws, the guard reports it and the switch goes on with whatever was built.
    ScriptGuard::run(e.name, "scene builder", "build", [&] {
        if (build) build(engine_, *active_);
    });
    building_ = nullptr;
    active_->live_ = true;
    ++loads_;
    // Roots added by an activation are not in this copy; adoptRoot activates those itself, since
    // the scene is now live.
    const std::vector<std::shared_ptr<GameObject>> roots = active_->roots();
    for (const auto& r : roots) engine_.scripts().activate(*r);
    Log::info("CORE", "scene " + std::to_string(active_->buildIndex()) + " '" + active_->name() + "' loaded");
    engine_.notifySceneLoaded();
}

void SceneManager::unloadAll() {
    destroyObjectsOf(*active_);
    destroyObjectsOf(*survivors_);
}

}  // namespace core
