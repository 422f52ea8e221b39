#pragma once
#include <optional>
#include <string>

#include "engine/core/Handle.h"
#include "engine/ui/RichTextLabel.h"
#include "framework/locale_system/LocaleString.h"
#include "game/meta_views/MetaTypedViews.h"

// One stat of a part item: its name and, when the bound link (or the stat) has the property
// "value", that value in the stat's display form (critical damage as a percentage). Without
// the property the value label's object is switched off. Redraws only when another object or
// link is bound.
class MetaStatValueView : public MetaStatView {
public:
    static constexpr const char* ValueProperty = "value";

    MetaStatValueView() = default;
    MetaStatValueView(const MetaStatValueView&) = default;

    // Set on the template; each may be absent.
    Engine::Handle<Engine::RichTextLabel> m_NameText;
    Engine::Handle<Engine::RichTextLabel> m_ValueText;
    // Empty: the display text alone. Set: resolved with "Value" (any case) answered by the
    // display text and every other key by the stat.
    VL::LocaleSystem::LocaleString m_ValueTextFormat;

protected:
    void OnObjectChanged() override;
};
