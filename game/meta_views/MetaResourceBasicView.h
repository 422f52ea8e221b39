#pragma once
#include "engine/core/Handle.h"
#include "engine/ui/Image.h"
#include "engine/ui/RichTextLabel.h"
#include "framework/locale_system/LocaleString.h"
#include "game/meta_views/MetaTypedViews.h"

// A reward or cost tile of a currency: its icon, name and amount. The amount is the link's
// "count" pair when the bound link has one (a reward or a price), else the currency's own count;
// a set format is resolved with the view's keys instead.
class MetaResourceBasicView : public MetaResourceView {
public:
    MetaResourceBasicView() = default;
    MetaResourceBasicView(const MetaResourceBasicView&) = default;

    Engine::Handle<Engine::Image> m_IconImage;
    Engine::Handle<Engine::RichTextLabel> m_NameText;
    Engine::Handle<Engine::RichTextLabel> m_CountText;
    VL::LocaleSystem::LocaleString m_CountTextFormat;

    // The icon of a currency: the interface's icon of its type, else the sprite of its name.
    static const Engine::Sprite* IconOf(const MetaResource& resource);
    // The colour that icon is drawn in: the interface's icons are white and each currency has its
    // own colour (gold, gems, keys, experience, boosts); a general resource's own sprite keeps its
    // colours (white).
    static Engine::Color TintOf(const MetaResource& resource);

protected:
    void OnObjectChanged() override;
    void OnChanged() override;
};
