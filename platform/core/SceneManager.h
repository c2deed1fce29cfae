#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace core {

class Engine;
class Scene;

// Scenes by build index and by name. A load asked for during a frame takes effect at the end
// of that frame: the scene's objects are destroyed (children first), their scheduled calls
// and deferred tasks dropped, and the new scene is built and its objects created. Objects
// kept across loads live in a scene of their own and are untouched.
class SceneManager {
public:
    using Builder = std::function<void(Engine&, Scene&)>;

    explicit SceneManager(Engine& engine);
    ~SceneManager();
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    void registerScene(int buildIndex, std::string name, Builder builder);
    bool hasScene(int buildIndex) const;
    int sceneCount() const { return static_cast<int>(entries_.size()); }

    // Asks for a load at the end of the frame; the last request of a frame wins. An unknown
    // index or name is logged and ignored.
    bool load(int buildIndex);
    bool load(std::string_view name);
    // Loads at once; for the program's first scene and for tests, not from scripts.
    bool loadNow(int buildIndex);

    bool loadPending() const { return pending_.has_value(); }
    void applyPendingLoad();

    Scene& active() const { return *active_; }
    int activeIndex() const;
    const std::string& activeName() const;
    Scene& survivors() const { return *survivors_; }
    // The active scene, then the objects kept across loads.
    std::vector<Scene*> loaded() const { return {active_.get(), survivors_.get()}; }
    // Where new root objects go: the scene being built during a load, else the active one.
    Scene& buildTarget() const;
    std::uint64_t loadCount() const { return loads_; }

    // Destroys the objects of every loaded scene; the engine's teardown.
    void unloadAll();

private:
    struct Entry {
        int index;
        std::string name;
        Builder build;
    };
    const Entry* entry(int buildIndex) const;
    void switchTo(const Entry& entry);
    void destroyObjectsOf(Scene& scene);

    Engine& engine_;
    std::vector<Entry> entries_;
    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> survivors_;
    Scene* building_ = nullptr;
    std::optional<int> pending_;
    std::uint64_t loads_ = 0;
};

}  // namespace core
