#pragma once
#include <string>

#include "framework/locale_system/LocaleSystem.h"

namespace MetaViewTexts {

// A meta object's display text ("$(Car.Ballista.Name)" or plain words) as the player reads it:
// expanded through the locale system while it runs, else as it stands.
inline std::string Display(const std::string& textOrKey) {
    using VL::LocaleSystem::LocaleSystem;
    return LocaleSystem::Initialized() ? LocaleSystem::Instance()->Resolve(textOrKey) : textOrKey;
}

}  // namespace MetaViewTexts
