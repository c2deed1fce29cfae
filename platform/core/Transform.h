#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace core {

class GameObject;

// Position, rotation and scale of an object relative to its parent. The hierarchy itself
// (parent, ordered children) lives on GameObject; world values walk up through it.
class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    // Copies the local values only; the owner stays.
    void copyLocalFrom(const Transform& other);

    const glm::vec3& localPosition() const { return localPosition_; }
    const glm::quat& localRotation() const { return localRotation_; }
    const glm::vec3& localScale() const { return localScale_; }
    void setLocalPosition(const glm::vec3& p) {
        localPosition_ = p;
        changed();
    }
    void setLocalRotation(const glm::quat& r) {
        localRotation_ = glm::normalize(r);
        changed();
    }
    void setLocalScale(const glm::vec3& s) {
        localScale_ = s;
        changed();
    }
    // Degrees about x, then y, then z.
    void setLocalEulerAngles(const glm::vec3& degrees);
    glm::vec3 localEulerAngles() const;

    glm::mat4 localMatrix() const;
    glm::mat4 worldMatrix() const;

    glm::vec3 position() const;
    void setPosition(const glm::vec3& world);
    glm::quat rotation() const;
    void setRotation(const glm::quat& world);
    glm::vec3 lossyScale() const;

    glm::vec3 forward() const;  // +z
    glm::vec3 right() const;    // +x
    glm::vec3 up() const;       // +y

    void translate(const glm::vec3& localDelta);
    // Degrees about the local axes.
    void rotate(const glm::vec3& degrees);

    glm::vec3 transformPoint(const glm::vec3& local) const;
    glm::vec3 inverseTransformPoint(const glm::vec3& world) const;

    GameObject& gameObject() const { return *owner_; }

private:
    // Tells the watchers of the object and of its descendants (see ObjectWatcher).
    void changed();

    GameObject* owner_;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
};

}  // namespace core
