#pragma once

// What the match director needs of a car's weapons when it releases a wave: the weapons
// component of the combat kits implements it next to ICarWeapons. A car without one is
// released without these two steps.
class IWaveWeapons {
public:
    virtual ~IWaveWeapons() = default;
    // Forgets the current target and restarts the attack sequence.
    virtual void ResetTargetingAndSequence() = 0;
    // Seconds until the first attack after the release.
    virtual void SetAttackCooldown(float seconds) = 0;
};
