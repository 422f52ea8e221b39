/*
 * Collects pointer reports and applies them in one batch per frame. The static functions append to
 * a pending list in the current runtime's service; BeginFrame, run in the input step, makes that
 * list the frame's events and replays it to update position and held buttons. With no current
 * runtime, reports are dropped and no button counts as held.
 */
#include "engine/input/Pointer.h"

namespace Engine {
namespace {
PointerState* State() {
    Runtime* rt = Runtime::Current();
    return rt ? &rt->GetService<PointerState>() : nullptr;
}

void Report(PointerInputEvent::Kind kind, Vector2 position, PointerButton button, Vector2 scroll = {}) {
    if (auto* s = State()) s->Report({kind, position, button, scroll});
}
}  // namespace

PointerState::PointerState() {
    if (Runtime* rt = Runtime::Current()) m_hook = rt->AddFrameHook(FrameStage::Input, [this] { BeginFrame(); });
}

PointerState::~PointerState() {
    if (Runtime* rt = Runtime::Current()) rt->RemoveFrameHook(m_hook);
}

void PointerState::BeginFrame() {
    m_frame.swap(m_pending);
    m_pending.clear();
    // The last report wins: a Down and an Up of one button within a frame leave it released, and
    // just the event list still shows the click.
    for (const auto& e : m_frame) {
        m_position = e.position;
        if (e.kind == PointerInputEvent::Kind::Down) m_pressed[static_cast<int>(e.button)] = true;
        if (e.kind == PointerInputEvent::Kind::Up) m_pressed[static_cast<int>(e.button)] = false;
    }
}

void Pointer::Down(Vector2 position, PointerButton button) { Report(PointerInputEvent::Kind::Down, position, button); }
void Pointer::Move(Vector2 position) { Report(PointerInputEvent::Kind::Move, position, PointerButton::Left); }
void Pointer::Up(Vector2 position, PointerButton button) { Report(PointerInputEvent::Kind::Up, position, button); }
void Pointer::Scroll(Vector2 position, Vector2 delta) {
    Report(PointerInputEvent::Kind::Scroll, position, PointerButton::Left, delta);
}

Vector2 Pointer::Position() {
    auto* s = State();
    return s ? s->Position() : Vector2();
}

bool Pointer::IsPressed(PointerButton button) {
    auto* s = State();
    return s && s->IsPressed(button);
}

}  // namespace Engine
