#pragma once
#include <cstdint>

#include "engine/core/Handle.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichTextLabel.h"
#include "framework/meta_system/MetaView.h"
#include "game/progression/MetaCar.h"
#include "game/progression/MetaItem.h"

// A reward tile in one of four variants, exactly one shown: an item (bound through the
// context), an amount of gold, an amount of experience, or a car's tokens. It accepts any
// object; only an item fills the item variant.
class MetaRewardView : public VL::MetaSystem::MetaView {
public:
    MetaRewardView() = default;
    MetaRewardView(const MetaRewardView&) = default;

    // Set on the template; each may be absent.
    Engine::Handle<Engine::RectTransform> m_itemView;
    Engine::Handle<Engine::RichTextLabel> m_itemName;
    Engine::Handle<Engine::Image> m_itemIcon;
    Engine::Handle<Engine::Image> m_frame;
    Engine::Handle<Engine::RectTransform> m_xpView;
    Engine::Handle<Engine::RichTextLabel> m_xpAmount;
    Engine::Handle<Engine::RectTransform> m_goldView;
    Engine::Handle<Engine::RichTextLabel> m_goldAmount;
    Engine::Handle<Engine::RectTransform> m_tokenView;
    Engine::Handle<Engine::Image> m_tokenPortrait;

    // The bound object when it is an item.
    MetaItem* GetObject() const { return dynamic_cast<MetaItem*>(MetaView::GetObject()); }

    void SetObjectGold(int32_t amount);
    void SetObjectXP(int32_t amount);
    void SetObjectToken(const MetaCar* car);

protected:
    void OnObjectChanged() override;

private:
    enum class Variant { Item, Xp, Gold, Token };
    void Show(Variant variant);
};
