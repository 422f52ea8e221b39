#pragma once
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/math/Color.h"
#include "engine/ui/Image.h"
#include "engine/ui/RichTextLabel.h"
#include "framework/locale_system/LocaleString.h"
#include "game/meta_views/MetaTypedViews.h"

// An item tile: icon, name, the coloured type, the count (in the required colour while none is
// held) and one marker per rarity. Formats may place "$(Type)" and "$(Count)"; other keys are
// answered by the bound link's pairs, then by the item.
class MetaItemBasicView : public MetaItemView {
public:
    Engine::Handle<Engine::Image> m_IconImage;
    Engine::Handle<Engine::RichTextLabel> m_NameText;
    Engine::Handle<Engine::RichTextLabel> m_CountText;
    VL::LocaleSystem::LocaleString m_CountTextFormat;
    Engine::Color m_CountTextCountColor = Engine::Color::White();
    Engine::Handle<Engine::RichTextLabel> m_TypeText;
    VL::LocaleSystem::LocaleString m_TypeTextFormat;
    Engine::Color m_TypeTextTypeColor = Engine::Color::White();
    std::vector<Engine::Handle<Engine::GameObject>> m_Rarities;

protected:
    void OnObjectChanged() override;
    void OnChanged() override;
};
