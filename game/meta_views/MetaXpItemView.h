#pragma once
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/math/Color.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RichTextLabel.h"
#include "framework/locale_system/LocaleString.h"
#include "game/meta_views/GreyOutEffect.h"
#include "game/meta_views/MetaTypedViews.h"
#include "game/progression/MetaItem.h"

// An experience item's tile in the training panel: icon, name in the rarity's colour, the
// experience it gives and the count held. While none is held its graphics are greyed and its
// name and gain take the zero colour.
class MetaXpItemView : public MetaTypedView<MetaXpItem> {
public:

    Engine::Handle<Engine::Image> m_IconImage;
    Engine::Handle<Engine::RichTextLabel> m_NameText;
    bool m_NameTextRarityColor = true;
    std::vector<Engine::Handle<Engine::GameObject>> m_Rarities;
    Engine::Handle<Engine::RichTextLabel> m_CountText;
    Engine::Handle<Engine::RichTextLabel> m_GainText;
    VL::LocaleSystem::LocaleString m_GainTextFormat;
    std::vector<Engine::Handle<Engine::GameObject>> m_ZeroGroup;
    std::vector<Engine::Handle<Engine::GameObject>> m_NonZeroGroup;
    std::vector<Engine::Handle<Engine::Graphic>> m_ZeroEffect;
    Engine::Color m_ZeroEffectTextColor = Engine::Color::White();
    Engine::Color m_NameTextDefaultColor = Engine::Color::White();
    Engine::Color m_GainTextDefaultColor = Engine::Color::White();

    // Whether the zero grey-out is on.
    bool ZeroEffectOn() const { return m_ZeroEffectHelper.On(); }

    void OnDestroy() override;

protected:
    void OnInitialize() override;
    void OnObjectChanged() override;
    void OnChanged() override;
    void OnObjectReset() override;

private:
    void SetZeroEffect(bool on) { m_ZeroEffectHelper.Set(on, m_ZeroEffect); }

    GreyOutEffect m_ZeroEffectHelper;
};
