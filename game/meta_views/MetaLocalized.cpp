/*
 * Resolves a text through the locale system, or returns it unchanged when empty or before that
 * system is initialised.
 */
#include "game/meta_views/MetaLocalized.h"

#include "framework/locale_system/LocaleSystem.h"

std::string MetaLocalized(const std::string& textOrKey) {
    if (textOrKey.empty() || !VL::LocaleSystem::LocaleSystem::Initialized()) return textOrKey;
    return VL::LocaleSystem::LocaleSystem::Instance()->Resolve(textOrKey);
}
