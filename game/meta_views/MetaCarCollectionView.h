#pragma once
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RichTextLabel.h"
#include "game/meta_views/GreyOutEffect.h"
#include "game/meta_views/MetaTypedViews.h"

// A car's tile in the collection: icon and name, the experience and token bars, stars, the
// rarity frame of its tier and its six part slots with their state markers; greyed while the
// car is locked. It shows the car's own values (no link overrides).
class MetaCarCollectionView : public MetaCarView {
public:
    Engine::Handle<Engine::Image> m_IconImage;
    Engine::Handle<Engine::RichTextLabel> m_NameText;
    std::vector<Engine::Handle<Engine::GameObject>> m_UnlockedGroup;
    std::vector<Engine::Handle<Engine::GameObject>> m_LockedGroup;
    std::vector<Engine::Handle<Engine::Graphic>> m_LockEffect;
    Engine::Handle<Engine::Image> m_ExpBar;
    Engine::Handle<Engine::RichTextLabel> m_ExpText;
    Engine::Handle<Engine::RichTextLabel> m_LevelText;
    Engine::Handle<Engine::Image> m_TokensBar;
    Engine::Handle<Engine::RichTextLabel> m_TokensText;
    std::vector<Engine::Handle<Engine::GameObject>> m_Stars;
    std::vector<Engine::Handle<Engine::Image>> m_Items;
    std::vector<Engine::Handle<Engine::Image>> m_ItemsNeedItem;
    std::vector<Engine::Handle<Engine::Image>> m_ItemsNeedLevel;
    std::vector<Engine::Handle<Engine::Image>> m_ItemsCanInstall;
    std::vector<Engine::Handle<Engine::GameObject>> m_Tiers;

    bool LockEffectOn() const { return m_LockEffectHelper.On(); }

    void OnDestroy() override;

protected:
    void OnObjectChanged() override;
    void OnChanged() override;
    void OnObjectReset() override;

private:
    void SetLockEffect(bool on) { m_LockEffectHelper.Set(on, m_LockEffect); }
    void UpdateItems();

    GreyOutEffect m_LockEffectHelper;
};
