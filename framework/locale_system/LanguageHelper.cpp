#include "framework/locale_system/LanguageHelper.h"

#include <array>

namespace VL::LocaleSystem {

namespace {

// Indexed by the language number: Afrikaans, Arabic, Basque, Belarusian, Bulgarian, Catalan,
// Chinese, Czech, Danish, Dutch, English, Estonian, Faroese, Finnish, French, German, Greek,
// Hebrew, Hungarian, Icelandic, Indonesian, Italian, Japanese, Korean, Latvian, Lithuanian,
// Norwegian, Polish, Portuguese, Romanian, Russian, Serbo-Croatian, Slovak, Slovenian, Spanish,
// Swedish, Thai, Turkish, Ukrainian, Vietnamese.
constexpr std::array<const char*, 40> kCodes = {
    "af", "ar", "eu", "by", "bg", "ca", "zh", "cs", "da", "nl", "en", "et", "fo", "fi", "fr", "de", "el", "iw", "hu", "is",
    "in", "it", "ja", "ko", "lv", "lt", "no", "pl", "pt", "ro", "ru", "sh", "sk", "sl", "es", "sv", "th", "tr", "uk", "vi",
};

}  // namespace

std::string LanguageHelper::To2DigitCode(int32_t systemLanguage) {
    if (systemLanguage < 0 || systemLanguage >= static_cast<int32_t>(kCodes.size())) throw UnknownSystemLanguageError();
    return kCodes[static_cast<std::size_t>(systemLanguage)];
}

}  // namespace VL::LocaleSystem
