#pragma once
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/math/Vector2.h"

namespace Engine {

enum class PointerButton { Left, Right, Middle };

// One pointer report of a backend, in screen pixels (origin bottom-left, y up).
struct PointerInputEvent {
    enum class Kind { Down, Move, Up, Scroll };
    Kind kind = Kind::Move;
    Vector2 position;
    PointerButton button = PointerButton::Left;
    Vector2 scrollDelta;
};

// The pointer (mouse or the first touch). A backend or a test reports presses, moves,
// releases and wheel turns at any time; they are handed, in the order reported, to the
// interface's event routing in the input step of the next frame, and the pointer's state
// below changes at that point too.
class Pointer {
public:
    static void Down(Vector2 position, PointerButton button = PointerButton::Left);
    static void Move(Vector2 position);
    static void Up(Vector2 position, PointerButton button = PointerButton::Left);
    static void Scroll(Vector2 position, Vector2 delta);

    // The last position seen in an input step.
    static Vector2 Position();
    // True while the button is held, as of the current frame's input step.
    static bool IsPressed(PointerButton button = PointerButton::Left);
};

// The per-runtime state behind Pointer. Its input-step hook moves the reports made since the
// previous frame into FrameEvents(); consumers registered after it read them in the same step.
class PointerState : public RuntimeService {
public:
    PointerState();
    ~PointerState() override;

    void Report(const PointerInputEvent& event) { m_pending.push_back(event); }
    const std::vector<PointerInputEvent>& FrameEvents() const { return m_frame; }
    Vector2 Position() const { return m_position; }
    bool IsPressed(PointerButton button) const { return m_pressed[static_cast<int>(button)]; }

private:
    void BeginFrame();

    int m_hook = 0;
    std::vector<PointerInputEvent> m_pending;
    std::vector<PointerInputEvent> m_frame;
    Vector2 m_position;
    bool m_pressed[3] = {false, false, false};
};

}  // namespace Engine
