#pragma once
#include <any>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RichTextLabel.h"
#include "engine/ui/Sprite.h"
#include "framework/locale_system/LocaleString.h"
#include "game/meta_views/MetaTypedViews.h"

// The six part slots of a car's current tier and the tier itself. A slot shows its part greyed
// until it is installed, with a marker for what it waits for (the part, which can be crafted or
// crafted now; the car's level; or nothing: it can be installed). A tap opens the part item
// window; when it closes with "Install" the part goes into the slot. Once all six are filled
// the tier-up button moves the car to its next tier. The slots redraw at once when the stock of
// one of the tier's parts changes, also after a tier-up.
class MetaCarItemsSimpleView : public MetaCarView {
public:
    std::vector<Engine::Handle<Engine::Image>> m_Items;
    std::vector<Engine::Handle<Engine::Button>> m_ItemsButton;
    std::vector<Engine::Handle<Engine::Image>> m_ItemsNeedItem;
    std::vector<Engine::Handle<Engine::Image>> m_ItemsNeedLevel;
    std::vector<Engine::Handle<Engine::Image>> m_ItemsCanInstall;
    std::vector<Engine::Handle<Engine::Image>> m_ItemsCraftable;
    std::vector<Engine::Handle<Engine::Image>> m_ItemsCraftableNow;
    std::vector<Engine::Handle<Engine::GameObject>> m_Tiers;
    Engine::Handle<Engine::RichTextLabel> m_TierText;
    // Empty: the tier as a number; otherwise resolved with the car's own keys ("$(tier)").
    VL::LocaleSystem::LocaleString m_TierTextFormat;
    std::vector<Engine::Handle<Engine::Graphic>> m_TierColors;
    std::vector<Engine::Handle<Engine::GameObject>> m_DefaultGroup;
    std::vector<Engine::Handle<Engine::GameObject>> m_UpgradeGroup;
    Engine::Handle<Engine::Button> m_UpgradeButton;

    // The parts whose count the view listens to.
    const std::vector<Engine::Handle<MetaItem>>& RegisteredCallbacks() const { return m_RegisteredCallbacks; }

    // Opens the part item window of the slot; nothing for a slot without a part.
    void OnClick(int index);
    // Installs the slot's part when the window returned "Install" and the part can go in now
    // (in stock, the slot free, the car's level enough); anything else changes nothing.
    void OnItemWindowClosed(const std::any& result, int index);
    // Moves the car to its next tier when all six slots are filled.
    void OnUpgradeClick();
    void OnItemCountChanged(VL::MetaSystem::MetaObject& metaObject, const std::string& metaProperty);
    // Redraws the six slots.
    void UpdateItems();

    void OnDestroy() override;

protected:
    void OnInitialize() override;
    void OnObjectChanged() override;
    void OnChanged() override;
    void OnObjectReset() override;

private:
    // Keeps exactly one count listener per part of `items` (none for none).
    void SetItemCountCallbacksFor(const std::optional<MetaCar::ItemArray>& items);

    std::vector<const Engine::Sprite*> m_ItemsDefault;
    bool m_ItemsDefaultTaken = false;
    std::vector<Engine::Handle<MetaItem>> m_RegisteredCallbacks;
};
