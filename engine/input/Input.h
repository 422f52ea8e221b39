#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Runtime.h"

namespace Engine {

enum class KeyCode {
    None, Escape, Return, Space, Backspace, Tab, Delete, LeftArrow, RightArrow, UpArrow, DownArrow,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
};

// One key press or one piece of typed text, in the order the backend reported them.
struct KeyboardEvent {
    KeyCode key = KeyCode::None;  // None for typed text
    std::string text;
};

// The keyboard as game code reads it. A backend (the desktop window, or a test) reports key
// presses and typed text at any time; they become visible in the input step of the next frame
// and stay visible for that one frame.
class Input {
public:
    static bool GetKeyDown(KeyCode key);
    // Virtual buttons: "Cancel" is the back key (Escape on a desktop), "Submit" is Return.
    static bool GetButtonDown(std::string_view button);
    // Text typed during this frame, for focused input fields.
    static std::string InputString();
    // Every key press and piece of typed text of this frame, in order: a field that edits text
    // counts each press, however many came within one frame.
    static const std::vector<KeyboardEvent>& FrameEvents();

    // Backend side.
    static void PressKey(KeyCode key);
    static void TypeText(std::string_view utf8);
};

// The per-runtime state behind Input.
class InputState : public RuntimeService {
public:
    InputState();
    ~InputState() override;

    bool KeyDown(KeyCode key) const;
    const std::string& Text() const { return m_text; }
    const std::vector<KeyboardEvent>& Events() const { return m_events; }
    void Press(KeyCode key);
    void Type(std::string_view utf8);

private:
    void BeginFrame();

    int m_hook = 0;
    // What the backend reported since the last frame began, in order.
    std::vector<KeyboardEvent> m_pendingEvents;
    // This frame's events, and the keys pressed and the text typed among them.
    std::vector<KeyboardEvent> m_events;
    std::vector<KeyCode> m_keysDown;
    std::string m_text;
};

}  // namespace Engine
