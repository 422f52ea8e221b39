/*
 * Draws a stat's name and value when a binding changes. The value is looked up through the view,
 * turned into text according to the kind of stat, then shown alone or placed in a format.
 */
#include "game/meta_views/MetaStatValueView.h"

#include "framework/utils/Extensions.h"
#include "framework/utils/Helpers.h"
#include "game/meta_views/MetaViewTexts.h"

void MetaStatValueView::OnObjectChanged() {
    MetaStatView::OnObjectChanged();
    const MetaStat* stat = GetObject();
    if (!stat) return;
    Utils::Helpers::SetText(m_NameText, MetaViewTexts::Display(stat->displayName));

    const bool hasValue = HasProperty(ValueProperty);
    // Set both ways, so that a view bound again to a stat with a value turns back on the label an
    // earlier stat without one turned off.
    if (Engine::RichTextLabel* label = m_ValueText.Get()) label->GetGameObject()->SetActive(hasValue);
    if (!hasValue || !m_ValueText) return;

    const std::string display = CarStatExtensions::AsString(stat->carStat, GetProperty<float>(ValueProperty));
    if (m_ValueTextFormat.Empty()) {
        Utils::Helpers::SetText(m_ValueText, display);
        return;
    }
    const VL::LocaleSystem::MutableResolver resolver = [stat, display](const std::string& key) -> std::optional<std::string> {
        // Caught before the stat is asked, so the format receives the display text rather than the
        // stat's own answer for that key.
        if (VL::Utils::Extensions::EqualsIgnoreCase(key, "Value")) return display;
        return stat->ResolveKey(key);
    };
    Utils::Helpers::SetText(m_ValueText, m_ValueTextFormat.Resolve(resolver));
}
