/*
 * Uses the existence of the helper as the on/off state: it is created on the first switch-on and
 * reset before being released.
 */
#include "game/meta_views/GreyOutEffect.h"

#include <string>

#include "framework/utils/Helpers.h"

void GreyOutEffect::Set(bool on, const std::vector<Engine::Handle<Engine::Graphic>>& graphics,
                        std::optional<Engine::Color> overrideColor) {
    if (!on) {
        if (!m_Helper) return;
        m_Helper->Reset();
        m_Helper.reset();
        return;
    }
    // The graphics list is read only when the helper is created; a later call while on can change
    // the colour but not the set of graphics.
    if (!m_Helper) {
        m_Helper = std::make_unique<VL::Utils::GraphicMaterialHelper>();
        for (const auto& graphic : graphics)
            if (graphic) m_Helper->Add(graphic.Get());
    }
    m_Helper->SetFloat(std::string(Utils::Helpers::GrayscaleAmountProperty), 1.0f);
    if (overrideColor) m_Helper->SetOverrideColor(overrideColor);
}
