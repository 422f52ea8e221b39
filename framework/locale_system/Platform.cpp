/*
 * Holds one shared pair of language and region codes, filled on first access by asking a
 * replaceable provider. Getters and setters go through Taken(), which does not ask again until
 * SetLanguageProvider clears the flag.
 */
#include "framework/locale_system/Platform.h"

#include <utility>

namespace VL::Utils {

namespace {

struct PlatformState {
    Platform::LanguageProvider provider = [] { return Engine::SystemLocaleFromEnvironment(); };
    bool taken = false;
    std::string language;
    std::string region;
};

PlatformState& State() {
    static PlatformState state;
    return state;
}

PlatformState& Taken() {
    PlatformState& state = State();
    if (state.taken) return state;
    // Set before the provider runs, so a provider that itself reads these codes gets them as they
    // stand instead of recursing.
    state.taken = true;
    std::optional<Engine::LocaleCodes> codes = state.provider ? state.provider() : std::nullopt;
    // The region falls back only together with the language: "de" without a region gives "de" and
    // "", not "de" and "EN".
    if (codes && !codes->language.empty()) {
        state.language = codes->language;
        state.region = codes->region;
    } else {
        state.language = Platform::DefaultLanguageCode;
        state.region = Platform::DefaultRegionCode;
    }
    return state;
}

}  // namespace

const std::string& Platform::SystemLanguageCode() { return Taken().language; }

// Taken() has to run before the assignment; otherwise the first read would fetch the provider's
// codes over the one set here.
void Platform::SetSystemLanguageCode(std::string code) { Taken().language = std::move(code); }

const std::string& Platform::SystemRegionCode() { return Taken().region; }

void Platform::SetSystemRegionCode(std::string code) { Taken().region = std::move(code); }

Platform::LanguageProvider Platform::SetLanguageProvider(LanguageProvider provider) {
    PlatformState& state = State();
    LanguageProvider previous = std::exchange(state.provider, std::move(provider));
    state.taken = false;
    return previous;
}

}  // namespace VL::Utils
