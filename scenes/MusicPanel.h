#pragma once

namespace core {
class Engine;
class GameObject;
}  // namespace core

// The music player's panel, built onto the music object. Adds an AudioSource, the MusicPlayer,
// UIEvents and the StreamLoader to the object when it has none, and makes the panel its first
// child: an overlay canvas over the HUD and menus with the game dimmed behind a card. The card
// holds the now-playing panel ("Music Info": cover, title, its "Toggle" swap animation), the
// position slider with the download bar in its track, the time and track-number labels, the
// transport (shuffle, previous, play/pause, next, loop), stop, mute and volume, and the playlist
// with its hidden row template. Controls call UIEvents on the music object. Empty spots named
// "CloseButtonSpot" (card top-right) and "ImportButtonSpot" (playlist header) are left for
// those buttons. The panel is left shown; whoever owns the music object hides it.
class MusicPanel {
public:
    // Above every other canvas of the game.
    static constexpr int kSortingOrder = 100;
    // Playlist rows, in reference units. The list scrolls (wheel, drag, thumb) and lays out and
    // draws only the rows in view; about kVisibleRows fit in it.
    static constexpr float kRowHeight = 70.0f;
    static constexpr int kVisibleRows = 9;

    // Returns the panel object.
    static core::GameObject& build(core::Engine& engine, core::GameObject& musicObject);
};
