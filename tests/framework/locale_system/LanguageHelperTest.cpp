/*
 * Checks the mapping from device language numbers to language codes: 0 to 39 each give the code at
 * that position in the list, so 10 is "en" and 15 is "de", and numbers outside throw.
 */
#include <gtest/gtest.h>

#include <string>

#include "framework/locale_system/LanguageHelper.h"

using VL::LocaleSystem::LanguageHelper;
using VL::LocaleSystem::UnknownSystemLanguageError;

TEST(LanguageHelperTest, EveryDeviceLanguageHasItsCode) {
    const char* const expected[40] = {
        "af", "ar", "eu", "by", "bg", "ca", "zh", "cs", "da", "nl", "en", "et", "fo", "fi", "fr", "de", "el", "iw", "hu", "is",
        "in", "it", "ja", "ko", "lv", "lt", "no", "pl", "pt", "ro", "ru", "sh", "sk", "sl", "es", "sv", "th", "tr", "uk", "vi",
    };
    for (int32_t n = 0; n < 40; ++n) EXPECT_EQ(LanguageHelper::To2DigitCode(n), expected[n]) << n;
}

TEST(LanguageHelperTest, AnyOtherNumberIsAnUnknownLanguage) {
    for (int32_t n : {-1, 40, 41, 42, 2147483647}) {
        try {
            LanguageHelper::To2DigitCode(n);
            // Reached when nothing was thrown; the failure is not fatal, so the remaining numbers
            // still run.
            ADD_FAILURE() << n << " gave a code";
        } catch (const UnknownSystemLanguageError& e) {
            EXPECT_STREQ(e.what(), "Unknown SystemLanguage");
        }
    }
}
