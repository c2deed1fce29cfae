/*
 * Advances one angle on real time and derives the whole camera pose from it each frame, so no
 * error builds up in the position and a change of car is followed at once.
 */
#include "scenes/SlowOrbit.h"

#include "platform/core/GameTime.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"

#include <glm/glm.hpp>

#include <algorithm>
#include <cmath>

core::GameObject* SlowOrbit::shownCar() const {
    for (const auto& c : cars)
        if (c && c->activeInHierarchy()) return c.get();
    return nullptr;
}

void SlowOrbit::onStart() {
    // Starts beside the car's front quarter, where it looks its best.
    if (core::GameObject* car = shownCar()) {
        const glm::vec3 f = car->transform().forward();
        // The argument order (x, z) matches place(), where angle 0 lies on +z.
        angle_ = std::atan2(f.x, f.z) + glm::radians(40.0f);
    }
    place();
}

void SlowOrbit::onUpdate() {
    angle_ += glm::radians(degreesPerSecond) * static_cast<float>(time().realDelta());
    place();
}

void SlowOrbit::place() {
    core::GameObject* car = shownCar();
    // Keeps circling a fixed point while no car is shown.
    const glm::vec3 centre = car ? car->transform().position() : glm::vec3(0.0f, 0.5f, 4.0f);
    const glm::vec3 eye = centre + glm::vec3(std::sin(angle_) * radius, height, std::cos(angle_) * radius);
    transform().setPosition(eye);

    float ratio = 16.0f / 9.0f;
    if (const ui::RectTransform* rect = screen.get())
        if (rect->screenRect().h > 0.0f) ratio = rect->screenRect().w / rect->screenRect().h;
    const auto* camera = gameObject().getComponent<render::Camera>();
    const float half = glm::radians((camera ? camera->verticalFieldOfView(ratio) : 60.0f) * 0.5f);
    const glm::vec3 toCar = centre - eye;
    // The minimum avoids a division by zero below when the radius is 0.
    const float flat = std::max(0.01f, glm::length(glm::vec2(toCar.x, toCar.z)));
    // Looks up from the car by the angle that puts it `drop` of the way down the picture.
    const float pitch = std::atan2(toCar.y, flat) + std::atan(std::clamp(drop, 0.0f, 0.95f) * std::tan(half));
    // A unit vector toward the car, tilted by the pitch. With the default radius, height and drop
    // and a half angle of 30 degrees, that is -19.1 + 23.1, about 4 degrees up.
    const glm::vec3 view{toCar.x / flat * std::cos(pitch), std::sin(pitch), toCar.z / flat * std::cos(pitch)};
    transform().setRotation(render::Camera::lookRotation(view));
}
