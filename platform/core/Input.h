#pragma once

#include <array>
#include <functional>
#include <string>

namespace core {

// The keys and pads the game reads, whatever device they come from. The program fills this
// from its window's events; the scenario runner and tests set it directly.
enum class Key { Left, Right, Up, Down, A, D, W, S, Space, Escape, Enter, Count };

enum class PadAxis { LeftX, LeftY, TriggerLeft, TriggerRight, Count };
enum class PadButton { South, East, West, North, Start, Back, Count };

class Input {
public:
    bool isDown(Key key) const { return keys_[index(key)]; }
    void setDown(Key key, bool down) { keys_[index(key)] = down; }

    // -1..1 for sticks, 0..1 for triggers; 0 when no pad is connected.
    float axis(PadAxis axis) const { return axes_[index(axis)]; }
    void setAxis(PadAxis axis, float value) { axes_[index(axis)] = value; }
    bool isDown(PadButton button) const { return buttons_[index(button)]; }
    void setDown(PadButton button, bool down) { buttons_[index(button)] = down; }

    // The mouse's position across the window, 0 (left) to 1 (right); stands in for the
    // device's tilt on desktop.
    float pointerX() const { return pointerX_; }
    void setPointerX(float x) { pointerX_ = x; }

    // A file dropped on the window (or handed over by automation) goes to the listener.
    using DropListener = std::function<void(const std::string& path)>;
    void setDropListener(DropListener listener) { dropListener_ = std::move(listener); }
    // False when nobody listens.
    bool dropFile(const std::string& path);

    // While set, the program keeps the display from sleeping.
    bool keepDisplayAwake() const { return keepDisplayAwake_; }
    void setKeepDisplayAwake(bool keep) { keepDisplayAwake_ = keep; }

    void releaseAll();

private:
    template <class E>
    static std::size_t index(E e) {
        return static_cast<std::size_t>(e);
    }

    std::array<bool, static_cast<std::size_t>(Key::Count)> keys_{};
    std::array<float, static_cast<std::size_t>(PadAxis::Count)> axes_{};
    std::array<bool, static_cast<std::size_t>(PadButton::Count)> buttons_{};
    float pointerX_ = 0.5f;
    DropListener dropListener_;
    bool keepDisplayAwake_ = false;
};

}  // namespace core
