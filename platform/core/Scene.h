#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace core {

class GameObject;

// One loaded scene: its build index, its name and its root objects. A scene is live once its
// builder has finished and its objects have been created; objects added to a live scene are
// created at once.
class Scene {
public:
    Scene(int buildIndex, std::string name) : buildIndex_(buildIndex), name_(std::move(name)) {}
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    int buildIndex() const { return buildIndex_; }
    const std::string& name() const { return name_; }
    bool isLive() const { return live_; }

    const std::vector<std::shared_ptr<GameObject>>& roots() const { return roots_; }
    // First root of that name, hidden ones included.
    GameObject* findRoot(std::string_view name) const;

private:
    friend class GameObject;
    friend class SceneManager;
    friend class Engine;

    void adoptRoot(std::shared_ptr<GameObject> object);
    void removeRoot(const GameObject& object);

    int buildIndex_;
    std::string name_;
    bool live_ = false;
    std::vector<std::shared_ptr<GameObject>> roots_;
};

}  // namespace core
