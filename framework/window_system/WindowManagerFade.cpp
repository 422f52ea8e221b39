/*
 * Builds the fade's object and turns two targets, activity and alpha, into the canvas's enabled
 * flag and the group's alpha. SetActivity applies its flag at once, while Update moves the alpha
 * frame by frame and then settles the flag again, so a fade that is no longer wanted stays enabled
 * until its alpha has run out.
 */
#include "framework/window_system/WindowManagerFade.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace VL::WindowSystem {

WindowManagerFade* WindowManagerFade::Create(Engine::Transform* parent, Engine::Color color) {
    Engine::RectTransform* rect = Engine::RectTransform::Create("WindowManagerFade", parent);
    rect->SetAnchors(Engine::Vector2(0, 0), Engine::Vector2(1, 1));
    rect->SetSizeDelta(Engine::Vector2(0, 0));
    rect->SetAnchoredPosition(Engine::Vector2(0, 0));
    Engine::GameObject* object = rect->GetGameObject();
    object->AddComponent<Engine::Canvas>();
    object->AddComponent<Engine::CanvasGroup>();
    object->AddComponent<Engine::GraphicRaycaster>();
    object->AddComponent<Engine::Image>()->SetColor(color);
    // Added last, because Awake looks up the Canvas and the CanvasGroup on this object.
    return object->AddComponent<WindowManagerFade>();
}

void WindowManagerFade::Awake() {
    m_Canvas = GetComponent<Engine::Canvas>();
    m_CanvasGroup = GetComponent<Engine::CanvasGroup>();
    if (Engine::Canvas* canvas = m_Canvas.Get()) {
        canvas->SetOverrideSorting(true);
        canvas->SetEnabled(m_TargetActivity);
    }
    if (Engine::CanvasGroup* group = m_CanvasGroup.Get()) group->SetAlpha(m_TargetAlpha);
}

void WindowManagerFade::SetActivity(bool active) {
    m_TargetActivity = active;
    ApplyActivity();
}

void WindowManagerFade::Update() {
    if (Engine::CanvasGroup* group = m_CanvasGroup.Get(); group && group->Alpha() != m_TargetAlpha) {
        if (m_FadeTime > 0.0f) {
            const float dt = m_useUnscaledTime ? Engine::Time::UnscaledDeltaTime() : Engine::Time::DeltaTime();
            const float direction = m_TargetAlpha > 0.5f ? 1.0f : -1.0f;
            // With a FadeTime of 0.1 s, a frame of 0.02 s moves the alpha by 0.2, so a full fade
            // takes about five frames.
            group->SetAlpha(group->Alpha() + dt / m_FadeTime * direction);
        } else {
            group->SetAlpha(m_TargetAlpha);
        }
    }
    ApplyActivity();
}

void WindowManagerFade::ApplyActivity() {
    Engine::Canvas* canvas = m_Canvas.Get();
    // Before Awake there is no canvas: SetActivity then only records the target, which Awake
    // applies.
    if (!canvas) return;
    const Engine::CanvasGroup* group = m_CanvasGroup.Get();
    canvas->SetEnabled(m_TargetActivity || (group && group->Alpha() > 0.0f));
}

}  // namespace VL::WindowSystem
