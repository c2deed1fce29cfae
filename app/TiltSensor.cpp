/*
 * Looks for an SDL accelerometer once, at construction; polling afterwards does nothing.
 */
#include "app/TiltSensor.h"

#include "platform/core/Input.h"

#include <SDL2/SDL.h>

TiltSensor::TiltSensor(core::Input& input) : input_(input) {
    // If the subsystem fails to start, setTiltSensor is not called, not even with false.
    if (SDL_InitSubSystem(SDL_INIT_SENSOR) != 0) return;
    bool found = false;
    for (int i = 0; i < SDL_NumSensors() && !found; ++i) found = SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL;
    input_.setTiltSensor(found);
}

TiltSensor::~TiltSensor() {
    if (SDL_WasInit(SDL_INIT_SENSOR) != 0) SDL_QuitSubSystem(SDL_INIT_SENSOR);
}

void TiltSensor::poll() {}
