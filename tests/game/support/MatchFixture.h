#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/render/MeshRenderer.h"
#include "game/battle/CarMaterialFade.h"
#include "game/battle/IPausable.h"
#include "game/battle/MatchManager.h"
#include "game/battle/PauseWindow.h"
#include "game/battle/TimeManager.h"
#include "tests/game/support/ArenaFixture.h"

namespace ArenaTest {

// A pausable component of the arena. `soft` and `complete` say which pauses it acts on; a
// `repeats` one reports true again while already paused (as the movement and weapons do),
// the others report false then. Records "pause <name> soft|complete" and "unpause <name>".
class ProbePausable : public Engine::Component, public IPausable {
public:
    TestSupport::Recorder* log = nullptr;
    std::string name = "probe";
    bool soft = true;
    bool complete = true;
    bool repeats = false;
    bool paused = false;

    bool Pause(bool isComplete) override;
    void Unpause() override;
    bool IsPaused() const override { return paused; }
};

// The battle interface's pause window: open until Close, which runs the director's callback.
// Records "window open" and "window closed".
class FakePauseWindow : public IPauseWindow {
public:
    TestSupport::Recorder* log = nullptr;
    bool open = false;
    int opened = 0;
    std::function<void()> onClosed;

    bool IsOpen() const override { return open; }
    void Open(std::function<void()> closed) override;
    void Close();
};

// A car's material handling: the last fade and time mode it was given.
class FakeMaterialFade : public Engine::Component, public ICarMaterialFade {
public:
    bool faded = false;
    bool unscaled = false;
    int calls = 0;
    void SetFade(bool fade) override {
        faded = fade;
        ++calls;
    }
    void SetTimeScale(bool unscaledTime) override { unscaled = unscaledTime; }
};

// The arena with the real match director and time-scale manager in place of the fixture's
// stand-ins, a fake pause window and a fade plane. Cars spawned here carry a FakeMaterialFade
// and an animator.
class MatchFixture : public ArenaFixture {
public:
    MatchFixture();
    ~MatchFixture() override;

    // Builds the arena, then the director (with `waves` empty waves) and, when asked, the
    // time-scale manager; steps one frame.
    void BuildMatch(int waves = 3, bool withTimeManager = true);
    // Spawns a car through the director and steps one frame.
    Car* Spawn(bool ally, const std::string& model = "Tank");
    ProbePausable* AddProbe(const std::string& name, bool soft, bool complete, bool repeats = false);
    static FakeMaterialFade* FadeOf(Car* car);
    static bool AnimatesOnRealTime(Car* car);
    // The director's bus events as "paused <complete>", "unpaused <complete>", "ended",
    // "cleared" in `trace`.
    void RecordMatchEvents();

    MatchManager* match = nullptr;
    TimeManager* time = nullptr;
    Engine::MeshRenderer* plane = nullptr;
    std::shared_ptr<FakePauseWindow> window;
};

}  // namespace ArenaTest
