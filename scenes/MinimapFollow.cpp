/*
 * Once per frame, after the ordinary updates, picks the first active car, decides whether the map
 * shows, fits the camera's viewport to the frame's rect and places this object above the car. The
 * heading is the only state carried over: it eases towards the car's direction and survives while
 * the map is hidden.
 */
#include "scenes/MinimapFollow.h"

#include "platform/core/GameTime.h"
#include "platform/core/Script.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>

void MinimapFollow::onLateUpdate() {
    render::Camera* cam = camera.get();
    if (!cam) return;
    core::GameObject* car = nullptr;
    for (const auto& c : cars)
        if (c && c->activeInHierarchy()) {
            car = c.get();
            break;
        }
    ui::RectTransform* rect = frame.get();
    const bool show = car && rect && rect->laidOut() && hud && hud->activeInHierarchy();
    cam->gameObject().setActive(show);
    if (!show) return;

    // The map's place on screen, as a share of the window.
    if (const ui::Canvas* canvas = rect->canvas()) {
        if (const auto* screen = canvas->gameObject().getComponent<ui::RectTransform>()) {
            const ui::Rect& s = screen->screenRect();
            const ui::Rect& r = rect->screenRect();
            if (s.w > 0.0f && s.h > 0.0f) cam->viewport = {r.x / s.w, r.y / s.h, r.w / s.w, r.h / s.h};
        }
    }

    const glm::vec3 forward = car->transform().forward();
    const float wanted = std::atan2(forward.x, forward.z);
    // The first shown frame takes the car's heading at once, so the map does not start with a
    // sweep from 0.
    if (!placed_) {
        heading_ = wanted;
        placed_ = true;
    } else {
        // The short way round.
        const float turn = std::remainder(wanted - heading_, glm::two_pi<float>());
        // Exponential easing keeps the speed independent of frame rate: a rate of 5 at 1/60 s
        // covers about 8 percent of the turn. A negative rate counts as 0 and stops the turning.
        const float k = 1.0f - std::exp(-std::max(0.0f, turnRate) * static_cast<float>(time().delta()));
        heading_ += turn * k;
    }
    // Looking straight down, the world's up axis gives no direction on screen, so the heading
    // serves as up.
    const glm::vec3 up{std::sin(heading_), 0.0f, std::cos(heading_)};
    transform().setPosition(car->transform().position() + glm::vec3(0.0f, height, 0.0f));
    transform().setRotation(render::Camera::lookRotation({0.0f, -1.0f, 0.0f}, up));
}
