/*
 * Buffers keyboard reports and releases them one frame at a time. Press and Type only append to a
 * pending list; BeginFrame, hooked into the input step, swaps that list in and derives the pressed
 * keys and typed text the static queries read. Without a current runtime, reports are dropped and
 * queries come back empty.
 */
#include "engine/input/Input.h"

#include <algorithm>

namespace Engine {
namespace {
InputState* State() {
    Runtime* rt = Runtime::Current();
    return rt ? &rt->GetService<InputState>() : nullptr;
}
}  // namespace

InputState::InputState() {
    if (Runtime* rt = Runtime::Current()) m_hook = rt->AddFrameHook(FrameStage::Input, [this] { BeginFrame(); });
}

// The hook's lambda captures this, so it must not outlive the state.
InputState::~InputState() {
    if (Runtime* rt = Runtime::Current()) rt->RemoveFrameHook(m_hook);
}

void InputState::BeginFrame() {
    // A report made after this swap waits for the next frame; both vectors keep their storage for
    // reuse.
    m_events.swap(m_pendingEvents);
    m_pendingEvents.clear();
    m_keysDown.clear();
    m_text.clear();
    for (const KeyboardEvent& event : m_events) {
        if (event.key == KeyCode::None)
            m_text += event.text;
        else
            m_keysDown.push_back(event.key);
    }
}

void InputState::Press(KeyCode key) { m_pendingEvents.push_back({key, {}}); }

void InputState::Type(std::string_view utf8) {
    if (utf8.empty()) return;
    m_pendingEvents.push_back({KeyCode::None, std::string(utf8)});
}

bool InputState::KeyDown(KeyCode key) const {
    return std::find(m_keysDown.begin(), m_keysDown.end(), key) != m_keysDown.end();
}

bool Input::GetKeyDown(KeyCode key) {
    auto* s = State();
    return s && s->KeyDown(key);
}

bool Input::GetButtonDown(std::string_view button) {
    if (button == "Cancel") return GetKeyDown(KeyCode::Escape);
    if (button == "Submit") return GetKeyDown(KeyCode::Return);
    return false;
}

std::string Input::InputString() {
    auto* s = State();
    return s ? s->Text() : std::string();
}

const std::vector<KeyboardEvent>& Input::FrameEvents() {
    // Static, so the returned reference stays valid when there is no state.
    static const std::vector<KeyboardEvent> none;
    auto* s = State();
    return s ? s->Events() : none;
}

void Input::PressKey(KeyCode key) {
    if (auto* s = State()) s->Press(key);
}

void Input::TypeText(std::string_view utf8) {
    if (auto* s = State()) s->Type(utf8);
}

}  // namespace Engine
