/*
 * Holds the tutorial until the player casts one chosen special. Activation picks the portrait and
 * starts a guarded routine, which polls the ability, fades in the dimming image, pauses the match,
 * lifts the portrait, shows the bubble and waits for the cast event. It then undoes the fade, the
 * lift and the bubble and sets the flag that CanFinish returns. Objects needed after a wait or
 * inside a tween callback are held through handles, because they may be destroyed between frames.
 * The tweens use SetUpdate(true) so that they go on while the match is paused.
 */
#include "game/tutorial/TutorialStepHighlightSkill.h"

#include <algorithm>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/UiTweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichTextLabel.h"
#include "framework/window_system/WindowManager.h"
#include "game/battle/GameplayConsts.h"
#include "game/battle/MatchManager.h"
#include "game/battle_ui/CarHUDPortrait.h"
#include "game/combat/CarAbility.h"
#include "game/progression/TextKeys.h"
#include "game/tutorial/TutorialBattle.h"
#include "game/tutorial/TutorialErrors.h"
#include "game/tutorial/TutorialLook.h"

namespace {

// Takes null and gives null back, also for a transform that is not a rect, so lookups can be
// passed straight in.
Engine::RectTransform* RectOf(Engine::Component* component) {
    return component ? dynamic_cast<Engine::RectTransform*>(component->GetTransform()) : nullptr;
}

// The middle of the top edge of the picture, in world space.
Engine::Vector3 TopCentre(Engine::Image* picture) {
    Engine::RectTransform* rect = RectOf(picture);
    if (!rect) return {};
    // Corners 1 and 2 are the ends of the top edge, so half their sum is its middle: x values of
    // 100 and 180 give 140.
    const auto corners = rect->GetWorldCorners();
    return (corners[1] + corners[2]) * 0.5f;
}

// The parts of the bubble canvas, found by its structure.
struct BubbleParts {
    // These are raw pointers, meant for use within the call that looked them up; whatever a tween
    // callback needs later is wrapped in a handle.
    Engine::Canvas* canvas = nullptr;
    Engine::CanvasGroup* group = nullptr;
    Engine::RectTransform* windowBase = nullptr;
    Engine::RichTextLabel* name = nullptr;
    Engine::RichTextLabel* text = nullptr;
    // The bubble is moved and scaled as a whole, while the panel inside it is resized to fit the
    // texts.
    Engine::RectTransform* bubble = nullptr;
    Engine::RectTransform* panel = nullptr;
    Engine::RectTransform* tail = nullptr;
    Engine::RectTransform* arrow = nullptr;
    Engine::RectTransform* arrowContainer = nullptr;
};

// Throws instead of returning null, so callers use the result unchecked.
Engine::GameObject* TapCanvas() {
    Engine::GameObject* object = TutorialBattle::Named(TutorialStepHighlightSkill::s_tapAbilityCanvasNamedObject);
    if (!object) throw TutorialSetupError(TutorialStepHighlightSkill::NoTapCanvasError);
    return object;
}

// Showing and hiding both find the scaled root by its position among the children, so reordering
// the canvas's children breaks both.
Engine::RectTransform* WindowBase(Engine::GameObject* canvas) {
    Engine::Transform* child = canvas->GetTransform()->GetChild(1);
    return child ? dynamic_cast<Engine::RectTransform*>(child) : nullptr;
}

// Parts are told apart only by their order in the hierarchy, and one that is not found stays null.
// With two images, for example, the panel, bubble and tail can be set while the arrow and its
// container stay null, so callers test each pointer.
BubbleParts Parts(Engine::GameObject* object) {
    BubbleParts parts;
    parts.canvas = object->GetComponent<Engine::Canvas>();
    parts.group = object->GetComponent<Engine::CanvasGroup>();
    parts.windowBase = WindowBase(object);
    const auto labels = object->GetComponentsInChildren<Engine::RichTextLabel>(true);
    if (!labels.empty()) parts.name = labels[0];
    if (labels.size() > 1) parts.text = labels[1];
    const auto images = object->GetComponentsInChildren<Engine::Image>(true);
    if (!images.empty()) {
        parts.panel = RectOf(images[0]);
        parts.bubble = dynamic_cast<Engine::RectTransform*>(images[0]->GetTransform()->Parent());
    }
    if (images.size() > 1) parts.tail = RectOf(images[1]);
    if (images.size() > 2) {
        parts.arrow = RectOf(images[2]);
        if (parts.arrow) parts.arrowContainer = dynamic_cast<Engine::RectTransform*>(parts.arrow->Parent());
    }
    return parts;
}

}  // namespace

