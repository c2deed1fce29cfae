#pragma once

#include <memory>
#include <string>

namespace ui {
class Sprite;
}

// The interface's icons, painted in code from signed distances (white, anti-aliased, on a
// clear background, so an image's colour tints them). Shipped painted, through ArtShelf.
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
        // The music player's. Next (a triangle against a bar) doubles as skip forward.
        Stop,
        Previous,
        Loop,
        LoopOff,
        Shuffle,
        ShuffleOff,
        VolumeLoud,
        VolumeMedium,
        VolumeLow,
        VolumeMuted,
        // A ring with a gap, so that turning it shows.
        Loading,
        Remove,
        MusicNote,
        Music,
        Folder,
        Plus,
        // The menu's.
        Lock,
        Coin,
        Star,
        Share,
        Power,
        Grid,
        Pen,
        Shield,
        Check,
        // A cup on a stem and foot: achievements.
        Trophy,
        // Three steps of a winners' stand: the leaderboard.
        Podium,
        // A hand pointing up, its fingertip at the top middle.
        Hand,
        // Side on, facing right.
        Car,
        // From above, facing up.
        CarTop,
        // A loudspeaker seen from the front: rim, cone and dust cap.
        SpeakerCone,
        // A cog of eight teeth: the settings.
        Gear,
        // A phone upright between two short waves each side: vibration.
        Vibrate,
    };
    // Every icon above, for the tool that paints them all.
    static constexpr int kIconCount = static_cast<int>(Icon::Vibrate) + 1;

    static std::shared_ptr<ui::Sprite> get(Icon icon);
    // A square frame: a rounded ring whose clear middle (a rounded square `inner` of the
    // sprite's width across, corner radius `innerRadius` of that width) shows what lies below.
    static std::shared_ptr<ui::Sprite> frame(float inner, float innerRadius, float outerRadius);
    // The cover of a track without one: the music note on a purple-to-blue square, opaque.
    static std::shared_ptr<ui::Sprite> emptyCover();
    // A soft dark rounded blot, densest in the middle: the shadow under a car.
    static std::shared_ptr<ui::Sprite> shadow();
};
