#pragma once

// What the meta tutorial asks of the rewards screen when it rolls opened chests back: finish the
// running animation (true when one ran) and set the chests up again (closed, with fresh prices).
class IRewardsScreen {
public:
    virtual ~IRewardsScreen() = default;
    virtual bool SkipCurrentAnim() = 0;
    virtual void SetupChests(bool refresh) = 0;
};

// What the meta tutorial asks of the hub when it locks a car again: rebuild the team views.
class IActiveTeamScreen {
public:
    virtual ~IActiveTeamScreen() = default;
    virtual void SetupActiveTeam() = 0;
};
