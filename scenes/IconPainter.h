#pragma once

#include <memory>
#include <string>

namespace ui {
class Sprite;
}

// The interface's icons, painted in code from signed distances (white, anti-aliased, on a
// clear background, so an image's colour tints them). Each is painted once per run.
class IconPainter {
public:
    enum class Icon {
        Pause,
        Play,
        Next,
        Restart,
        Home,
        Weather,
        WeatherOff,
        Steering,
        ArrowLeft,
        ArrowRight,
        Tyre,
        Flag,
        Pin,
        Heart,
    };

    static std::shared_ptr<ui::Sprite> get(Icon icon);
    // A square frame: a rounded ring whose clear middle (a rounded square `inner` of the
    // sprite's width across, corner radius `innerRadius` of that width) shows what lies below.
    static std::shared_ptr<ui::Sprite> frame(float inner, float innerRadius, float outerRadius);
    // A soft dark rounded blot, densest in the middle: the shadow under a car.
    static std::shared_ptr<ui::Sprite> shadow();
};
