#pragma once
#include <cstdint>
#include <string>

#include "engine/tween/TweenHandle.h"
#include "game/tutorial/TutorialStep.h"

class Car;

// One battle action of the tutorial script, done when the step activates: attacking, moving,
// skills or a car's automatic caster on or off, killing a side, re-sorting a side onto its lanes,
// a forced cast, fading the cars' bars in or out, or ending the tutorial (the completed flag
// saved, the fade canvas up over 3 s of real time, then the meta scene). Every kind but the bar
// fade finishes in the late step of its activation frame.
class TutorialStepAction : public TutorialStep {
public:
    enum class TutorialStepActionType : int32_t {
        DISABLE_ATTACKING = 0,
        ENABLE_ATTACKING = 1,
        DISABLE_MOVING = 2,
        ENABLE_MOVING = 3,
        DISABLE_SKILLS = 4,
        ENABLE_SKILLS = 5,
        DISABLE_AUTOCAST_SKILLS = 6,
        ENABLE_AUTOCAST_SKILLS = 7,
        KILL_ALLIES = 8,
        KILL_ENEMIES = 9,
        RESORT_ALLIES = 10,
        RESORT_ENEMIES_INSTANT = 11,
        CAST_SKILL = 12,
        TOGGLE_HUD_VISIBILITY = 13,
        FINISH_TUTORIAL = 14,
    };

    static constexpr const char* NoTargetError = "No target";
    static constexpr const char* TargetNotFoundError = "Could not find target";
    static constexpr const char* NoSkillsError = "Car has no skills";
    static constexpr const char* HudContainerName = "CarHUDContainer";
    static constexpr float HudFadeTime = 0.5f;
    static constexpr float FinishFadeTime = 3.0f;
    static constexpr float AttackCooldown = 0.25f;

    TutorialStepActionType m_action = TutorialStepActionType::DISABLE_ATTACKING;
    std::string m_targetCar;
    std::string m_fadeCanvasName = "FadeCanvas";

    bool FadeRunning() const { return m_fadeTween.IsActive(); }

protected:
    void OnActivate() override;
    void OnUpdate() override {}
    bool CanFinish() override { return !m_fadeTween.IsActive(); }
    void OnFinish() override {}

private:
    Car* Target() const;
    void ToggleHud();
    void FinishTutorial();

    Engine::TweenHandle m_fadeTween;
};
