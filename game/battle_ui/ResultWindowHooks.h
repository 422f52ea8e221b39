#pragma once
#include "game/progression/FightHooks.h"

// The fight record's calls into the battle's result windows: the win and loss windows opened
// animated through the window manager. A window opens only when the window manager is
// initialised and holds its template; otherwise the call answers false and the fight record
// grants the rewards itself. Analytics calls are left to the base (they send nothing).
class ResultWindowHooks : public IFightHooks {
public:
    bool OpenWinWindow(const FightWinContext& context, ClosedCallback onClosed) override;
    bool OpenLoseWindow(ClosedCallback onClosed) override;

    // The game's hooks, installed by the sync scene for the life of the program.
    static ResultWindowHooks& Shared();
};
