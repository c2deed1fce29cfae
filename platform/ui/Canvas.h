#pragma once

#include "platform/core/ComponentOf.h"
#include "platform/core/GameObject.h"
#include "platform/core/LiveList.h"
#include "platform/core/Ref.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <string_view>
#include <vector>

namespace ui {

class UiLayout;
class UiSystem;

// The root of a UI tree: its rect is the whole window, and everything under it is laid out
// from a reference resolution scaled to the window.
class Canvas : public core::ComponentOf<Canvas> {
public:
    static constexpr std::string_view kTypeName = "Canvas";

    Canvas();
    Canvas(const Canvas& other);
    ~Canvas() override;

    // The canvases alive in one engine, in the order they were made, so that layout finds
    // them without walking the world's objects each frame.
    using List = core::LiveList<Canvas>;

    // Overlay: drawn over everything, in sortingOrder. Camera: drawn right after the 3D pass of
    // the render::Camera on cameraObject (and not at all while that object is hidden).
    enum class RenderMode { Overlay, Camera };

    RenderMode renderMode = RenderMode::Overlay;
    core::Ref<core::GameObject> cameraObject;
    int sortingOrder = 0;
    glm::vec2 referenceResolution{1920, 1080};
    // 0: scale with the width, 1: with the height, between: a blend in log space.
    float matchWidthOrHeight = 0.5f;

    // Window pixels per reference unit, from the last layout.
    float scaleFactor() const { return scaleFactor_; }

private:
    friend class UiLayout;
    friend class UiSystem;

    void attached() override;

    List* list_ = nullptr;
    float scaleFactor_ = 1.0f;
    bool warnedNoCamera_ = false;
    std::uint64_t serial_;
};

}  // namespace ui
