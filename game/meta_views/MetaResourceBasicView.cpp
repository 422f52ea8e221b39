#include "game/meta_views/MetaResourceBasicView.h"

#include <string>

#include "engine/ui/Sprite.h"
#include "framework/utils/Helpers.h"
#include "game/meta_views/MetaViewTexts.h"
#include "game/ui_kit/Icons.h"

using Utils::Helpers;

const Engine::Sprite* MetaResourceBasicView::IconOf(const MetaResource& resource) {
    if (const char* icon = Icons::OfResource(resource.type)) return Engine::SpriteRegistry::Load(icon);
    return Engine::SpriteRegistry::Find(resource.metaID());
}

void MetaResourceBasicView::OnObjectChanged() {
    const MetaResource* resource = GetObject();
    if (!resource) return;
    Helpers::SetText(m_NameText, MetaViewTexts::Display(resource->displayName));
    Helpers::SetImage(m_IconImage, IconOf(*resource));
}

void MetaResourceBasicView::OnChanged() {
    if (!m_CountText || !GetObject()) return;
    if (m_CountTextFormat.Empty()) {
        Helpers::SetText(m_CountText, std::to_string(GetProperty<int32_t>(MetaResource::countProperty)));
        return;
    }
    Helpers::SetText(m_CountText,
                     m_CountTextFormat.Resolve([this](const std::string& key) { return ResolveKey(key); }));
}