CarHUDPortrait* TutorialStepHighlightSkill::Highlight() const { return m_highlight.Get(); }

void TutorialStepHighlightSkill::Start() { StartRoutine(VL::WindowSystem::WindowManager::WaitUntilInitialized()); }

void TutorialStepHighlightSkill::OnActivate() {
    Engine::Runtime* runtime = Engine::Runtime::Current();
    const std::vector<CarHUDPortrait*> portraits =
        runtime ? runtime->FindObjectsOfType<CarHUDPortrait>() : std::vector<CarHUDPortrait*>{};
    // The match ignores ASCII case and accepts part of a name, and the first hit wins: "jeep"
    // finds an object called "HUD_Jeep_01". An empty name is contained in every name and so picks
    // the first portrait.
    const std::string wanted = LowerAscii(m_portraitName);
    CarHUDPortrait* chosen = nullptr;
    for (CarHUDPortrait* portrait : portraits)
        if (LowerAscii(portrait->GetGameObject()->Name()).find(wanted) != std::string::npos) {
            chosen = portrait;
            break;
        }
    if (!chosen) {
        Engine::Log::Error(NoPortraitError, GetGameObject());
        // A missing portrait is logged and the step marked as finishable, because no routine will
        // run to set the flag later.
        m_canFinish = true;
        return;
    }
    m_highlight = chosen;
    // All portraits go along, not just the chosen one, since their places are saved before the
    // layout group is switched off.
    StartRoutine(GuardedWait(chosen, std::vector<Engine::Handle<CarHUDPortrait>>(portraits.begin(), portraits.end())));
}

// The routine outlives the OnActivate call that started it, so an exception raised in a later
// frame is caught here and handed to Fail.
Engine::Routine TutorialStepHighlightSkill::GuardedWait(Engine::Handle<CarHUDPortrait> highlight,
                                                        std::vector<Engine::Handle<CarHUDPortrait>> allPortraits) {
    try {
        co_await WaitForFullEnergyAndCast(highlight, std::move(allPortraits));
    } catch (const std::exception& error) {
        Fail(error);
    }
}

