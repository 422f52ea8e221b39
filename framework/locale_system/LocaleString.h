#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "framework/locale_system/KeyResolver.h"

namespace VL::LocaleSystem {

// A text held as its key, as assets and templates store it. Reading it resolves the key
// through the locale system once and keeps the result until the locale or the key changes.
// Before the locale system is initialised a read gives the last text kept, or nothing (an
// empty text) when none was. A string without a key reads as the empty key.
// A plain value: copies are independent and keep the copied cache. One locale change reaches
// every string without any of them registering: NotifyOnLocaleChanged moves a program-wide
// generation on, and a string kept under an older generation is Dirty again.
class LocaleString {
public:
    enum class State : uint8_t { Dirty = 0, Resolved = 1 };

    LocaleString() = default;
    explicit LocaleString(std::string key) : m_key(std::move(key)) {}
    virtual ~LocaleString() = default;
    LocaleString(const LocaleString&) = default;
    LocaleString& operator=(const LocaleString&) = default;

    const std::string& Key() const { return m_key; }
    // Stores the key; the next read resolves it.
    void SetKey(std::string key);

    // Refresh(), then the text kept; empty while there is none.
    const std::string& Text() const;
    // True while a text is kept (the string has been resolved at least once).
    bool HasText() const { return m_text.has_value(); }
    std::string ToString() const { return Text(); }
    operator std::string() const { return Text(); }

    // True when the key is empty.
    bool Empty() const { return m_key.empty(); }
    // True for no string and for a string without a key; callers test this before reading and
    // fall back to a text of their own.
    static bool IsNullOrEmpty(const LocaleString* string) { return !string || string->Empty(); }
    static bool IsNullOrEmpty(const LocaleString& string) { return string.Empty(); }

    // The key resolved with the caller's resolver, not kept: LocaleSystem::ResolveKey once the
    // locale system is initialised, else the empty text.
    std::string Resolve(const MutableResolver& resolver) const;

    // Resolves the key unless the text kept is current; nothing while the locale system is not
    // initialised (the string stays Dirty and resolves on a later read).
    void Refresh() const;
    // Marks the string Dirty.
    void OnLocaleChanged() { m_state = State::Dirty; }
    State GetState() const;

    // Marks every string Dirty. LocaleSystem::InvokeLocaleChanged calls this.
    static void NotifyOnLocaleChanged() { ++s_generation; }

private:
    std::string m_key;
    mutable std::optional<std::string> m_text;
    mutable State m_state = State::Dirty;
    mutable uint64_t m_generation = 0;
    static inline uint64_t s_generation = 0;
};

}  // namespace VL::LocaleSystem
