#pragma once
#include <cstdint>

namespace Engine {

// The frame clock, as game code reads it. Scaled time advances by the real delta
// (capped at the maximum delta) times the global time scale; unscaled time by the real
// delta. Values are read from the current Runtime; without one they are zero.
class Time {
public:
    static float DeltaTime();
    static float UnscaledDeltaTime();
    static float ScaledTime();
    static float UnscaledTime();
    static double ScaledTimeAsDouble();
    static double UnscaledTimeAsDouble();
    // Real seconds since the runtime started, advanced by the clock (the manual clock in tests).
    static float RealtimeSinceStartup();
    static double RealtimeAsDouble();
    static float TimeScale();
    // Sets the global time scale; negative values are taken as 0.
    static void SetTimeScale(float scale);
    static float MaximumDeltaTime();
    static void SetMaximumDeltaTime(float seconds);
    // The number of the frame being run; the first frame is 1, 0 before any frame.
    static int64_t FrameCount();
    // The frame rate the program's loop is asked to keep; -1 leaves it to the loop's default.
    static int TargetFrameRate();
    static void SetTargetFrameRate(int framesPerSecond);
};

struct TimeState {
    double scaledTime = 0.0;
    double unscaledTime = 0.0;
    double realtime = 0.0;
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    float timeScale = 1.0f;
    float maximumDeltaTime = 1.0f / 3.0f;
    int64_t frameCount = 0;
    int targetFrameRate = -1;

    void Advance(float realDelta);
};

}  // namespace Engine
