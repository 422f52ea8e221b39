#pragma once
#include <any>
#include <functional>

// The calls the shell's scene code makes into the managers that come with other parts of the
// game: the battle's movement lines and its result record. Each entry is
// empty until the owning code sets it; an empty entry does nothing (or answers false, or gives
// an empty context), so the shell runs before those parts are wired in.
struct ShellServices {
    // MovementLine::HideAll: hides every movement line of the battle.
    std::function<void()> hideAllMovementLines;
    // A fresh ArenaResultContext with its defaults, boxed as a scene context.
    std::function<std::any()> newArenaResultContext;

    // The program's one set of entries.
    static ShellServices& Current();
    // Empties every entry (tests start from here).
    static void Reset();

    static void HideAllMovementLines();
    static std::any NewArenaResultContext();
};
