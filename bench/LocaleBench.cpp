/*
 * Times reads of localized text through a LocaleSystem that Fixture fills with one English table.
 * Each benchmark builds its own Fixture before the loop, so the timed part is the lookup alone.
 * The fixture's runtime has to exist before the system's object is created, which the member
 * initialisation ensures.
 */
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/io/Preferences.h"
#include "framework/locale_system/LocaleData.h"
#include "framework/locale_system/LocaleString.h"
#include "framework/locale_system/LocaleSystem.h"

// Text lookups against a table of 2,000 keys: a plain key, a text with three placeholders and a
// caller's resolver, and the kept text of a LocaleString.
namespace LocaleBench {

using VL::LocaleSystem::LocaleData;
using VL::LocaleSystem::LocaleSystem;

class Fixture {
public:
    Fixture() {
        folder = std::filesystem::temp_directory_path() / "armored-lanes-locale-bench";
        Engine::Preferences::ResetForTests(folder);
        auto data = std::make_shared<LocaleData>();
        data->m_LanguageCode = "en";
        for (int i = 0; i < 2000; ++i) data->Add("Key." + std::to_string(i), "Text number " + std::to_string(i));
        data->Add("Format", "$(Count) of $(Key.10) for $(Name)");
        // Holds until the constructor ends, so the system has its locales before it is activated.
        Engine::DeferActivation defer;
        system = Engine::GameObject::Create("LocaleSystem")->AddComponent<LocaleSystem>();
        system->SetLocales({data});
    }
    ~Fixture() { std::filesystem::remove_all(folder); }

    Engine::Runtime runtime;
    std::filesystem::path folder;
    LocaleSystem* system = nullptr;
};

void ResolvePlainKey(benchmark::State& state) {
    Fixture fixture;
    for (auto _ : state) benchmark::DoNotOptimize(fixture.system->ResolveKey("Key.1234"));
}
BENCHMARK(ResolvePlainKey);

void ResolveFormatWithResolver(benchmark::State& state) {
    Fixture fixture;
    // Answers two of the three placeholders; nullopt for Key.10 leaves that one to the table. The
    // text becomes "12 of Text number 10 for Rookie".
    const VL::LocaleSystem::MutableResolver resolver([](const std::string& key) -> std::optional<std::string> {
        if (key == "Count") return "12";
        if (key == "Name") return "Rookie";
        return std::nullopt;
    });
    for (auto _ : state) benchmark::DoNotOptimize(fixture.system->ResolveKey("Format", resolver));
}
BENCHMARK(ResolveFormatWithResolver);

void ReadKeptLocaleString(benchmark::State& state) {
    Fixture fixture;
    // Made once, after the fixture, so the loop repeats Text() on the same object.
    const VL::LocaleSystem::LocaleString string("Key.1234");
    for (auto _ : state) benchmark::DoNotOptimize(string.Text());
}
BENCHMARK(ReadKeptLocaleString);

}  // namespace LocaleBench
