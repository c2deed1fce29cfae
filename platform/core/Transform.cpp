/*
 * Keeps only local values and derives world values on request by recursing through the parents,
 * with no cache. World setters convert into the parent's space and store the local result. Each
 * change is reported through the owner.
 */
#include "platform/core/Transform.h"

#include "platform/core/GameObject.h"

#include <glm/gtc/matrix_transform.hpp>

namespace core {

void Transform::copyLocalFrom(const Transform& other) {
    localPosition_ = other.localPosition_;
    localRotation_ = other.localRotation_;
    localScale_ = other.localScale_;
    changed();
}

void Transform::changed() { owner_->placeChanged(); }

void Transform::setLocalEulerAngles(const glm::vec3& degrees) {
    localRotation_ = glm::normalize(glm::quat(glm::radians(degrees)));
    changed();
}

// The angle about y comes back within -90 to 90, so 120 degrees about y reads back as another
// triple for the same rotation.
glm::vec3 Transform::localEulerAngles() const { return glm::degrees(glm::eulerAngles(localRotation_)); }

glm::mat4 Transform::localMatrix() const {
    // A point is scaled, then rotated, then moved. With scale 2, a quarter turn about z and
    // position (5,0,0), the point (1,0,0) becomes (2,0,0), (0,2,0) and finally (5,2,0).
    glm::mat4 m = glm::translate(glm::mat4(1.0f), localPosition_);
    m *= glm::mat4_cast(localRotation_);
    return glm::scale(m, localScale_);
}

glm::mat4 Transform::worldMatrix() const {
    const GameObject* parent = owner_->parent();
    return parent ? parent->transform().worldMatrix() * localMatrix() : localMatrix();
}

glm::vec3 Transform::position() const {
    const GameObject* parent = owner_->parent();
    return parent ? parent->transform().transformPoint(localPosition_) : localPosition_;
}

void Transform::setPosition(const glm::vec3& world) {
    const GameObject* parent = owner_->parent();
    localPosition_ = parent ? parent->transform().inverseTransformPoint(world) : world;
    changed();
}

glm::quat Transform::rotation() const {
    const GameObject* parent = owner_->parent();
    return parent ? parent->transform().rotation() * localRotation_ : localRotation_;
}

void Transform::setRotation(const glm::quat& world) {
    const GameObject* parent = owner_->parent();
    // World rotation is parent times local, so the parent is undone on the left: a parent at 30
    // degrees about y and a target of 90 leave 60.
    const glm::quat r = parent ? glm::inverse(parent->transform().rotation()) * world : world;
    localRotation_ = glm::normalize(r);
    changed();
}

glm::vec3 Transform::lossyScale() const {
    const GameObject* parent = owner_->parent();
    // Multiplies per axis and ignores rotation, so it is not exact below a rotated parent with
    // uneven scale.
    return parent ? parent->transform().lossyScale() * localScale_ : localScale_;
}

glm::vec3 Transform::forward() const { return rotation() * glm::vec3(0.0f, 0.0f, 1.0f); }
glm::vec3 Transform::right() const { return rotation() * glm::vec3(1.0f, 0.0f, 0.0f); }
glm::vec3 Transform::up() const { return rotation() * glm::vec3(0.0f, 1.0f, 0.0f); }

void Transform::translate(const glm::vec3& localDelta) {
    // The delta follows the object's own rotation but not its scale, and is measured in the
    // parent's units.
    localPosition_ += localRotation_ * localDelta;
    changed();
}

void Transform::rotate(const glm::vec3& degrees) {
    // Multiplying on the right turns about the object's own axes; normalizing stops rounding
    // errors from building up.
    localRotation_ = glm::normalize(localRotation_ * glm::quat(glm::radians(degrees)));
    changed();
}

glm::vec3 Transform::transformPoint(const glm::vec3& local) const {
    return glm::vec3(worldMatrix() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::inverseTransformPoint(const glm::vec3& world) const {
    // Needs an invertible matrix, so no scale on the way to the root may be zero on an axis.
    return glm::vec3(glm::inverse(worldMatrix()) * glm::vec4(world, 1.0f));
}

}  // namespace core
