/*
 * Builds the tweens of a celebration opening and puts each element into its starting state as the
 * tween is made, so a window makes them before it plays its sequence.
 */
#include "game/meta_ui/CelebrationRows.h"

#include "engine/math/Vector3.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"
#include "engine/tween/UiTweens.h"
#include "framework/utils/Helpers.h"

namespace CelebrationRows {

Engine::TweenHandle Pop(Engine::GameObject* element, float time) {
    if (!element) return {};
    Engine::Transform* transform = element->GetTransform();
    // Set at once, so an element popping late in a sequence stays hidden until its turn.
    transform->SetLocalScale(Engine::Vector3::Zero());
    return Engine::TransformTweens::Scale(transform, 1.0f, time).SetEase(Engine::Ease::OutElastic);
}

void AppendPop(Engine::Sequence& sequence, Engine::GameObject* element, float time) {
    if (element) sequence.Append(Pop(element, time));
}

Engine::Sequence TitleEntrance(Engine::RichTextLabel* title, float scale, float time) {
    Engine::Sequence sequence = Engine::Tween::Sequence();
    if (!title) return sequence;
    title->GetTransform()->SetLocalScale(Engine::Vector3::One() * scale);
    title->SetAlpha(0.0f);
    sequence.Append(Engine::TransformTweens::Scale(title->GetTransform(), 1.0f, time).SetEase(Engine::Ease::OutExpo));
    // Joined, so it runs beside the scaling: with a time of 0.4 the title is opaque after 0.2.
    sequence.Join(Engine::UiTweens::Fade(title, 1.0f, time * 0.5f).SetEase(Engine::Ease::Linear));
    return sequence;
}

void SetOptionalText(const Engine::Handle<Engine::RichTextLabel>& label, const std::optional<std::string>& text) {
    Utils::Helpers::SetText(label, text.value_or(std::string()));
}

}  // namespace CelebrationRows
