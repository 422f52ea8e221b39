/*
 * Resolves a key on first read and caches the text. Text goes through Refresh, which asks
 * LocaleSystem only when GetState finds the cache out of date; Resolve bypasses the cache.
 */
#include "framework/locale_system/LocaleString.h"

#include "framework/locale_system/LocaleSystem.h"

namespace VL::LocaleSystem {

namespace {

const std::string kNoText;

}  // namespace

void LocaleString::SetKey(std::string key) {
    m_key = std::move(key);
    m_state = State::Dirty;
}

const std::string& LocaleString::Text() const {
    Refresh();
    return m_text ? *m_text : kNoText;
}

std::string LocaleString::Resolve(const MutableResolver& resolver) const {
    if (!LocaleSystem::Initialized()) return {};
    return LocaleSystem::Instance()->ResolveKey(m_key, resolver);
}

LocaleString::State LocaleString::GetState() const {
    // Both tests are needed: m_state records changes to this string, the generation a locale
    // change, which leaves m_state at Resolved.
    return m_state == State::Resolved && m_generation == s_generation ? State::Resolved : State::Dirty;
}

void LocaleString::Refresh() const {
    if (GetState() == State::Resolved) return;
    if (!LocaleSystem::Initialized()) return;
    m_text = LocaleSystem::Instance()->ResolveKey(m_key, {});
    m_state = State::Resolved;
    m_generation = s_generation;
}

}  // namespace VL::LocaleSystem
