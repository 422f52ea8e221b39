/*
 * Keeps one shared pointer to the installed window set, with a static do-nothing object as the
 * fallback.
 */
#include "game/meta_views/CarViewWindows.h"

namespace {
IMetaViewWindows s_none;
IMetaViewWindows* s_installed = nullptr;
}  // namespace

IMetaViewWindows& IMetaViewWindows::Current() { return s_installed ? *s_installed : s_none; }

void IMetaViewWindows::Install(IMetaViewWindows* windows) { s_installed = windows; }
