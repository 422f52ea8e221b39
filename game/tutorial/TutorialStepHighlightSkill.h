#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/tween/TweenHandle.h"
#include "framework/locale_system/LocaleString.h"
#include "framework/utils/SavedTransform.h"
#include "game/tutorial/TutorialStep.h"

class CarHUDPortrait;
namespace Engine {
class Canvas;
class GraphicRaycaster;
class Image;
class RectTransform;
class RichTextLabel;
}  // namespace Engine

// Teaches the special: waits until one ally's special can be cast, freezes the battle
// completely, dims it with the "TutorialFade" image, lifts that ally's skill portrait above the
// fade and shows a speech bubble (on "TapAbilityCanvas") with a bouncing arrow and a repeating
// shake until the player taps the portrait and casts. Then everything is put back and the step
// finishes with the match still completely paused (a pause step resumes it).
//
// The bubble canvas is the object registered as "TapAbilityCanvas": a canvas and a panel group;
// child 1 the window base that scales the bubble; its first rich-text label the name, the second
// the text; the parent of its first image the bubble container, its third image the arrow and
// the arrow's parent the arrow container.
class TutorialStepHighlightSkill : public TutorialStep {
public:
    static constexpr const char* s_tapAbilityCanvasNamedObject = "TapAbilityCanvas";
    static constexpr const char* FadeNamedObject = "TutorialFade";
    static constexpr const char* UICameraNamedObject = "UICamera";
    static constexpr const char* ShakeTweenId = "BUBBLE_SHAKE";
    static constexpr const char* NoPortraitError = "Can't find target portrait.";
    static constexpr const char* NoTapCanvasError = "Can't find NamedObject TapAbilityCanvas";
    static constexpr const char* NoUICameraError = "Could not find UICamera.";
    static constexpr int LiftedSortingOrder = 90;

    std::string m_portraitName;
    VL::LocaleSystem::LocaleString m_speakerName;
    VL::LocaleSystem::LocaleString m_speakerText;
    Engine::Color m_speakerNameColor = Engine::Color::Black();

    CarHUDPortrait* Highlight() const;

    Engine::Routine WaitForFullEnergyAndCast(Engine::Handle<CarHUDPortrait> highlight,
                                             std::vector<Engine::Handle<CarHUDPortrait>> allPortraits);
    void ShowAbilityBubble(CarHUDPortrait* highlight);
    Engine::Routine HideAbilityBubble();
    void SavePortraits(const std::vector<Engine::Handle<CarHUDPortrait>>& portraits);
    void RestorePortraits(bool clearDictAfterRestore);

    void Start() override;

    // Sizes the bubble's panel to its name and text (no wider than the look's bubble width,
    // wrapping the text beyond it), with the look's padding round them.
    static void FitBubble(Engine::RectTransform* panel, Engine::RichTextLabel* name, Engine::RichTextLabel* text);
    // Where the special-ready bubble (its panel and tail) is drawn now, in screen pixels; none
    // while the bubble canvas is off or the bubble has no size (before it grows, after it shrinks).
    static std::optional<Engine::Rect> ShownBubbleRect();

    // The bubble's arrow bounce, scale-ins and shake, shared with the tap-skill window: the
    // arrow moves up and back forever; both containers grow in; once the arrow's container has,
    // the bubble shakes every 1.5 s (under `shakeId` when one is given).
    static void AnimateBubble(Engine::RectTransform* bubble, Engine::RectTransform* arrowContainer,
                              Engine::RectTransform* arrow, bool shake, const std::string& shakeId);

protected:
    void OnActivate() override;
    void OnUpdate() override {}
    bool CanFinish() override { return m_canFinish; }
    void OnFinish() override {}

private:
    Engine::Routine GuardedWait(Engine::Handle<CarHUDPortrait> highlight,
                                std::vector<Engine::Handle<CarHUDPortrait>> allPortraits);

    bool m_canFinish = false;
    Engine::Handle<CarHUDPortrait> m_highlight;
    // The portraits' places while their layout group is off, in the order they were saved.
    std::vector<std::pair<Engine::Handle<CarHUDPortrait>, VL::Utils::SavedTransform>> m_savedPortraits;
};
