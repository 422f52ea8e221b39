#pragma once
#include <string>

#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "game/combat/CarAbility.h"

class StalwartParticleSystem;

// The Knightress's special: a sweep carried by its clip. Cast, it straightens the car and puts
// it on its anchor (real time), and plays the front or the back special clip by the side the
// enemies come from. The clip hides the car ("BecomeUntargetable"), strikes every enemy of the
// lanes on that side ("DealUltimateDamage"), holds still for a real-time moment ("StartPause",
// ended with the "PauseEnd" trigger) and shows the car again ("BecomeTargetable"). While the car
// is untargetable nothing interrupts it.
class AbilityKnightressSpecial : public CarAbility {
public:
    static constexpr const char* dealUltimateDamageMessage = "DealUltimateDamage";
    static constexpr const char* becomeUntargetableMessage = "BecomeUntargetable";
    static constexpr const char* becomeTargetableMessage = "BecomeTargetable";
    static constexpr const char* startPauseMessage = "StartPause";
    static constexpr float CastRotationTime = 0.1f;
    static constexpr float CastMoveTime = 0.2f;

    AbilityKnightressSpecial() = default;
    AbilityKnightressSpecial(const AbilityKnightressSpecial& other)
        : CarAbility(other),
          m_pauseDuration(other.m_pauseDuration),
          m_resetRotationToIdentityOnCast(other.m_resetRotationToIdentityOnCast),
          m_resetPositionToAnchorOnCast(other.m_resetPositionToAnchorOnCast),
          m_hitFX(other.m_hitFX),
          m_frontSpecialTrigger(other.m_frontSpecialTrigger),
          m_backSpecialTrigger(other.m_backSpecialTrigger),
          m_returnTrigger(other.m_returnTrigger) {}

    float m_pauseDuration = 1.0f;
    bool m_resetRotationToIdentityOnCast = true;
    bool m_resetPositionToAnchorOnCast = true;
    Engine::Handle<StalwartParticleSystem> m_hitFX;
    std::string m_frontSpecialTrigger = "AttackSpecial";
    std::string m_backSpecialTrigger = "AttackSpecial_Back";
    std::string m_returnTrigger = "PauseEnd";

    bool IsWaiting() const { return m_isWaiting; }

    bool CanCast() override;
    bool Cast(bool forceCast) override;
    bool CanInterrupt() const override;
    bool Interrupt() override;
    void OnAnimationEventNotifySkills(const std::string& message) override;
    void DealUltimateDamage();

private:
    Engine::Routine PauseRoutine();
    // Every chain block naming the other side's clip names this side's.
    void SwapChainTriggers(bool enemiesInFront);

    bool m_isWaiting = false;
};
