/*
 * Fills and places a speech bubble and an arrow over a car's portrait, then animates them until
 * the window is destroyed. Opening checks the context and the interface camera first and stops at
 * the first thing missing, leaving the rest as built. The opening and closing animations scale
 * different objects, the base and the root, and each waits for its tween to be killed. Destruction
 * stops the endless motions before the base class cleans up.
 */
#include "game/tutorial/TutorialTapSkillWindow.h"

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TransformTweens.h"
#include "framework/utils/Extensions.h"
#include "game/battle/GameplayConsts.h"
#include "game/battle_ui/CarHUDPortrait.h"
#include "game/tutorial/TutorialBattle.h"
#include "game/tutorial/TutorialStepHighlightSkill.h"

namespace {

bool Blank(const std::string& text) { return VL::Utils::Extensions::IsEmptyOrWhitespace(text); }

// Runs the tween and waits for its end (or its kill).
Engine::Routine Play(Engine::TweenHandle tween) {
    // Shared between the two callbacks, so that it outlives whichever is dropped first. Waiting
    // for the kill, not for completion, also releases the window when the tween is cut short.
    auto done = std::make_shared<bool>(false);
    tween.OnKill([done] { *done = true; });
    Engine::WaitUntil finished([done] { return *done; });
    co_await finished;
}

}  // namespace

Engine::Vector3 TutorialTapSkillWindow::PointAbove(const Engine::Image* picture, Engine::Vector2 offset) {
    auto* rect = picture ? dynamic_cast<Engine::RectTransform*>(picture->GetTransform()) : nullptr;
    // No picture, or one without a rectangle transform, gives the zero point.
    if (!rect) return {};
    const Engine::Rect r = rect->GetRect();
    // A rectangle from (-50, -50), 100 wide and 100 high, with the offset (0, 20) gives the local
    // point (0, 70), which is then turned into world space.
    return rect->TransformPoint({r.x + r.width * 0.5f + offset.x, r.y + r.height + offset.y, 0.0f});
}

void TutorialTapSkillWindow::OnWindowOpening() {
    // The base hook is left out on purpose: the back key is not this window's.
    const auto* context = GetContext<TutorialTapSkillWindowContext>();
    if (!context) {
        Engine::Log::Error(NoContextError, GetGameObject());
        return;
    }
    CarHUDPortrait* portrait = context->portrait.Get();
    if (!portrait || Blank(context->speakerText) || Blank(context->speakerName)) {
        Engine::Log::Error(IncompleteContextError, GetGameObject());
        return;
    }
    // The camera is only checked for, not used further here.
    Engine::GameObject* cameraObject = TutorialBattle::Named(TutorialStepHighlightSkill::UICameraNamedObject);
    if (!cameraObject || !cameraObject->GetComponent<Engine::Camera>()) {
        Engine::Log::Error(TutorialStepHighlightSkill::NoUICameraError, GetGameObject());
        return;
    }
    if (Engine::RichTextLabel* name = m_speakerName.Get()) {
        name->SetText(context->speakerName);
        name->SetColor(context->speakerNameColor);
    }
    if (Engine::RichTextLabel* text = m_speakerText.Get()) text->SetText(context->speakerText);
    // The texts are already set at this point; without a rectangle only the placing and the motion
    // are left out.
    if (!dynamic_cast<Engine::RectTransform*>(portrait->GetTransform())) return;
    if (Engine::RectTransform* arrowContainer = m_arrowContainer.Get())
        arrowContainer->SetPosition(PointAbove(portrait->CarPortrait(), m_arrowOffset));
    if (Engine::RectTransform* bubble = m_bubbleContainer.Get())
        bubble->SetPosition(PointAbove(portrait->HeroPortrait(), m_bubbleOffset));
    // The motion starts last, when both containers stand in their places.
    Engine::Image* arrow = m_arrow.Get();
    TutorialStepHighlightSkill::AnimateBubble(m_bubbleContainer.Get(), m_arrowContainer.Get(),
                                              arrow ? dynamic_cast<Engine::RectTransform*>(arrow->GetTransform()) : nullptr,
                                              m_shake, "");
}

Engine::Routine TutorialTapSkillWindow::WindowOpeningAnim() {
    // Closing shrinks the root to zero, so it must be restored here, or a window opened again
    // would stay invisible while its base grows.
    GetTransform()->SetLocalScale({1.0f, 1.0f, 1.0f});
    Engine::RectTransform* base = m_windowBase.Get();
    if (!base) co_return;
    base->SetLocalScale({0.0f, 0.0f, 0.0f});
    co_await Play(Engine::TransformTweens::Scale(base, 1.0f, 0.2f)
                      .SetEase(Engine::Ease::OutExpo)
                      .SetUpdate(true)
                      .SetId(GameplayConsts::GAMEPLAY_PAUSABLE_TWEEN));
}

Engine::Routine TutorialTapSkillWindow::WindowClosingAnim() {
    co_await Play(Engine::TransformTweens::Scale(GetTransform(), 0.0f, 0.1f)
                      .SetEase(Engine::Ease::InExpo)
                      .SetUpdate(true)
                      .SetId(GameplayConsts::GAMEPLAY_PAUSABLE_TWEEN));
}

void TutorialTapSkillWindow::OnDestroy() {
    // The bounce and shake end with the window.
    for (Engine::RectTransform* rect : {m_bubbleContainer.Get(), m_arrowContainer.Get()})
        if (rect) Engine::Tween::KillTarget(Engine::Handle<Engine::RectTransform>(rect), false);
    // The arrow picture is a tween target of its own, so ending the containers' tweens does not
    // cover it.
    if (Engine::Image* arrow = m_arrow.Get())
        Engine::Tween::KillTarget(Engine::Handle<Engine::Transform>(arrow->GetTransform()), false);
    WindowScreen::OnDestroy();
}
