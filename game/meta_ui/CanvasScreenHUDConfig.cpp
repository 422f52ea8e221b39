/*
 * Resolves a locale string to text, keeping an unset one distinct as nullopt.
 */
#include "game/meta_ui/CanvasScreenHUDConfig.h"

std::optional<std::string> CanvasScreenHUDConfig::TextOf(const VL::LocaleSystem::LocaleString& string) {
    if (VL::LocaleSystem::LocaleString::IsNullOrEmpty(string)) return std::nullopt;
    return string.Text();
}