Engine::Routine TutorialStepHighlightSkill::WaitForFullEnergyAndCast(Engine::Handle<CarHUDPortrait> highlight,
                                                                     std::vector<Engine::Handle<CarHUDPortrait>> allPortraits) {
    // Without its bubble canvas the step cannot show what to tap: it gives up before it pauses
    // the battle or lifts anything, so a failure leaves the fight as it was.
    TapCanvas();
    // A portrait whose car or ability is gone can never be cast: the step gives up.
    for (;;) {
        // The handle is resolved anew on each pass, as the portrait can disappear between two
        // frames.
        CarHUDPortrait* portrait = highlight.Get();
        auto* ability = portrait ? dynamic_cast<CarAbility*>(portrait->Ability()) : nullptr;
        if (!ability) throw TutorialSetupError(NoPortraitError);
        if (ability->CanCast()) break;
        co_await Engine::NextFrame();
    }

    Engine::Handle<Engine::Image> fade;
    Engine::Handle<Engine::Canvas> fadeCanvas;
    float fadeStrength = 0.0f;
    if (Engine::GameObject* fadeObject = TutorialBattle::Named(FadeNamedObject)) fade = fadeObject->GetComponent<Engine::Image>();
    if (Engine::Image* image = fade.Get()) {
        fadeCanvas = image->GetGameObject()->GetComponentInParent<Engine::Canvas>(true);
        image->GetGameObject()->SetActive(true);
        image->SetEnabled(true);
        // The image's own alpha is the target strength. With 0.6, it is set to 0, fades up to 0.6
        // in 0.25 s, and gets 0.6 back once it is disabled at the end, so the next use reads the
        // same strength again.
        fadeStrength = image->GetColor().a;
        image->SetAlpha(0.0f);
        Engine::UiTweens::Fade(image, fadeStrength, 0.25f).SetUpdate(true);
    }

    // The pause comes after the polling loop, because an earlier one could stop the energy gain
    // that the loop waits for.
    if (MatchManager* director = TutorialBattle::Director()) director->Pause(true, false, true);

    Engine::Handle<Engine::LayoutGroup> layout;
    // The first portrait stands for all of them: the layout group above it is taken to be the one
    // that places the whole row.
    if (!allPortraits.empty() && allPortraits.front())
        layout = allPortraits.front()->GetGameObject()->GetComponentInParent<Engine::LayoutGroup>(true);
    if (Engine::LayoutGroup* group = layout.Get()) {
        // Places are recorded while the layout group still controls them and loaded again once it
        // is off, so the portraits stay where the layout had put them. Clearing the list
        // afterwards keeps old places out of a later run.
        SavePortraits(allPortraits);
        group->SetEnabled(false);
        RestorePortraits(true);
    }

    Engine::Handle<Engine::Canvas> liftCanvas;
    Engine::Handle<Engine::GraphicRaycaster> liftRaycaster;
    if (CarHUDPortrait* portrait = highlight.Get()) {
        Engine::GameObject* object = portrait->GetGameObject();
        Engine::Canvas* canvas = object->AddComponent<Engine::Canvas>();
        canvas->SetOverrideSorting(true);
        // A sorting order only counts among canvases of the same layer, so the portrait takes over
        // the fade's layer as well as getting order 90.
        if (Engine::Canvas* fadeCanvasLive = fadeCanvas.Get()) canvas->SetSortingLayerId(fadeCanvasLive->SortingLayerId());
        canvas->SetSortingOrder(LiftedSortingOrder);
        // A nested canvas gets its input through a raycaster of its own; without one the lifted
        // portrait would not receive the tap.
        Engine::GraphicRaycaster* raycaster = object->AddComponent<Engine::GraphicRaycaster>();
        if (Engine::Canvas* fadeCanvasLive = fadeCanvas.Get())
            if (auto* fadeRaycaster = fadeCanvasLive->GetGameObject()->GetComponent<Engine::GraphicRaycaster>()) {
                raycaster->SetIgnoreReversedGraphics(fadeRaycaster->IgnoreReversedGraphics());
                raycaster->SetBlockingObjects(fadeRaycaster->GetBlockingObjects());
            }
        liftCanvas = canvas;
        liftRaycaster = raycaster;
        ShowAbilityBubble(portrait);
    }

    // The flag is shared by the loop below and the event handler, so it stays valid whichever of
    // them lasts longer.
    auto waiting = std::make_shared<bool>(true);
    if (CarHUDPortrait* portrait = highlight.Get()) {
        // The token sits behind a shared pointer because the handler is created before Add returns
        // the value it needs to remove itself. The first cast ends the wait and also the
        // subscription.
        auto token = std::make_shared<Engine::Event<CarHUDPortrait*>::Token>();
        *token = portrait->OnCast.Add([waiting, token, highlight](CarHUDPortrait*) {
            *waiting = false;
            if (CarHUDPortrait* live = highlight.Get()) live->OnCast.Remove(*token);
        });
    }
    // A portrait that goes away while waiting ends the wait too.
    while (*waiting && highlight) co_await Engine::NextFrame();

    if (Engine::LayoutGroup* group = layout.Get()) group->SetEnabled(true);
    if (Engine::Image* image = fade.Get()) {
        // A cast within the first 0.25 s finds the fade-in still running. It is completed first,
        // so that two tweens do not pull the alpha in opposite directions.
        Engine::Tween::CompleteTarget(Engine::Handle<Engine::Image>(image), false);
        Engine::UiTweens::Fade(image, 0.0f, 0.25f).SetUpdate(true).OnComplete([fade, fadeStrength, liftCanvas, liftRaycaster] {
            if (Engine::Image* live = fade.Get()) {
                live->SetEnabled(false);
                live->SetAlpha(fadeStrength);
            }
            // The lift is removed only when the fade has gone, otherwise the portrait would drop
            // behind the dimming while it is still visible. The raycaster goes before the canvas
            // it works on.
            if (Engine::GraphicRaycaster* raycaster = liftRaycaster.Get()) Engine::Object::Destroy(raycaster);
            if (Engine::Canvas* canvas = liftCanvas.Get()) Engine::Object::Destroy(canvas);
        });
    } else {
        // With no fade there is no tween to wait for, so the lift is removed at once.
        if (Engine::GraphicRaycaster* raycaster = liftRaycaster.Get()) Engine::Object::Destroy(raycaster);
        if (Engine::Canvas* canvas = liftCanvas.Get()) Engine::Object::Destroy(canvas);
    }
    // The flag waits for the bubble's 0.1 s shrink but not for the 0.25 s fade-out, so the step
    // can finish while that tween is still running.
    co_await HideAbilityBubble();
    m_canFinish = true;
}

