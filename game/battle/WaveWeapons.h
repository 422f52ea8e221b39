#pragma once

// What the match director needs of a car's weapons when it releases a wave, for weapons other
// than the combat kits' CarWeapons (which the director calls directly). A car with neither is
// released without these two steps.
class IWaveWeapons {
public:
    virtual ~IWaveWeapons() = default;
    // Forgets the current target and restarts the attack sequence.
    virtual void ResetTargetingAndSequence() = 0;
    // Seconds until the first attack after the release.
    virtual void SetAttackCooldown(float seconds) = 0;
};
