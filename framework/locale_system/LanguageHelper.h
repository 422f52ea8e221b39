#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>

namespace VL::LocaleSystem {

// The error of a language number outside the table; its message is "Unknown SystemLanguage".
class UnknownSystemLanguageError : public std::invalid_argument {
public:
    UnknownSystemLanguageError() : std::invalid_argument("Unknown SystemLanguage") {}
};

class LanguageHelper {
public:
    // The two-letter code of a device language by its number in the engine's language list,
    // 0 (Afrikaans, "af") to 39 (Vietnamese, "vi"). Any other number throws
    // UnknownSystemLanguageError.
    static std::string To2DigitCode(int32_t systemLanguage);
};

}  // namespace VL::LocaleSystem
