/*
 * Keeps the installed fight hooks as a borrowed pointer and falls back to one shared do-nothing
 * instance while it is null.
 */
#include "game/progression/FightHooks.h"

namespace {

IFightHooks& Silent() {
    static IFightHooks silent;
    return silent;
}

IFightHooks* s_installed = nullptr;

}  // namespace

IFightHooks& IFightHooks::Current() { return s_installed ? *s_installed : Silent(); }

void IFightHooks::Install(IFightHooks* hooks) { s_installed = hooks; }
