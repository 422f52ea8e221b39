#pragma once
#include <functional>

// The calls the shell's scene code makes into managers that come with other parts of the game:
// the battle's movement lines. Each entry is empty until the owning code sets it; an empty
// entry does nothing, so the shell runs before those parts are wired in.
struct ShellServices {
    // MovementLine::HideAll: hides every movement line of the battle.
    std::function<void()> hideAllMovementLines;

    // The program's one set of entries.
    static ShellServices& Current();
    // Empties every entry (tests start from here).
    static void Reset();

    static void HideAllMovementLines();
};
