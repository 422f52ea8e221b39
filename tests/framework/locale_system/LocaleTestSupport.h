#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../utils/ManagerTestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/io/Preferences.h"
#include "framework/locale_system/LocaleData.h"
#include "framework/locale_system/LocaleSystem.h"
#include "framework/locale_system/Platform.h"
#include "support/TempDir.h"

namespace LocaleTestSupport {

using Entries = std::vector<std::pair<std::string, std::string>>;

// A locale table of `language` and `region`.
inline std::shared_ptr<const VL::LocaleSystem::LocaleData> MakeLocale(std::string language, std::string region,
                                                                      int32_t priority, const Entries& entries = {}) {
    auto data = std::make_shared<VL::LocaleSystem::LocaleData>();
    data->m_DisplayName = language;
    data->m_LanguageCode = std::move(language);
    data->m_RegionCode = std::move(region);
    data->m_Priority = priority;
    for (const auto& [key, value] : entries) data->Add(key, value);
    return data;
}

inline std::shared_ptr<const VL::LocaleSystem::LocaleData> MakeDevelopmentLocale(const Entries& entries = {}) {
    auto data = std::make_shared<VL::LocaleSystem::LocaleData>();
    data->m_DevelopmentLocale = true;
    for (const auto& [key, value] : entries) data->Add(key, value);
    return data;
}

// A manager test with preferences in a fresh folder and a device that says "en" and "EN"
// (whatever the machine's environment says), both put back afterwards.
class LocaleTest : public TestSupport::ManagerTest {
protected:
    void SetUp() override {
        ManagerTest::SetUp();
        Engine::Preferences::ResetForTests(prefs.Path());
        previousProvider = VL::Utils::Platform::SetLanguageProvider(
            [this] { return std::optional<Engine::LocaleCodes>(device); });
    }
    void TearDown() override {
        VL::Utils::Platform::SetLanguageProvider(std::move(previousProvider));
        ManagerTest::TearDown();
    }

    // Creates the manager over `locales`; it initialises before this returns.
    VL::LocaleSystem::LocaleSystem* Start(std::vector<std::shared_ptr<const VL::LocaleSystem::LocaleData>> locales) {
        VL::LocaleSystem::LocaleSystem* system = nullptr;
        {
            Engine::DeferActivation defer;
            system = Engine::GameObject::Create("LocaleSystem")->AddComponent<VL::LocaleSystem::LocaleSystem>();
            system->SetLocales(std::move(locales));
        }
        return system;
    }

    // Creates the manager over one English table.
    VL::LocaleSystem::LocaleSystem* StartWith(const Entries& entries) { return Start({MakeLocale("en", "", 0, entries)}); }

    TestSupport::TempDir prefs;
    Engine::LocaleCodes device{"en", "EN", ""};
    VL::Utils::Platform::LanguageProvider previousProvider;
};

}  // namespace LocaleTestSupport
