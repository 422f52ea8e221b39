#pragma once
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RichTextLabel.h"
#include "game/meta_views/GreyOutEffect.h"
#include "game/meta_views/MetaTypedViews.h"

// The common part of every car card and panel: pictures, name, biography, tags and might, the
// unlock button with its groups, and a grey-out while the car is locked.
class MetaCarBasicView : public MetaCarView {
public:
    Engine::Handle<Engine::Image> m_IconImage;
    Engine::Handle<Engine::Image> m_TokenImage;
    Engine::Handle<Engine::Image> m_DriverPortraitImage;
    Engine::Handle<Engine::RichTextLabel> m_NameText;
    Engine::Handle<Engine::RichTextLabel> m_BioText;
    Engine::Handle<Engine::RichTextLabel> m_TagsText;
    Engine::Handle<Engine::RichTextLabel> m_MightText;
    Engine::Handle<Engine::Button> m_UnlockButton;
    std::vector<Engine::Handle<Engine::GameObject>> m_UnlockPossibleGroup;
    std::vector<Engine::Handle<Engine::GameObject>> m_UnlockImpossibleGroup;
    std::vector<Engine::Handle<Engine::GameObject>> m_UnlockedGroup;
    std::vector<Engine::Handle<Engine::GameObject>> m_LockedGroup;
    std::vector<Engine::Handle<Engine::Graphic>> m_LockEffect;
    // The portrait shows the car in the enemies' paint, as it fights the player (an enemy's card).
    bool m_EnemyPaint = false;

    // Unlocks the bound car when it can be; a refusal changes nothing.
    void OnUnlockClick();
    bool LockEffectOn() const { return m_LockEffectHelper.On(); }

    void OnDestroy() override;

protected:
    void OnInitialize() override;
    void OnObjectChanged() override;
    void OnChanged() override;
    void OnObjectReset() override;

    void SetLockEffect(bool on) { m_LockEffectHelper.Set(on, m_LockEffect, GreyOutEffect::Grey); }

private:
    GreyOutEffect m_LockEffectHelper;
};

// A car card: the basic part with the stars, the rarity frame of the tier and the level. These
// three are read through the binding, so a link's "starLevel", "tier" and "carLevel" pairs
// override the car's own values (an enemy's card shows the enemy's).
class MetaCarCardView : public MetaCarBasicView {
public:
    std::vector<Engine::Handle<Engine::GameObject>> m_Stars;
    std::vector<Engine::Handle<Engine::GameObject>> m_Tiers;
    Engine::Handle<Engine::RichTextLabel> m_LevelText;

protected:
    void OnChanged() override;
};
