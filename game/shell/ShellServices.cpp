/*
 * Holds the entries in one function-local set, which Reset overwrites with a newly built, empty
 * one.
 */
#include "game/shell/ShellServices.h"

ShellServices& ShellServices::Current() {
    static ShellServices services;
    return services;
}

void ShellServices::Reset() { Current() = ShellServices(); }

void ShellServices::HideAllMovementLines() {
    if (auto& call = Current().hideAllMovementLines) call();
}
