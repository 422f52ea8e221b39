/*
 * Implements the runner's on-screen tools: the blocking fade, the speech box, elements lifted
 * above the fade and the highlight arrow. The fade image serves two independent purposes, since
 * its raycast flag blocks input while its alpha darkens the screen. Lifting an element records
 * what was added or changed on it, and releasing uses that record to put it back. The arrow and
 * the speech box are tied together, as showing the arrow aims the box's tail and hiding it lets
 * the tail go.
 */
#include <cmath>
#include <optional>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/UiTweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/meta_tutorial/MetaTutorial.h"
#include "game/meta_tutorial/MetaTutorialDialogue.h"
#include "game/meta_ui/DragInputBlocker.h"

namespace {

constexpr float kArrowShowTime = 0.25f;
constexpr float kArrowBobTime = 0.75f;
constexpr float kArrowBob = MetaTutorial::ArrowBob;

}  // namespace

// Returns false when there is no fade image to switch. The alpha is left alone, so input can be
// blocked under an invisible fade.
bool MetaTutorial::BlockInput() {
    Engine::Image* fade = m_blockingFade.Get();
    if (!fade) return false;
    fade->SetRaycastTarget(true);
    return true;
}

bool MetaTutorial::UnblockInput() {
    Engine::Image* fade = m_blockingFade.Get();
    if (!fade) return false;
    fade->SetRaycastTarget(false);
    return true;
}

bool MetaTutorial::IsInputBlocked() const {
    const Engine::Image* fade = m_blockingFade.Get();
    return fade && fade->RaycastTarget();
}

// Needs a fade image: EnableFade and DisableFade test for it before they call.
void MetaTutorial::FadeTo(float alpha) {
    Engine::Image* fade = m_blockingFade.Get();
    // A tween still running from an earlier call would go on writing the alpha against this one.
    Engine::Tween::KillTarget(fade);
    const float from = fade->GetColor().a;
    // The time shrinks with the distance left, which keeps the speed constant. From 0.2 to 0.8
    // with a transition time of 0.5, it is 0.6 * 0.5 = 0.3 seconds.
    const float duration = std::fabs(alpha - from) * m_fadeTransitionTime;
    // A fade already at (or past) its target, or one without time, jumps there.
    if (duration <= 0.0f || (alpha > 0.0f && from >= alpha)) {
        fade->SetAlpha(alpha);
        return;
    }
    Engine::UiTweens::Fade(fade, alpha, duration).SetUpdate(true);
}

bool MetaTutorial::EnableFade() {
    if (!m_blockingFade) return false;
    FadeTo(m_fadeAlpha);
    return true;
}

bool MetaTutorial::DisableFade() {
    if (!m_blockingFade) return false;
    FadeTo(0.0f);
    return true;
}

bool MetaTutorial::IsFadeActive() const {
    const Engine::Image* fade = m_blockingFade.Get();
    // Any alpha above 0 counts, so a fade on its way out is still active until it reaches 0.
    return fade && fade->GetColor().a > 0.0f;
}

void MetaTutorial::SetFadeSortingOrder(int32_t order) {
    Engine::Image* fade = m_blockingFade.Get();
    if (!fade) return;
    if (auto* canvas = fade->GetGameObject()->GetComponentInParent<Engine::Canvas>(true)) {
        canvas->SetOverrideSorting(true);
        canvas->SetSortingOrder(order);
    }
}

void MetaTutorial::ShowDialogue(const MetaTutorialDialogue::Dialogue& dialogue) {
    if (MetaTutorialDialogue* box = m_dialogueManager.Get()) box->ShowDialogue(&dialogue, true);
}

void MetaTutorial::HideDialogue(bool instant) {
    if (MetaTutorialDialogue* box = m_dialogueManager.Get()) box->HideDialogue(instant);
}

Engine::Routine MetaTutorial::WaitForDialogueState(MetaTutorialDialogue::DialogueState state) const {
    const Engine::Handle<MetaTutorialDialogue> box = m_dialogueManager;
    // Without a speech box, or once it is destroyed, the wait ends at once instead of holding the
    // sequence.
    Engine::WaitUntil reached([box, state] { return !box || box->State() == state; });
    co_await reached;
}

Engine::Routine MetaTutorial::WaitUntilFadeHidden() const {
    const Engine::Handle<Engine::Image> fade = m_blockingFade;
    // Follows the drawn alpha, so it waits through a fade-out still in progress. An absent image
    // counts as hidden.
    Engine::WaitWhile shown([fade] { return fade && fade->GetColor().a > 0.0f; });
    co_await shown;
}

bool MetaTutorial::IsOverlayed(const Engine::RectTransform* element) const {
    for (const Overlay& overlay : m_overlayObjects)
        if (overlay.element.Get() == element) return true;
    return false;
}

