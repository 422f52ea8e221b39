/*
 * Fills a currency tile in two steps. The name, icon and tint depend only on which currency is
 * bound and are set in OnObjectChanged, while OnChanged rewrites nothing but the amount. IconOf
 * and TintOf are static and work from the resource alone, so a view of another class can use them,
 * as the header counter does with IconOf.
 */
#include "game/meta_views/MetaResourceBasicView.h"

#include <string>

#include "engine/ui/Sprite.h"
#include "framework/utils/Helpers.h"
#include "game/meta_views/MetaViewTexts.h"
#include "game/ui_kit/Icons.h"
#include "game/ui_kit/Theme.h"
#include "framework/utils/NumberFormat.h"

using Utils::Helpers;

const Engine::Sprite* MetaResourceBasicView::IconOf(const MetaResource& resource) {
    if (const char* icon = Icons::OfResource(resource.type)) return Engine::SpriteRegistry::Load(icon);
    return Engine::SpriteRegistry::Find(resource.metaID());
}

Engine::Color MetaResourceBasicView::TintOf(const MetaResource& resource) {
    const Theme::Palette& colors = Theme::Colors();
    switch (resource.type) {
        case MetaResourceType::Gold: return colors.gold;
        case MetaResourceType::Gems: return colors.gem;
        case MetaResourceType::Keys: return colors.key;
        case MetaResourceType::Exp: return colors.experience;
        case MetaResourceType::Boost: return colors.boost;
        default: return Engine::Color::White();
    }
}

void MetaResourceBasicView::OnObjectChanged() {
    const MetaResource* resource = GetObject();
    if (!resource) return;
    Helpers::SetText(m_NameText, MetaViewTexts::Display(resource->displayName));
    Helpers::SetImage(m_IconImage, IconOf(*resource));
    // White is set like any other tint, so a tile that showed gold before does not keep that
    // colour for a general resource.
    Helpers::SetImageColor(Engine::Handle<Engine::Graphic>(m_IconImage.Get()), TintOf(*resource));
}

void MetaResourceBasicView::OnChanged() {
    // Without a resource there is no count to read, so the label keeps its last text.
    if (!m_CountText || !GetObject()) return;
    if (m_CountTextFormat.Empty()) {
        Helpers::SetText(m_CountText, VL::Utils::NumberFormat::Count(GetProperty<int32_t>(MetaResource::countProperty)));
        return;
    }
    Helpers::SetText(m_CountText,
                     m_CountTextFormat.Resolve([this](const std::string& key) { return ResolveKey(key); }));
}
