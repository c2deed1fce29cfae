#include "app/TiltSensor.h"

#include "app/DeviceTilt.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"

#include <emscripten.h>

#include <cmath>

// The page's script as written: the formatter would split its arrows and comparisons.
// clang-format off
// Keeps the page's latest device orientation in Module.kestrovaTilt. A desktop browser sends
// one event with no angles; only real ones count. Where the browser asks the player first
// (DeviceOrientationEvent.requestPermission), it asks at the first touch's end or click, the
// gestures it accepts.
EM_JS(void, kestrova_tilt_listen, (), {
    if (Module.kestrovaTilt) return;
    const tilt = {seen : false, beta : 0, gamma : 0};
    Module.kestrovaTilt = tilt;
    window.addEventListener(
        'deviceorientation', (event) => {
            if (typeof event.beta !== 'number' || typeof event.gamma !== 'number') return;
            tilt.seen = true;
            tilt.beta = event.beta;
            tilt.gamma = event.gamma;
        });
    const ask = window.DeviceOrientationEvent && DeviceOrientationEvent.requestPermission;
    if (typeof ask !== 'function') return;
    const kinds = [ 'touchend', 'click' ];
    const askOnce = () => {
        kinds.forEach((kind) => document.removeEventListener(kind, askOnce, true));
        DeviceOrientationEvent.requestPermission().then(
            (answer) =>
                       {
                           if (answer !== 'granted') console.warn('tilt: the browser said ' + answer);
                       },
            (error) => console.warn('tilt: ' + error));
    };
    kinds.forEach((kind) => document.addEventListener(kind, askOnce, true));
});

// The latest reading: 0 beta, 1 gamma, 2 the screen's turn; NaN before the first real one.
EM_JS(double, kestrova_tilt_value, (int which), {
    const tilt = Module.kestrovaTilt;
    if (!tilt || !tilt.seen) return NaN;
    if (which === 0) return tilt.beta;
    if (which === 1) return tilt.gamma;
    return screen.orientation ? screen.orientation.angle : (window.orientation || 0);
});

// What the input holds now, for the page's tests.
EM_JS(void, kestrova_tilt_fed, (double pointerX), { Module.kestrovaTilt.pointerX = pointerX; });
// clang-format on

TiltSensor::TiltSensor(core::Input& input) : input_(input) { kestrova_tilt_listen(); }

TiltSensor::~TiltSensor() = default;

void TiltSensor::poll() {
    const double beta = kestrova_tilt_value(0);
    if (std::isnan(beta)) return;
    if (!input_.hasTiltSensor()) {
        input_.setTiltSensor(true);
        core::Log::info("INPUT", "the device's tilt steers in the tilt mode");
    }
    input_.setPointerX(DeviceTilt::pointerX(
        DeviceTilt::rightwardLean(beta, kestrova_tilt_value(1), static_cast<int>(kestrova_tilt_value(2)))));
    kestrova_tilt_fed(input_.pointerX());
}