void TutorialStepHighlightSkill::AnimateBubble(Engine::RectTransform* bubble, Engine::RectTransform* arrowContainer,
                                               Engine::RectTransform* arrow, bool shake, const std::string& shakeId) {
    if (arrow) {
        // An earlier bounce has to end first: the new one is relative to the arrow's current
        // place, and two endless loops would both move it.
        Engine::Tween::KillTarget(Engine::Handle<Engine::RectTransform>(arrow), true);
        Engine::UiTweens::AnchorPosY(arrow, TutorialLook::BubbleArrowBounce, 0.75f)
            .SetRelative()
            .SetUpdate(true)
            .SetEase(Engine::Ease::Linear)
            .SetLoops(-1, Engine::LoopType::Yoyo);
    }
    if (bubble) {
        Engine::Tween::KillTarget(Engine::Handle<Engine::RectTransform>(bubble), true);
        // The full size is read only after an unfinished grow-in has been ended, since a
        // half-grown scale such as 0.4 would otherwise become the new full size.
        const Engine::Vector3 scale = bubble->LocalScale();
        bubble->SetLocalScale({0.0f, 0.0f, 0.0f});
        Engine::TransformTweens::Scale(bubble, scale, 0.75f).SetUpdate(true).SetEase(Engine::Ease::OutBack);
    }
    if (!arrowContainer) return;
    const Engine::Vector3 scale = arrowContainer->LocalScale();
    arrowContainer->SetLocalScale({0.0f, 0.0f, 0.0f});
    const Engine::Handle<Engine::RectTransform> shaken(bubble);
    Engine::TransformTweens::Scale(arrowContainer, scale, 0.75f)
        .SetUpdate(true)
        .SetEase(Engine::Ease::OutBack)
        .OnComplete([shaken, shake, shakeId] {
            // This runs 0.75 s after the call, when the bubble may already be gone, so the handle
            // is tested again.
            if (!shake || !shaken) return;
            Engine::Sequence loop = Engine::Tween::Sequence();
            loop.AppendInterval(1.5f);
            loop.Append(Engine::Tween::Shake(
                [shaken] {
                    // The loop can outlive the bubble; reading then gives zero and writing does
                    // nothing.
                    const Engine::RectTransform* r = shaken.Get();
                    return r ? Engine::Vector3(r->AnchoredPosition().x, r->AnchoredPosition().y, 0.0f) : Engine::Vector3();
                },
                [shaken](Engine::Vector3 p) {
                    if (Engine::RectTransform* r = shaken.Get()) r->SetAnchoredPosition({p.x, p.y});
                },
                0.25f, 15.0f, 10, 90.0f, false, true));
            // Yoyo plays every second pass backwards: rest 1.5 s, shake, shake back, rest 1.5 s.
            // The loop has no end of its own, so the target and the id are the means to kill it.
            loop.SetUpdate(true).SetLoops(-1, Engine::LoopType::Yoyo).SetTarget(shaken);
            if (!shakeId.empty()) loop.SetId(shakeId);
        });
}

