#pragma once
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "support/LogCapture.h"

namespace TestSupport {

// A fresh engine per test, stepped by hand with a manual clock, and a capture of the log.
class EngineTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    void Step(float dt = kFrame) { runtime.Step(dt); }
    void StepFrames(int frames, float dt = kFrame) { runtime.StepFrames(frames, dt); }
    void StepSeconds(float seconds, float dt = kFrame) { runtime.StepSeconds(seconds, dt); }

    // Declared first so that it also sees what the runtime logs while tearing down.
    LogCapture log;
    Engine::Runtime runtime;
};

}  // namespace TestSupport
