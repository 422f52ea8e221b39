#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "framework/locale_system/KeyResolver.h"

namespace VL::LocaleSystem {

// Keeps the text of a label on the same object in step with a text key: it writes the resolved
// text when it is enabled, when its key or resolver changes and when the locale changes. The
// label is the first component of the object, in component order, that carries a writable text
// (a RichTextLabel or an InputField); an object without one disables its LocaleText for good.
// While disabled it is not told of locale changes; when enabled again it writes the text it
// kept unless its key or resolver changed meanwhile.
class LocaleText : public Engine::Component {
public:
    enum class State : uint8_t { Dirty = 0, Resolved = 1 };
    // Writes a text into the target label.
    using SetTextDelegate = std::function<void(const std::string&)>;

    LocaleText() = default;
    // A copy keeps the key, resolver and text; it finds its own label when it is created.
    LocaleText(const LocaleText& other);

    const std::string& Key() const { return m_key; }
    // Stores the key, marks the text Dirty and, while enabled with a target, writes it at once.
    void SetKey(std::string key);
    const MutableResolver& GetResolver() const { return m_resolver; }
    // As SetKey for the resolver; giving the resolver already held does nothing.
    void SetResolver(MutableResolver resolver);

    // Refresh(), then the text kept.
    const std::string& Text();
    // Resolves the key with the resolver unless the text is current or the component is
    // disabled; nothing while the locale system is not initialised.
    void Refresh();
    // Marks the text Dirty, refreshes it and writes it to the target.
    void OnLocaleChanged();
    State GetState() const { return m_state; }
    // True when a target label was found.
    bool HasTarget() const { return static_cast<bool>(m_affectedObject); }

    // The writer of the first text-bearing component of this object other than this one; an
    // empty delegate when there is none.
    SetTextDelegate FindText() const;

    // OnLocaleChanged on every enabled text. LocaleSystem::InvokeLocaleChanged calls this.
    static void NotifyOnLocaleChanged();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Write();

    std::string m_key;
    std::string m_text;
    State m_state = State::Dirty;
    MutableResolver m_resolver;
    SetTextDelegate m_affectedObject;
};

}  // namespace VL::LocaleSystem