bool MetaTutorial::OverlayOverFade(Engine::RectTransform* element) {
    // A second lift is refused: it would record the raised sorting as the element's own, and
    // release would then restore the wrong values.
    if (!element || IsOverlayed(element)) return false;
    Engine::GameObject* object = element->GetGameObject();
    const Engine::Canvas* tutorialCanvas = m_tutorialCanvas.Get();
    Overlay overlay;
    overlay.element = element;
    Engine::Canvas* canvas = object->GetComponent<Engine::Canvas>();
    if (canvas) {
        // The element's own canvas is kept and only its sorting is saved. A canvas added below is
        // recorded in overlay.canvas instead, and release destroys it.
        overlay.ownCanvas = true;
        overlay.overrideSorting = canvas->OverrideSorting();
        overlay.sortingOrder = canvas->SortingOrder();
        overlay.sortingLayer = canvas->SortingLayerId();
    } else {
        canvas = object->AddComponent<Engine::Canvas>();
        overlay.canvas = canvas;
    }
    canvas->SetOverrideSorting(true);
    canvas->SetSortingLayerId(tutorialCanvas ? tutorialCanvas->EffectiveSortingLayer() : 0);
    // One above the tutorial canvas: if that draws at 10, the element gets 11. Without a tutorial
    // canvas it gets layer 0 and order 1.
    canvas->SetSortingOrder((tutorialCanvas ? tutorialCanvas->EffectiveSortingOrder() : 0) + 1);
    // Only a raycaster added here is recorded, so one the element already had survives the
    // release. The new one copies the tutorial canvas's settings so that both treat pointer hits
    // alike.
    if (!object->GetComponent<Engine::GraphicRaycaster>()) {
        auto* raycaster = object->AddComponent<Engine::GraphicRaycaster>();
        if (tutorialCanvas)
            if (auto* own = tutorialCanvas->GetGameObject()->GetComponent<Engine::GraphicRaycaster>()) {
                raycaster->SetIgnoreReversedGraphics(own->IgnoreReversedGraphics());
                raycaster->SetBlockingObjects(own->GetBlockingObjects());
            }
        overlay.raycaster = raycaster;
    }
    // The handle stays empty if the element already had a blocker, which tells release to leave
    // that one in place.
    if (!object->GetComponent<DragInputBlocker>()) overlay.blocker = object->AddComponent<DragInputBlocker>();
    m_overlayObjects.push_back(std::move(overlay));
    return true;
}

bool MetaTutorial::ReleaseOverlayedTransform() {
    const bool any = !m_overlayObjects.empty();
    for (const Overlay& overlay : m_overlayObjects) {
        // An element destroyed while lifted has nothing left to restore.
        if (!overlay.element) continue;
        // Immediate removal lets the same element be lifted again straight away without a leftover
        // canvas being taken for its own.
        if (auto* raycaster = overlay.raycaster.Get()) Engine::Object::DestroyImmediate(raycaster);
        if (auto* canvas = overlay.canvas.Get()) Engine::Object::DestroyImmediate(canvas);
        if (auto* blocker = overlay.blocker.Get()) Engine::Object::DestroyImmediate(blocker);
        if (overlay.ownCanvas)
            if (auto* canvas = overlay.element->GetGameObject()->GetComponent<Engine::Canvas>()) {
                canvas->SetOverrideSorting(overlay.overrideSorting);
                canvas->SetSortingOrder(overlay.sortingOrder);
                canvas->SetSortingLayerId(overlay.sortingLayer);
            }
    }
    m_overlayObjects.clear();
    return any;
}

