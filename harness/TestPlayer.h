#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Vector2.h"
#include "game/meta_ui/CanvasScreenManager.h"

namespace Engine {
class Runtime;
class GameObject;
class Selectable;
}  // namespace Engine

// Plays the game as a person at the screen would: it looks for what is shown (buttons by their
// object's name or the text on them), presses and releases the pointer over them through the
// engine's pointer reports (so the event system routes the tap, and whatever covers the button
// takes it instead), and advances frames with a fixed step. It never calls the model or a
// screen to act; it only reads them to know where it is. Tests, the meta benchmark and the
// soak share it; the game never links it.
class TestPlayer {
public:
    explicit TestPlayer(Engine::Runtime& runtime) : m_runtime(runtime) {}

    // The fixed frame length every step uses.
    float frameSeconds = 1.0f / 60.0f;

    void Step(int frames = 1);
    // Steps until `done` holds (checked before each frame); false when it did not within `maxFrames`.
    bool StepUntil(const std::function<bool()>& done, int maxFrames);

    // The active, interactable selectable (button, toggle) whose object is named `nameOrText`,
    // or that shows the text `nameOrText` on a label of its own; the one drawn on top when
    // several are (the nearest to the pointer order: the last found). Null when none shows.
    Engine::Selectable* Find(std::string_view nameOrText) const;
    // Every shown selectable of that name or text, in the scene's order.
    std::vector<Engine::Selectable*> FindAll(std::string_view nameOrText) const;
    // Every active interface object of that name (a chest slot, a card that takes taps without
    // being a button), in the scene's order.
    std::vector<Engine::GameObject*> FindObjects(std::string_view name) const;
    // Every active, interactable selectable, in the scene's order.
    std::vector<Engine::Selectable*> Clickable() const;
    // A line naming what can be pressed now, for failure messages.
    std::string DescribeClickable() const;

    // Waits up to `maxFrames` for `nameOrText` to show and be reachable (topmost under its own
    // centre), then taps it: a press, a frame, a release, a frame. False, with lastError set,
    // when it never could be tapped.
    bool Click(std::string_view nameOrText, int maxFrames = 240);
    // Taps the object's centre (waiting as above until it is the topmost hit there).
    bool ClickObject(Engine::GameObject* object, int maxFrames = 240);
    // A press and release at a screen point, one frame apart.
    void TapAt(Engine::Vector2 screen);
    // The back key (Escape), pressed for one frame.
    void PressBack();
    // One move of a player the meta tutorial leads (see MetaTutorialMove): a line tapped away, or
    // a tap where the arrow points followed by the wait for the next arrow. False, stepping
    // nothing, when the tutorial asks for nothing now.
    bool FollowMetaTutorial();
    // A meta tutorial sequence leads: its fade is up or it shows a line or an arrow to tap (and
    // takes the taps it does not ask for).
    static bool MetaTutorialLeads();

    // The meta scene stands with its loader idle and its screen manager showing a screen.
    bool InMetaAndIdle() const;
    // The arena's battle runs (the arena loaded, the loader idle).
    bool InArena() const;
    // The role of the meta scene's current screen, when it shows one of the registered roles.
    std::optional<CanvasScreenManager::ScreenRole> CurrentScreen() const;
    // The meta scene stands idle on that screen, its switch over (no fade takes the taps).
    bool OnScreen(CanvasScreenManager::ScreenRole role) const;
    // The open window's object name of the window manager's top window; empty when none is open.
    std::string TopWindow() const;

    // The screen point at the centre of an interface object's rect.
    static Engine::Vector2 CentreOf(const Engine::GameObject* object);
    // True when a tap at the object's centre reaches it: the topmost hit is it or below it.
    static bool Reachable(const Engine::GameObject* object);

    // Thrown by Step when `stopWhen` holds before a frame: the game is to be torn down there (a
    // restart test's way to end a run at a chosen moment).
    struct Stopped {};
    std::function<bool()> stopWhen;
    // Frames stepped by this player, and the longest of them in processor seconds of this
    // thread (reset by whoever measures).
    int64_t framesStepped = 0;
    double longestFrameSeconds = 0.0;

    std::string lastError;

private:
    Engine::Runtime& m_runtime;
};
