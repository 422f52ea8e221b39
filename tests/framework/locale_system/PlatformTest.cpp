/*
 * Checks that Platform asks its language provider only when a code is first needed, keeps the
 * answer, and falls back to defaults when no language is named.
 */
#include <gtest/gtest.h>

#include <optional>

#include "framework/locale_system/Platform.h"

using VL::Utils::Platform;

TEST(PlatformTest, ThePlatformCodesComeFromTheProviderOnFirstUse) {
    int asked = 0;
    auto previous = Platform::SetLanguageProvider([&] {
        ++asked;
        return std::optional<Engine::LocaleCodes>(Engine::LocaleCodes{"de", "AT", ""});
    });
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(Platform::SystemLanguageCode(), "de");
    EXPECT_EQ(Platform::SystemRegionCode(), "AT");
    EXPECT_EQ(asked, 1);
    // A code set by hand replaces the kept one without asking the provider again.
    Platform::SetSystemRegionCode("CH");
    EXPECT_EQ(Platform::SystemRegionCode(), "CH");
    EXPECT_EQ(asked, 1);

    // A provider that names no language, and no provider: the defaults.
    Platform::SetLanguageProvider([] { return std::optional<Engine::LocaleCodes>(); });
    // Setting a provider discards what was kept, including the "CH" set by hand.
    EXPECT_EQ(Platform::SystemLanguageCode(), "en");
    EXPECT_EQ(Platform::SystemRegionCode(), "EN");
    Platform::SetLanguageProvider({});
    EXPECT_EQ(Platform::SystemLanguageCode(), "en");
    Platform::SetSystemLanguageCode("fr");
    EXPECT_EQ(Platform::SystemLanguageCode(), "fr");
    // The provider is shared by the whole program, so later tests would otherwise run without the
    // earlier one.
    Platform::SetLanguageProvider(std::move(previous));
}
