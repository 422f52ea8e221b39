#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Event.h"
#include "framework/locale_system/KeyResolver.h"
#include "framework/locale_system/LocaleData.h"
#include "framework/utils/Singleton.h"

namespace VL::LocaleSystem {

// The persistent manager of the game's texts. At start-up it chooses a locale (the one stored
// in the preference "LocaleSystem.Locale", else the best match for the device's language) and
// installs its table. A key is looked up in the caller's resolver, then in the registered
// resolvers in registration order, then in the table; a key that no source knows stands for
// itself. Texts may hold placeholders "$(key)", which are replaced by the key's text, itself
// expanded in turn. Main thread only; resolve only once the manager is initialised.
class LocaleSystem : public Utils::Singleton<LocaleSystem> {
public:
    static constexpr const char* LocalePlayerPrefKey = "LocaleSystem.Locale";
    // Placeholders nested deeper than this are left as they stand (and a warning is logged), so
    // that a text that refers back to itself, directly or through other keys or a resolver's
    // values (a player's name holding "$(...)"), cannot recurse without end.
    static constexpr int32_t MaxExpansionDepth = 16;
    // No single resolve call expands more placeholders than this; the rest are left as they
    // stand (and a warning is logged). It bounds the work of texts whose placeholders multiply
    // at every level, which the depth limit alone would let grow exponentially.
    static constexpr int32_t MaxExpansionsPerCall = 4096;

    using LocaleChangedDelegate = std::function<void()>;
    using Resolver = VL::LocaleSystem::Resolver;
    using MutableResolver = VL::LocaleSystem::MutableResolver;
    using Table = std::unordered_map<std::string, std::string>;

    // Names the source workbook of the tables; kept with the scene data, not read.
    const std::string& Workbook() const { return m_workbook; }
    void SetWorkbook(std::string workbook) { m_workbook = std::move(workbook); }

    // The available locales in authoring order. When none are given before the manager
    // initialises, it takes the shipped tables (LocaleData::ResourcesFolder).
    const std::vector<std::shared_ptr<const LocaleData>>& Locales() const { return m_locales; }
    void SetLocales(std::vector<std::shared_ptr<const LocaleData>> locales);

    // Raised (after every LocaleString and before every LocaleText is told) when the locale changes.
    Engine::Event<>& LocaleChanged() { return m_localeChanged; }

    const std::shared_ptr<const LocaleData>& CurrentLocale() const { return m_currentLocale; }
    // Only stores the reference; the table stays as it is (SwitchLocale installs one).
    void SetCurrentLocale(std::shared_ptr<const LocaleData> locale) { m_currentLocale = std::move(locale); }
    // The table of the current locale.
    const Table& ConstantKeys() const { return m_constantKeys; }

    // The text of `key` with its placeholders expanded; the key itself when no source knows it.
    std::string ResolveKey(const std::string& key, const MutableResolver& resolver = {}) const;
    // The expanded text of `textOrKey` when some source knows it as a key, else `textOrKey`
    // itself expanded as a text.
    std::string Resolve(const std::string& textOrKey, const MutableResolver& resolver = {}) const;
    // `text` with every "$(key)" replaced by ResolveKey(key): an unknown key by its bare name,
    // an unfinished "$(" and what follows copied unchanged.
    std::string ResolveText(const std::string& text, const MutableResolver& resolver = {}) const;
    // The raw text of `key`, not expanded, from the first source that knows it; none otherwise.
    std::optional<std::string> FindKeyValue(const std::string& key, const MutableResolver& resolver = {}) const;

    // Appends `resolver` unless an equal one is registered.
    void AddResolver(const Resolver& resolver);
    // Removes the first equal entry; nothing when there is none.
    void RemResolver(const Resolver& resolver);
    const std::vector<Resolver>& Resolvers() const { return m_resolvers; }

    // Installs `locale` (none allowed) as the current one unless it already is: its table
    // replaces the old one and its code is stored in the preference (not yet saved to disk).
    void SwitchLocale(std::shared_ptr<const LocaleData> locale, bool invokeLocaleChanged);

    // The locale that fits the language and region best: the lowest MatchScore, then the lowest
    // priority, then the earliest in the list; none when there are no locales.
    std::shared_ptr<const LocaleData> PickBestLocale(const std::string& language, const std::string& region) const;
    // 0 for an exact fit, 1 for the right language without region when a region was asked, 2 for
    // the right language with another region (or any region when none was asked), 3 for another
    // language.
    static int32_t MatchScore(const LocaleData& locale, const std::string& language, const std::string& region);

    // Raises LocaleChanged, then marks every LocaleString for a new lookup, then rewrites every
    // enabled LocaleText.
    void InvokeLocaleChanged();

protected:
    Engine::Routine OnInitialize() override;
    void OnAfterInitialize() override;

private:
    struct Expansion;

    std::string ResolveKeyAt(const std::string& key, Expansion& expansion, int32_t depth) const;
    std::string Expand(const std::string& text, Expansion& expansion, int32_t depth) const;

    std::string m_workbook;
    std::vector<std::shared_ptr<const LocaleData>> m_locales;
    bool m_localesGiven = false;
    Engine::Event<> m_localeChanged;
    std::shared_ptr<const LocaleData> m_currentLocale;
    std::vector<Resolver> m_resolvers;
    Table m_constantKeys;
};

}  // namespace VL::LocaleSystem