// Places the arrow at the middle of the chosen edge, turns it and makes it bob. The order matters:
// old tweens are stopped first, the arrow is measured at full size for the speech box, and only
// then is it shrunk to 0 for its entrance.
void MetaTutorial::ShowArrow(Engine::RectTransform* element, ARROW_SIDE arrowSide, Engine::Button* buttonToClick) {
    Engine::Image* arrow = m_highlightArrow.Get();
    if (!element || !arrow) return;
    const auto corners = element->GetWorldCorners();  // bottom-left, top-left, top-right, bottom-right
    const auto mid = [](Engine::Vector3 a, Engine::Vector3 b) { return (a + b) * 0.5f; };
    Engine::Vector3 at;
    float angle = 0.0f;
    Engine::Vector2 bob;
    switch (arrowSide) {
        // Each side pairs the two corners of its edge with an offset pointing away from the
        // element. For UP, top corners at (0, 10) and (4, 10) put the arrow at (2, 10), bobbing
        // upwards.
        case ARROW_SIDE::LEFT: at = mid(corners[0], corners[1]); angle = -270.0f; bob = {-kArrowBob, 0.0f}; break;
        case ARROW_SIDE::RIGHT: at = mid(corners[2], corners[3]); angle = -90.0f; bob = {kArrowBob, 0.0f}; break;
        case ARROW_SIDE::UP: at = mid(corners[1], corners[2]); angle = 0.0f; bob = {0.0f, kArrowBob}; break;
        case ARROW_SIDE::DOWN: at = mid(corners[0], corners[3]); angle = -180.0f; bob = {0.0f, -kArrowBob}; break;
    }
    Engine::Transform* transform = arrow->GetTransform();
    Engine::Tween::KillTarget(transform);
    auto* rect = arrow->GetGameObject()->GetComponent<Engine::RectTransform>();
    // The bob runs on the rect and loops without end, so it has to be stopped separately from the
    // scale tween.
    if (rect) Engine::Tween::KillTarget(rect);
    arrow->GetGameObject()->SetActive(true);
    transform->SetPosition(at);
    transform->SetLocalEulerAngles({0.0f, 0.0f, angle});
    // The speech box's tail points where the arrow does, clear of where the arrow stands and bobs.
    if (MetaTutorialDialogue* box = m_dialogueManager.Get()) {
        std::optional<Engine::Rect> reach;
        if (rect) {
            // The arrow may still be at scale 0 or partly shrunk from a hide, which would make the
            // measured corners too small.
            transform->SetLocalScale({1.0f, 1.0f, 1.0f});
            const auto drawn = rect->GetWorldCorners();
            // The length of the top edge, taken as a distance so that it holds for a turned arrow
            // as well.
            const float width = std::hypot(drawn[2].x - drawn[1].x, drawn[2].y - drawn[1].y);
            // World units per unit of the rect's own size: a rect 100 wide drawn 50 wide gives
            // 0.5, so a bob of 20 covers 10 in the world. A width of 0 falls back to 1 to avoid
            // the division.
            const float unit = rect->SizeDelta().x > 0.0f ? width / rect->SizeDelta().x : 1.0f;
            // Where it stands and where its bob takes it.
            const Engine::Rect at = rect->GetWorldRect();
            const Engine::Vector2 by = bob * unit;
            // Covers both ends of the bob: x 100, width 50 and an offset of -10 give a span from
            // 90 to 150.
            reach = Engine::Rect::Union(at, {at.x + by.x, at.y + by.y, at.width, at.height});
        }
        box->PointTailAt(element, reach);
    }
    transform->SetLocalScale({0.0f, 0.0f, 0.0f});
    const Engine::Handle<Engine::RectTransform> bobbing(rect);
    // The bob starts only when the arrow has grown to full size. It is relative to the position
    // set above, and the handle guards against the arrow being destroyed in the meantime.
    Engine::TransformTweens::Scale(transform, 1.0f, kArrowShowTime).SetUpdate(true).OnComplete([bobbing, bob] {
        if (Engine::RectTransform* r = bobbing.Get())
            Engine::UiTweens::AnchorPos(r, bob, kArrowBobTime).SetRelative(true).SetLoops(-1, Engine::LoopType::Yoyo).SetUpdate(true);
    });
    Engine::Button* arrowButton = m_highlightArrowButton.Get();
    if (!arrowButton || !m_allowArrowToBeClickedInsteadOfButton) return;
    // Drops the listener of an earlier call, or one click would also press the previous button.
    arrowButton->OnClick().RemoveAll();
    if (!buttonToClick) return;
    arrow->SetRaycastTarget(true);
    const Engine::Handle<Engine::Button> target(buttonToClick);
    // Clicking the arrow invokes the target button's own listeners. The button is looked up at the
    // click, so one destroyed since then is ignored.
    arrowButton->OnClick().Add([target] {
        if (Engine::Button* button = target.Get()) button->OnClick().Invoke();
    });
}

void MetaTutorial::HideArrow() {
    // Comes before the early return, so the tail is released even when no arrow is showing.
    if (MetaTutorialDialogue* box = m_dialogueManager.Get()) box->ReleaseTail();
    Engine::Image* arrow = m_highlightArrow.Get();
    if (!arrow || !arrow->GetGameObject()->ActiveSelf()) return;
    Engine::Transform* transform = arrow->GetTransform();
    Engine::Tween::KillTarget(transform);
    if (auto* rect = arrow->GetGameObject()->GetComponent<Engine::RectTransform>()) Engine::Tween::KillTarget(rect);
    // An arrow hidden halfway through its entrance leaves in proportion: scale 0.4 takes 0.4 *
    // 0.25 = 0.1 seconds. At scale 0 there is nothing to animate. The object stays active either
    // way.
    const float duration = transform->LocalScale().x * kArrowShowTime;
    if (duration > 0.0f)
        Engine::TransformTweens::Scale(transform, 0.0f, duration).SetUpdate(true);
    else
        transform->SetLocalScale({0.0f, 0.0f, 0.0f});
    if (Engine::Button* arrowButton = m_highlightArrowButton.Get(); arrowButton && m_allowArrowToBeClickedInsteadOfButton) {
        // A shrinking arrow must not catch clicks meant for what lies beneath it, so it stops
        // taking them before the tween ends.
        arrow->SetRaycastTarget(false);
        arrowButton->OnClick().RemoveAll();
    }
}