void TutorialStepHighlightSkill::FitBubble(Engine::RectTransform* panel, Engine::RichTextLabel* name, Engine::RichTextLabel* text) {
    if (!panel) return;
    // With a bubble width of 400 and a side padding of 20, say, the widest text is 360: a label
    // that prefers 500 is held to 360 and wraps, while one that prefers 120 stays at 120.
    const float widest = TutorialLook::BubbleWidth - 2.0f * TutorialLook::BubblePadX;
    const auto fit = [widest](Engine::RichTextLabel* label) {
        if (!label) return Engine::Vector2{0.0f, 0.0f};
        auto* rect = RectOf(label);
        // The height is measured at the width the label keeps: the widest when it must wrap.
        rect->SetSizeDelta({widest, rect->SizeDelta().y});
        const float width = std::min(label->PreferredWidth(), widest);
        rect->SetSizeDelta({width, rect->SizeDelta().y});
        const Engine::Vector2 size{width, label->PreferredHeight()};
        rect->SetSizeDelta(size);
        return size;
    };
    const Engine::Vector2 nameSize = fit(name);
    const Engine::Vector2 textSize = fit(text);
    const float inner = std::max(nameSize.x, textSize.x);
    // The gap counts only when both texts have some height, so a bubble without a name gets no
    // extra space above its text.
    const float gap = nameSize.y > 0.0f && textSize.y > 0.0f ? TutorialLook::BubbleLineGap : 0.0f;
    panel->SetSizeDelta({inner + 2.0f * TutorialLook::BubblePadX,
                         TutorialLook::BubblePadTop + nameSize.y + gap + textSize.y + TutorialLook::BubblePadBottom});
    // Both texts start at the panel's left padding, the name under its top, the text on its foot.
    if (name) {
        auto* rect = RectOf(name);
        rect->SetAnchors({0.0f, 1.0f}, {0.0f, 1.0f});
        rect->SetPivot({0.0f, 1.0f});
        rect->SetSizeDelta({inner, nameSize.y});
        // The offset is negative because the name hangs from the panel's top edge, where moving
        // into the panel means going down.
        rect->SetAnchoredPosition({TutorialLook::BubblePadX, -TutorialLook::BubblePadTop});
    }
    if (text) {
        auto* rect = RectOf(text);
        rect->SetAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
        rect->SetPivot({0.0f, 0.0f});
        rect->SetSizeDelta({inner, textSize.y});
        rect->SetAnchoredPosition({TutorialLook::BubblePadX, TutorialLook::BubblePadBottom});
    }
}

// Looks the canvas up without throwing, so it can be asked at times when no bubble exists.
std::optional<Engine::Rect> TutorialStepHighlightSkill::ShownBubbleRect() {
    Engine::GameObject* object = TutorialBattle::Named(s_tapAbilityCanvasNamedObject);
    if (!object) return std::nullopt;
    const BubbleParts parts = Parts(object);
    if (!parts.canvas || !parts.canvas->Enabled() || !parts.panel || !parts.panel->GetGameObject()->ActiveInHierarchy())
        return std::nullopt;
    // Starts with no rect rather than an empty one, which would pull the origin into the union.
    std::optional<Engine::Rect> drawn;
    for (const Engine::RectTransform* rect : {parts.panel, parts.tail}) {
        if (!rect) continue;
        const Engine::Rect r = rect->GetWorldRect();
        drawn = drawn ? Engine::Rect::Union(*drawn, r) : r;
    }
    // Scaled to nothing (grown in or shrunk away) it covers nothing.
    if (!drawn || drawn->width <= 0.0f || drawn->height <= 0.0f) return std::nullopt;
    return drawn;
}

