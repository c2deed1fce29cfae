#pragma once

#include <array>
#include <functional>
#include <string>

namespace core {

// The keys and pads the game reads, whatever device they come from. The program fills this
// from its window's events; the scenario runner and tests set it directly.
enum class Key { Left, Right, Up, Down, A, D, W, S, Space, Escape, Enter, Count };

enum class PadAxis { LeftX, LeftY, TriggerLeft, TriggerRight, Count };
enum class PadButton { South, East, West, North, Start, Back, DPadLeft, DPadRight, DPadUp, DPadDown, Count };

// What the player last drove or pointed with. The on-screen controls follow it: they step
// aside for keys and pads and come back at the first touch.
enum class InputSource { Touch, Keys, Pad };

class Input {
public:
    // A key or pad button going down, or a stick pushed well over, makes its device the last
    // source.
    bool isDown(Key key) const { return keys_[index(key)]; }
    void setDown(Key key, bool down);

    // -1..1 for sticks, 0..1 for triggers; 0 when no pad is connected.
    float axis(PadAxis axis) const { return axes_[index(axis)]; }
    void setAxis(PadAxis axis, float value);
    bool isDown(PadButton button) const { return buttons_[index(button)]; }
    void setDown(PadButton button, bool down);

    // Touch until a key or a pad is used; the program reports touches (and mouse presses).
    InputSource lastSource() const { return lastSource_; }
    void setLastSource(InputSource source) { lastSource_ = source; }

    // Whether the device can feel its tilt; without a sensor the tilt mode has nothing to
    // read but the pointer's stand-in, so the on-screen arrows stay.
    bool hasTiltSensor() const { return tiltSensor_; }
    void setTiltSensor(bool present) { tiltSensor_ = present; }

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
    InputSource lastSource_ = InputSource::Touch;
    bool tiltSensor_ = false;
    DropListener dropListener_;
    bool keepDisplayAwake_ = false;
};

}  // namespace core
