#pragma once
#include "game/battle/BattleServices.h"

// What the weapons, abilities and automatic casters read of the match director beyond its car
// lists: whether the match has begun, whether a wave is being set up, whether specials may be
// used now and whether the player switched auto-play on. The match director implements it;
// absent, the match counts as not started and skills as not allowed.
class ICombatMatch {
public:
    virtual ~ICombatMatch() = default;
    virtual bool HasMatchStarted() const = 0;
    virtual bool IsBetweenWaves() const = 0;
    virtual bool CanUseSkills() const = 0;
    virtual bool AutoPlay() const = 0;
    // The number of the wave being fought, 1 for the first; 0 where no waves are kept. Kits
    // compare it to tell an effect of an earlier wave.
    virtual int CurrentWaveNumber() const { return 0; }
};

class CombatServices {
public:
    static ICombatMatch* Match() { return s_match.Get(); }
    static void SetMatch(ICombatMatch* match) { s_match.Set(match); }
    static void Reset() { s_match.Set(nullptr); }

    static bool HasMatchStarted() { return Match() && Match()->HasMatchStarted(); }
    static bool IsBetweenWaves() { return Match() && Match()->IsBetweenWaves(); }
    static bool CanUseSkills() { return Match() && Match()->CanUseSkills(); }
    static bool AutoPlay() { return Match() && Match()->AutoPlay(); }

private:
    static inline BattleServiceSlot<ICombatMatch> s_match;
};
