/*
 * Holds independent helpers for trying things out: curve sampling, dialogue playback, a mesh that
 * spawns a child, and an object that removes itself outside development mode. They share no state;
 * only the dialogue button spreads its work over time, through a routine and a window callback.
 */
#include "game/dev_tools/TestComponents.h"

#include <any>

#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"
#include "framework/locale_system/LocaleSystem.h"
#include "framework/utils/Development.h"
#include "framework/window_system/WindowManager.h"
#include "game/tutorial/Dialogue.h"
#include "game/tutorial/DialogueWindow.h"

void BezierTest::OnEnable() {
    // With an object missing, the curves and lines of an earlier enabling stay as they were.
    if (!m_object1 || !m_objectMid || !m_object2) return;
    const Engine::Vector3 start = m_object1->Position();
    const Engine::Vector3 mid = m_objectMid->Position();
    const Engine::Vector3 end = m_object2->Position();
    m_bezier1 = VL::Utils::QuadraticBezier::FromPositions(start, mid, end);
    // With the first object at height 5 and the middle one at 2 the arc height is 3; a middle
    // object above the first makes it negative.
    m_bezier2 = VL::Utils::QuadraticBezier::Arc(start, end, start.y - mid.y);
    m_lines1 = m_bezier1.LineApproximation(LineCount).value_or(std::vector<Engine::Vector3>{});
    m_lines2 = m_bezier2.LineApproximation(LineCount).value_or(std::vector<Engine::Vector3>{});
}

void SequenceTestButton::PlaySequence(const Dialogue* sequence) {
    if (!sequence || windowIsOpen) return;
    StartRoutine(OpenWhenReady(*sequence));
}

// The dialogue is taken by value because the routine can be suspended in either wait after the
// caller's object has changed or gone.
Engine::Routine SequenceTestButton::OpenWhenReady(Dialogue sequence) {
    using VL::WindowSystem::WindowManager;
    Engine::WaitUntil locale([] { return VL::LocaleSystem::LocaleSystem::Initialized(); });
    co_await locale;
    Engine::WaitUntil windows([] { return WindowManager::Initialized(); });
    co_await windows;
    // Set only after both waits, just before opening; the close callback clears it so that the
    // button can play again.
    windowIsOpen = true;
    Engine::Handle<SequenceTestButton> self(this);
    WindowManager::Instance()->OpenWindow<DialogueWindow>(
        std::any(sequence),
        [self](VL::WindowSystem::Window*, const std::any&) {
            if (SequenceTestButton* button = self.Get()) button->windowIsOpen = false;
        },
        {}, true);
}

void Fractal::Start() {
    auto* renderer = GetGameObject()->AddComponent<Engine::MeshRenderer>();
    renderer->SetMesh(mesh.Get());
    renderer->SetSharedMaterial(material.Get());
    // The child keeps the default maxDepth of 0, so a depth of 1 or of 5 equally gives one child.
    if (maxDepth > 0) Engine::GameObject::Create(ChildName)->AddComponent<Fractal>();
}

void RemoveIfNotDevelopmentBuild::Awake() {
    if (!VL::Utils::Development::developmentMode()) Engine::Object::Destroy(GetGameObject());
}
