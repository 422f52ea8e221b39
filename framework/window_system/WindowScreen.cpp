/*
 * Scales the window with a tween for opening and closing, and hands back a routine that lasts as
 * long as the tween is active.
 */
#include "framework/window_system/WindowScreen.h"

#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "engine/tween/TransformTweens.h"

namespace {

// Plays a tween to its end; when the routine is stopped first, the tween is stopped with it.
Engine::Routine PlayToEnd(Engine::TweenHandle tween) {
    // The destructor also runs when a stopped routine's frame is destroyed, where code after the
    // co_await would not.
    struct KillOnExit {
        Engine::TweenHandle tween;
        ~KillOnExit() { tween.Kill(); }
    } guard{tween};
    Engine::WaitWhile playing([tween] { return tween.IsActive(); });
    co_await playing;
}

}  // namespace

Engine::Routine WindowScreen::WindowOpeningAnim() {
    Engine::Transform* transform = GetTransform();
    // Zeroed before the tween is made, so the window grows from nothing.
    transform->SetLocalScale(Engine::Vector3::Zero());
    Engine::TweenHandle tween = Engine::TransformTweens::Scale(transform, 1.0f, DefaultOpeningAnimTime);
    tween.SetEase(DefaultOpeningAnimEase).SetUpdate(true);
    return PlayToEnd(tween);
}

Engine::Routine WindowScreen::WindowClosingAnim() {
    // No start scale is set here, so a half-opened window keeps its current size as the start.
    Engine::TweenHandle tween = Engine::TransformTweens::Scale(GetTransform(), 0.0f, DefaultClosingAnimTime);
    tween.SetEase(DefaultClosingAnimEase).SetUpdate(true);
    return PlayToEnd(tween);
}