void TutorialStepHighlightSkill::ShowAbilityBubble(CarHUDPortrait* highlight) {
    Engine::GameObject* object = TapCanvas();
    Engine::GameObject* cameraObject = TutorialBattle::Named(UICameraNamedObject);
    if (!cameraObject || !cameraObject->GetComponent<Engine::Camera>()) {
        // A missing camera costs only the bubble: the error is logged and the caller goes on to
        // wait for the cast with the portrait lifted.
        Engine::Log::Error(NoUICameraError, GetGameObject());
        return;
    }
    BubbleParts parts = Parts(object);
    if (parts.canvas) parts.canvas->SetEnabled(true);
    if (parts.windowBase) Engine::Tween::CompleteTarget(Engine::Handle<Engine::RectTransform>(parts.windowBase), true);
    if (parts.name) {
        parts.name->SetText(m_speakerName.Text());
        parts.name->SetColor(m_speakerNameColor);
    }
    if (parts.text) parts.text->SetText(m_speakerText.Text());
    FitBubble(parts.panel, parts.name, parts.text);
    // The window base must have its full size while the bubble and arrow are given world
    // positions, since a parent scaled to 0 allows no usable local position. It is set to 0 for
    // the grow-in only after that.
    if (parts.windowBase) parts.windowBase->SetLocalScale({1.0f, 1.0f, 1.0f});

    if (highlight && RectOf(highlight)) {
        // The bubble and the arrow both stand over the car picture, the one thing to tap: the
        // bubble's tail and the arrow point at it together.
        const Engine::Vector3 target = TopCentre(highlight->CarPortrait());
        if (parts.bubble) parts.bubble->SetPosition(target);
        if (parts.arrowContainer) parts.arrowContainer->SetPosition(target);
        AnimateBubble(parts.bubble, parts.arrowContainer, parts.arrow, true, ShakeTweenId);
    }

    if (!parts.windowBase) return;
    Engine::Tween::KillTarget(Engine::Handle<Engine::RectTransform>(parts.windowBase), false);
    if (parts.group) {
        // The bubble must not catch taps meant for the portrait it points at.
        parts.group->SetBlocksRaycasts(false);
        parts.group->SetAlpha(1.0f);
    }
    parts.windowBase->SetLocalScale({0.0f, 0.0f, 0.0f});
    Engine::Sequence grow = Engine::Tween::Sequence();
    grow.Append(Engine::TransformTweens::Scale(parts.windowBase, 1.0f, 0.2f).SetEase(Engine::Ease::OutExpo));
    grow.SetUpdate(true).SetId(GameplayConsts::GAMEPLAY_PAUSABLE_TWEEN).SetTarget(Engine::Handle<Engine::RectTransform>(parts.windowBase));
}

Engine::Routine TutorialStepHighlightSkill::HideAbilityBubble() {
    Engine::GameObject* object = TapCanvas();
    Engine::Handle<Engine::Canvas> canvas(object->GetComponent<Engine::Canvas>());
    if (Engine::Canvas* live = canvas.Get()) live->SetEnabled(true);
    Engine::RectTransform* windowBase = WindowBase(object);
    if (!windowBase) co_return;
    Engine::Tween::KillTarget(Engine::Handle<Engine::RectTransform>(windowBase), false);
    // Set from OnKill rather than OnComplete, so the wait also ends when something else kills the
    // shrink halfway.
    auto done = std::make_shared<bool>(false);
    Engine::Sequence shrink = Engine::Tween::Sequence();
    shrink.Append(Engine::TransformTweens::Scale(windowBase, 0.0f, 0.1f).SetEase(Engine::Ease::InExpo));
    shrink.SetUpdate(true)
        .SetId(GameplayConsts::GAMEPLAY_PAUSABLE_TWEEN)
        .SetTarget(Engine::Handle<Engine::RectTransform>(windowBase))
        .OnComplete([canvas, done] {
            if (Engine::Canvas* live = canvas.Get()) live->SetEnabled(false);
            // The shake would repeat forever, so it is stopped by its id once the bubble has
            // shrunk away.
            Engine::Tween::Kill(std::string(ShakeTweenId));
        })
        .OnKill([done] { *done = true; });
    Engine::WaitUntil finished([done] { return *done; });
    co_await finished;
}

void TutorialStepHighlightSkill::SavePortraits(const std::vector<Engine::Handle<CarHUDPortrait>>& portraits) {
    for (const auto& handle : portraits) {
        CarHUDPortrait* portrait = handle.Get();
        if (!portrait) continue;
        // Entries are appended, so if a portrait is saved twice without clearing, both are loaded
        // in order and the later one wins.
        if (auto saved = VL::Utils::SavedTransform::Save(portrait->GetTransform(), true)) m_savedPortraits.emplace_back(handle, *saved);
    }
}

// Passing false keeps the recorded places, so that they can be loaded again.
void TutorialStepHighlightSkill::RestorePortraits(bool clearDictAfterRestore) {
    for (const auto& [handle, saved] : m_savedPortraits)
        if (CarHUDPortrait* portrait = handle.Get()) saved.Load(portrait->GetTransform());
    if (clearDictAfterRestore) m_savedPortraits.clear();
}
