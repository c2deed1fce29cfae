#pragma once

#include "platform/core/Engine.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace testing_support {

// A fresh engine per test, stepped through the same frame loop as the program, with the log
// captured (and kept off stderr).
class EngineFixture : public ::testing::Test {
protected:
    core::LogCapture log;
    core::Engine engine;
    core::FrameLoop loop{engine};

    void stepFrames(std::uint64_t frames) { loop.runFrames(frames); }
    void stepSeconds(double realSeconds) { loop.runSeconds(realSeconds); }
    core::GameObject& make(const char* name, core::GameObject* parent = nullptr) {
        return engine.createObject(name, parent);
    }
};

}  // namespace testing_support
