#pragma once
#include <string>

#include "framework/locale_system/LocaleSystem.h"
#include "framework/meta_system/MetaObject.h"

namespace MetaViewTexts {

// A meta object's display text ("$(Car.Ballista.Name)" or plain words) as the player reads it:
// expanded through the locale system while it runs, else as it stands.
inline std::string Display(const std::string& textOrKey) {
    using VL::LocaleSystem::LocaleSystem;
    return LocaleSystem::Initialized() ? LocaleSystem::Instance()->Resolve(textOrKey) : textOrKey;
}

// The one order of every list of cars (or other objects) by name: by the names as the player
// reads them (Display), compared as MetaObject::CompareNames compares names.
inline bool ShownNameBefore(const std::string& a, const std::string& b) {
    return VL::MetaSystem::MetaObject::CompareNames(Display(a), Display(b)) < 0;
}

}  // namespace MetaViewTexts
