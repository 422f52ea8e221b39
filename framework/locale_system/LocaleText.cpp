/*
 * Caches the resolved text of a key behind a Dirty/Resolved state and pushes it into a label
 * through a stored writer. Awake picks the writer, OnEnable registers the component in a shared
 * set and writes, and a locale change walks that set so that the enabled texts resolve again. Each
 * path that writes refreshes first; when resolving is not possible, the text kept so far is
 * written.
 */
#include "framework/locale_system/LocaleText.h"

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RichTextLabel.h"
#include "framework/locale_system/LocaleSystem.h"
#include "framework/utils/WeakReferenceSet.h"

namespace VL::LocaleSystem {

namespace {

// The enabled texts, in the order they were enabled.
Utils::WeakReferenceSet<LocaleText>& Instances() {
    static Utils::WeakReferenceSet<LocaleText> instances;
    return instances;
}

// A writer into `target` that does nothing once the target is destroyed.
template <class Target>
LocaleText::SetTextDelegate WriterOf(Target* target) {
    Engine::Handle<Target> handle(target);
    return [handle](const std::string& text) {
        if (Target* live = handle.Get()) live->SetText(text);
    };
}

}  // namespace

// m_affectedObject is left out on purpose: the source's writer leads to the source's label, so a
// copy holding it would write there until Awake replaced it.
LocaleText::LocaleText(const LocaleText& other)
    : Engine::Component(other),
      m_key(other.m_key),
      m_text(other.m_text),
      m_state(other.m_state),
      m_resolver(other.m_resolver) {}

void LocaleText::SetKey(std::string key) {
    m_key = std::move(key);
    // Unlike SetResolver, this makes no comparison, so giving the same key again resolves and
    // writes it anew.
    m_state = State::Dirty;
    if (Enabled() && m_affectedObject) {
        Refresh();
        Write();
    }
}

void LocaleText::SetResolver(MutableResolver resolver) {
    if (resolver == m_resolver) return;
    m_resolver = std::move(resolver);
    m_state = State::Dirty;
    if (Enabled() && m_affectedObject) {
        Refresh();
        Write();
    }
}

const std::string& LocaleText::Text() {
    Refresh();
    return m_text;
}

void LocaleText::Refresh() {
    if (m_state == State::Resolved || !Enabled()) return;
    // The state stays Dirty here, so a later Refresh() tries again once the system is initialised.
    if (!LocaleSystem::Initialized()) return;
    m_text = LocaleSystem::Instance()->ResolveKey(m_key, m_resolver);
    m_state = State::Resolved;
}

void LocaleText::OnLocaleChanged() {
    m_state = State::Dirty;
    Refresh();
    Write();
}

LocaleText::SetTextDelegate LocaleText::FindText() const {
    const Engine::GameObject* object = GetGameObject();
    if (!object) return {};
    for (std::size_t i = 0; i < object->ComponentCount(); ++i) {
        Engine::Component* component = object->ComponentAt(i);
        if (!component || component == this) continue;
        if (auto* label = dynamic_cast<Engine::RichTextLabel*>(component)) return WriterOf(label);
        if (auto* field = dynamic_cast<Engine::InputField*>(component)) return WriterOf(field);
    }
    return {};
}

void LocaleText::NotifyOnLocaleChanged() {
    for (LocaleText* text : Instances().GetObjectsAndCleanup()) text->OnLocaleChanged();
}

void LocaleText::Awake() {
    m_affectedObject = FindText();
    // OnEnable tests the delegate as well, so enabling a text without a label registers it but
    // writes nothing.
    if (!m_affectedObject) SetEnabled(false);
}

void LocaleText::OnEnable() {
    Instances().Add(this);
    if (!m_affectedObject) return;
    Refresh();
    Write();
}

void LocaleText::OnDisable() { Instances().Remove(this); }

void LocaleText::Write() {
    if (m_affectedObject) m_affectedObject(m_text);
}

}  // namespace VL::LocaleSystem
