/*
 * Keeps one process-wide hooks pointer and falls back to a shared do-nothing object, so Current()
 * always yields a usable reference.
 */
#include "game/progression/ProgressionHooks.h"

namespace {

IProgressionHooks& Silent() {
    static IProgressionHooks silent;
    return silent;
}

IProgressionHooks* s_installed = nullptr;

}  // namespace

IProgressionHooks& IProgressionHooks::Current() { return s_installed ? *s_installed : Silent(); }

void IProgressionHooks::Install(IProgressionHooks* hooks) { s_installed = hooks; }
