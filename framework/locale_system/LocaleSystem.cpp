/*
 * Looks up keys and expands placeholders, and chooses and installs the locale whose table serves
 * as the last source. ResolveKeyAt and Expand call each other: a found text is expanded, and each
 * placeholder in it is looked up one level deeper. One Expansion object travels by reference
 * through that recursion, so its limits hold for the whole call. At start-up OnInitialize installs
 * a locale silently, and OnAfterInitialize then announces it.
 */
#include "framework/locale_system/LocaleSystem.h"

#include <algorithm>
#include <string_view>
#include <tuple>

#include "engine/core/Log.h"
#include "engine/io/Preferences.h"
#include "framework/locale_system/LocaleString.h"
#include "framework/locale_system/LocaleText.h"
#include "framework/locale_system/Platform.h"

namespace VL::LocaleSystem {

namespace {

constexpr std::string_view kOpen = "$(";

// True when `text` holds a complete placeholder, which expansion would replace.
bool HasPlaceholder(const std::string& text) {
    const std::size_t open = text.find(kOpen);
    return open != std::string::npos && text.find(')', open + kOpen.size()) != std::string::npos;
}

}  // namespace

// The state of one resolve call: its caller's resolver, the placeholders it may still expand,
// and which of its limits it has reported.
struct LocaleSystem::Expansion {
    // A reference, so the caller's resolver must outlive the resolve call.
    const MutableResolver& resolver;
    int32_t remaining = MaxExpansionsPerCall;
    bool depthReported = false;
    bool budgetReported = false;
};

void LocaleSystem::SetLocales(std::vector<std::shared_ptr<const LocaleData>> locales) {
    m_locales = std::move(locales);
    // Set for an empty list too, so giving one keeps OnInitialize from loading the shipped tables.
    m_localesGiven = true;
}

std::string LocaleSystem::ResolveKey(const std::string& key, const MutableResolver& resolver) const {
    Expansion expansion{resolver};
    return ResolveKeyAt(key, expansion, 0);
}

std::string LocaleSystem::Resolve(const std::string& textOrKey, const MutableResolver& resolver) const {
    Expansion expansion{resolver};
    std::optional<std::string> found = FindKeyValue(textOrKey, resolver);
    // Unlike ResolveKey, an unknown key is still expanded here, because it may be a text with
    // placeholders.
    return Expand(found ? *found : textOrKey, expansion, 0);
}

std::string LocaleSystem::ResolveText(const std::string& text, const MutableResolver& resolver) const {
    Expansion expansion{resolver};
    return Expand(text, expansion, 0);
}

std::optional<std::string> LocaleSystem::FindKeyValue(const std::string& key, const MutableResolver& resolver) const {
    // An empty text is an answer and ends the search; only none passes the key on. As the table
    // comes last, resolvers can override its texts.
    if (resolver)
        if (std::optional<std::string> value = resolver(key)) return value;
    // By index over copies: a resolver may register or remove resolvers while it is asked.
    for (std::size_t i = 0; i < m_resolvers.size(); ++i) {
        const Resolver registered = m_resolvers[i];
        bool isMutable = false;
        if (std::optional<std::string> value = registered(key, isMutable)) return value;
    }
    if (auto it = m_constantKeys.find(key); it != m_constantKeys.end()) return it->second;
    return std::nullopt;
}

std::string LocaleSystem::ResolveKeyAt(const std::string& key, Expansion& expansion, int32_t depth) const {
    std::optional<std::string> found = FindKeyValue(key, expansion.resolver);
    // Returned without expansion, so an unknown key that itself contains "$(" comes out unchanged.
    if (!found) return key;
    return Expand(*found, expansion, depth);
}

std::string LocaleSystem::Expand(const std::string& text, Expansion& expansion, int32_t depth) const {
    // The outermost text has depth 0. If key "a" has the text "$(a)", depths 0 to 16 each expand
    // it once, and depth 17 returns "$(a)" as it stands.
    if (depth > MaxExpansionDepth) {
        if (!expansion.depthReported && HasPlaceholder(text)) {
            expansion.depthReported = true;
            Engine::Log::Warning("LocaleSystem: placeholders nested deeper than " + std::to_string(MaxExpansionDepth) +
                                 " levels are left unexpanded");
        }
        return text;
    }
    std::string output;
    std::size_t position = 0;
    for (;;) {
        const std::size_t open = text.find(kOpen, position);
        if (open == std::string::npos) break;
        // The first ")" closes the placeholder, so keys cannot nest: "$(a$(b))" looks up "a$(b"
        // and then copies the last ")". In "Hi $(name)!" open is 3 and close is 9, which gives the
        // four characters "name".
        const std::size_t close = text.find(')', open + kOpen.size());
        if (close == std::string::npos) break;
        output.append(text, position, open - position);
        if (expansion.remaining > 0) {
            // Spent before the lookup, so unknown keys count too. Without this budget, a text that
            // refers to itself twice would reach 262142 expansions before the depth limit ended
            // it.
            --expansion.remaining;
            const std::string key = text.substr(open + kOpen.size(), close - open - kOpen.size());
            output += ResolveKeyAt(key, expansion, depth + 1);
        } else {
            if (!expansion.budgetReported) {
                expansion.budgetReported = true;
                Engine::Log::Warning("LocaleSystem: more than " + std::to_string(MaxExpansionsPerCall) +
                                     " placeholders in one text; the rest are left unexpanded");
            }
            output.append(text, open, close + 1 - open);
        }
        position = close + 1;
    }
    output.append(text, position, std::string::npos);
    return output;
}

void LocaleSystem::AddResolver(const Resolver& resolver) {
    if (!resolver) return;
    if (std::find(m_resolvers.begin(), m_resolvers.end(), resolver) != m_resolvers.end()) return;
    m_resolvers.push_back(resolver);
}

void LocaleSystem::RemResolver(const Resolver& resolver) {
    auto it = std::find(m_resolvers.begin(), m_resolvers.end(), resolver);
    if (it != m_resolvers.end()) m_resolvers.erase(it);
}

void LocaleSystem::SwitchLocale(std::shared_ptr<const LocaleData> locale, bool invokeLocaleChanged) {
    // Compares pointers, not codes: another table object with the same locale code is installed.
    if (locale == m_currentLocale) return;
    // Must come before FillDictionary, which keeps texts already present; otherwise the old
    // locale's texts would win. With no locale the table stays empty and the stored preference is
    // left alone.
    m_constantKeys.clear();
    if (locale) locale->FillDictionary(m_constantKeys);
    m_currentLocale = std::move(locale);
    if (m_currentLocale) Engine::Preferences::SetString(LocalePlayerPrefKey, m_currentLocale->LocaleCode());
    if (invokeLocaleChanged) InvokeLocaleChanged();
}

// Asked for "pt" and "BR", pt_BR scores 0, pt 1, pt_PT 2 and en 3. The comparison is
// case-sensitive.
int32_t LocaleSystem::MatchScore(const LocaleData& locale, const std::string& language, const std::string& region) {
    if (locale.LanguageCode() != language) return 3;
    if (locale.RegionCode().empty()) return region.empty() ? 0 : 1;
    if (region.empty()) return 2;
    return locale.RegionCode() == region ? 0 : 2;
}

std::shared_ptr<const LocaleData> LocaleSystem::PickBestLocale(const std::string& language,
                                                               const std::string& region) const {
    std::shared_ptr<const LocaleData> best;
    std::tuple<int32_t, int32_t> bestRank{};
    for (const auto& locale : m_locales) {
        if (!locale) continue;
        const std::tuple<int32_t, int32_t> rank{MatchScore(*locale, language, region), locale->Priority()};
        // The tuple compares the score first, then the priority, and the strict "<" keeps the
        // earlier locale on a tie. `!best` is needed because the initial rank (0, 0) would beat
        // most real ones. A locale of another language can still win, so a device language without
        // a table gets the one with the lowest priority.
        if (!best || rank < bestRank) {
            best = locale;
            bestRank = rank;
        }
    }
    return best;
}

void LocaleSystem::InvokeLocaleChanged() {
    m_localeChanged.Invoke();
    LocaleString::NotifyOnLocaleChanged();
    LocaleText::NotifyOnLocaleChanged();
}

Engine::Routine LocaleSystem::OnInitialize() {
    if (!m_localesGiven) SetLocales(LocaleData::LoadFolder(LocaleData::ResourcesFolder));
    std::shared_ptr<const LocaleData> choice;
    const std::string stored = Engine::Preferences::GetString(LocalePlayerPrefKey);
    if (!stored.empty()) {
        auto it = std::find_if(m_locales.begin(), m_locales.end(),
                               [&](const auto& locale) { return locale && locale->LocaleCode() == stored; });
        if (it != m_locales.end()) choice = *it;
    }
    // Reached also when the stored code matches no available locale. SwitchLocale then writes the
    // pick to the preference, replacing the old code.
    if (!choice) choice = PickBestLocale(Utils::Platform::SystemLanguageCode(), Utils::Platform::SystemRegionCode());
    SwitchLocale(std::move(choice), false);
    return {};
}

void LocaleSystem::OnAfterInitialize() { InvokeLocaleChanged(); }

}  // namespace VL::LocaleSystem
