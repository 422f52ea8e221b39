/*
 * Carries out interface and scene changes on targets that may be missing. The setters resolve
 * their handle with Get() and act only on a live pointer, so a call for an absent element ends
 * without effect. No state is kept here: a change goes straight to the engine object, and partial
 * changes, such as a new alpha, read the present value back from it first. The destroy functions
 * report through their result whether there was anything to destroy, and shuffling draws from the
 * engine's generator.
 */
#include "framework/utils/Helpers.h"

#include "engine/core/Random.h"

#include "engine/animation/Animator.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RichTextLabel.h"
#include "framework/utils/Extensions.h"

namespace Utils {

using VL::Utils::Extensions;

void Helpers::SetText(H<Engine::RichTextLabel> label, const std::string& text) {
    if (auto* l = label.Get()) l->SetText(text);
}

void Helpers::SetText(H<Engine::Button> button, const std::string& text) {
    auto* b = button.Get();
    if (!b) return;
    // Only the first label found is written, so a button with several labels keeps the text of the
    // others.
    if (auto* label = b->GetGameObject()->GetComponentInChildren<Engine::RichTextLabel>(false)) label->SetText(text);
}

void Helpers::SetTextWithQuads(H<Engine::RichTextLabel> label, const std::string& text) {
    auto* l = label.Get();
    if (!l) return;
    // The text has to change while the label is disabled, because it is the enabling afterwards
    // that brings the rebuild. The label ends up enabled even when it was disabled before the
    // call.
    l->SetEnabled(false);
    l->SetText(text);
    l->SetEnabled(true);
}

void Helpers::SetTextColor(H<Engine::RichTextLabel> label, Engine::Color color) {
    if (auto* l = label.Get()) l->SetColor(color);
}

void Helpers::SetTextAlpha(H<Engine::RichTextLabel> label, float alpha) {
    if (auto* l = label.Get()) l->SetColor(l->GetColor().WithAlpha(alpha));
}

void Helpers::SetImage(H<Engine::Image> image, const Engine::Sprite* sprite) {
    if (auto* i = image.Get()) i->SetSprite(sprite);
}

void Helpers::SetImage(H<Engine::Button> button, const Engine::Sprite* sprite) {
    auto* b = button.Get();
    if (!b) return;
    // The cast gives null both for a button without a target graphic and for one whose target is
    // not an image, so one test covers both. The target may sit on another object than the button,
    // unlike the image that SetImageColor looks up.
    if (auto* image = dynamic_cast<Engine::Image*>(b->TargetGraphic())) image->SetSprite(sprite);
}

void Helpers::SetImageNativeSize(H<Engine::Image> image) {
    if (auto* i = image.Get()) i->SetNativeSize();
}

void Helpers::SetImageFill(H<Engine::Image> image, float amount) {
    if (auto* i = image.Get()) i->SetFillAmount(amount);
}

void Helpers::SetImageColor(H<Engine::Graphic> graphic, Engine::Color color) {
    if (auto* g = graphic.Get()) g->SetColor(color);
}

void Helpers::SetImageColor(H<Engine::Button> button, Engine::Color color) {
    auto* b = button.Get();
    if (!b) return;
    if (auto* image = b->GetComponent<Engine::Image>()) image->SetColor(color);
}

void Helpers::SetImageAlpha(H<Engine::Graphic> graphic, float alpha) {
    if (auto* g = graphic.Get()) g->SetColor(g->GetColor().WithAlpha(alpha));
}

void Helpers::SetSpriteColor(H<Engine::SpriteRenderer> renderer, Engine::Color color) {
    if (auto* r = renderer.Get()) r->SetColor(color);
}

void Helpers::SetSpriteAlpha(H<Engine::SpriteRenderer> renderer, float alpha) {
    if (auto* r = renderer.Get()) r->SetColor(r->GetColor().WithAlpha(alpha));
}

void Helpers::SetCanvasGroupAlpha(H<Engine::CanvasGroup> group, float alpha) {
    if (auto* g = group.Get()) g->SetAlpha(alpha);
}

void Helpers::SetRGB(H<Engine::Component> component, Engine::Color color) {
    Engine::Component* c = component.Get();
    // A cast of a null pointer yields null, so a missing component falls through both casts to the
    // same return as an unsuitable one. Graphics that are neither label nor image are left out on
    // purpose of the two casts. For example, colour (1, 0, 0, 1) on a target with alpha 0.5 gives
    // (1, 0, 0, 0.5).
    Engine::Graphic* target = dynamic_cast<Engine::RichTextLabel*>(c);
    if (!target) target = dynamic_cast<Engine::Image*>(c);
    if (!target) return;
    target->SetColor(Engine::Color(color.r, color.g, color.b, target->GetColor().a));
}

void Helpers::SetActive(H<Engine::GameObject> object, bool active) {
    if (auto* o = object.Get()) o->SetActive(active);
}

void Helpers::SetActiveSceneObject(H<Engine::Component> component, bool active) {
    if (auto* c = component.Get()) c->GetGameObject()->SetActive(active);
}

void Helpers::SetActiveScriptComponent(H<Engine::Component> component, bool enabled) {
    // Switches the component alone; the active state of its object, which SetActiveSceneObject
    // changes, stays as it is.
    SetEnabled(component, enabled);
}

void Helpers::SetEnabled(H<Engine::Component> component, bool enabled) {
    if (auto* c = component.Get()) c->SetEnabled(enabled);
}

void Helpers::SetInteractable(H<Engine::Button> button, bool interactable, bool tintText) {
    auto* b = button.Get();
    if (!b) return;
    b->SetInteractable(interactable);
    if (!tintText) return;
    // Only the first child itself is examined, not its descendants, so a label nested deeper keeps
    // its colour. The whole colour is replaced, alpha included.
    Engine::Transform* first = b->GetTransform()->GetChild(0);
    if (!first) return;
    if (auto* label = first->GetGameObject()->GetComponent<Engine::RichTextLabel>())
        label->SetColor(interactable ? b->Colors().normalColor : b->Colors().disabledColor);
}

void Helpers::AddListenerOnClick(H<Engine::Button> button, const std::function<void()>& action) {
    // Nothing here removes earlier listeners, so a caller that runs this again for the same button
    // adds the action again.
    if (auto* b = button.Get()) b->OnClick().Add(action);
}

void Helpers::SetAnimationTrigger(H<Engine::Animator> animator, std::string_view trigger) {
    auto* a = animator.Get();
    if (!a || Extensions::IsEmptyOrWhitespace(trigger)) return;
    a->SetTrigger(trigger);
}

void Helpers::SetLocalScale(H<Engine::Component> component, Engine::Vector3 scale) {
    if (auto* c = component.Get()) c->GetTransform()->SetLocalScale(scale);
}

void Helpers::SetLocalScale(H<Engine::GameObject> object, Engine::Vector3 scale) {
    if (auto* o = object.Get()) o->GetTransform()->SetLocalScale(scale);
}

void Helpers::SetLocalPosition(H<Engine::Component> component, Engine::Vector3 position) {
    if (auto* c = component.Get()) c->GetTransform()->SetLocalPosition(position);
}

void Helpers::SetAsLastSibling(H<Engine::Component> component) {
    auto* c = component.Get();
    // A component without a transform is treated like a missing one.
    if (!c || !c->GetTransform()) return;
    c->GetTransform()->SetAsLastSibling();
}

void Helpers::SetAsFirstSibling(H<Engine::Component> component) {
    auto* c = component.Get();
    if (!c || !c->GetTransform()) return;
    c->GetTransform()->SetAsFirstSibling();
}

void Helpers::SetTime(H<VL::Utils::ITimeText> widget, std::optional<VL::Utils::ITimeText::TimePoint> time,
                      bool countdown) {
    auto* w = widget.Get();
    if (!w) return;
    // An empty time is handed on to the widget as a value of its own; it does not mean that the
    // call is skipped.
    w->SetTime(time);
    w->SetCountdown(countdown);
}

bool Helpers::DestroySceneObject(H<Engine::Component> component) {
    auto* c = component.Get();
    if (!c) return false;
    Engine::Object::Destroy(c->GetGameObject());
    return true;
}

bool Helpers::Destroy(H<Engine::Component> component) {
    auto* c = component.Get();
    if (!c) return false;
    // The qualified name matters: a plain Destroy(c) would find this very method, since a raw
    // pointer converts to a handle, and would call itself without end.
    Engine::Object::Destroy(c);
    return true;
}

int Helpers::DestroyChildren(H<Engine::Transform> transform) {
    auto* t = transform.Get();
    // The result -1 tells "nothing to do" apart from a count, so callers should test for a
    // positive number rather than for non-zero.
    if (!t || t->ChildCount() == 0) return -1;
    int destroyed = 0;
    // The test compares i before lowering it, so the unsigned index never wraps inside the body:
    // with 3 children it visits 2, 1, 0. Going backwards also keeps the remaining indices valid
    // should a child leave the list early.
    for (size_t i = t->ChildCount(); i-- > 0;) {
        if (Engine::Transform* child = t->GetChild(i)) {
            Engine::Object::Destroy(child->GetGameObject());
            ++destroyed;
        }
    }
    return destroyed;
}

// Returned by reference so that Shuffle advances the engine's own generator; a copy would repeat
// the same order on each call. Other draws from that generator therefore influence the shuffles
// that follow.
std::mt19937& Helpers::ShuffleRng() { return Engine::Random::Generator(); }

}  // namespace Utils
