#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/ScriptOf.h"

#include <string_view>
#include <vector>

namespace render {
class Camera;
}
namespace ui {
class RectTransform;
}

// Keeps the minimap's camera (a child of this object) straight above whichever car is shown,
// turned so the car points up the map, and drawing into the rect of `frame` on screen. The
// camera shows only while `hud` does, so the map never covers a panel.
class MinimapFollow : public core::ScriptOf<MinimapFollow> {
public:
    static constexpr std::string_view kClassName = "MinimapFollow";

    std::vector<core::Ref<core::GameObject>> cars;
    core::Ref<render::Camera> camera;
    core::Ref<ui::RectTransform> frame;
    core::Ref<core::GameObject> hud;
    float height = 30.0f;
    // Per second; how quickly the map turns after the car.
    float turnRate = 5.0f;

protected:
    void onLateUpdate() override;

private:
    float heading_ = 0.0f;
    bool placed_ = false;
};
