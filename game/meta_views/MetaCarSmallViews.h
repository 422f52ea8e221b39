#pragma once
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RichTextLabel.h"
#include "framework/locale_system/LocaleString.h"
#include "framework/meta_system/MetaContainer.h"
#include "game/meta_views/GreyOutEffect.h"
#include "game/meta_views/MetaTypedViews.h"

// A car's experience bar with its level text; the max group replaces the bar once the car is at
// its highest level with a full bar.
class MetaCarExpView : public MetaCarView {
public:
    Engine::Handle<Engine::Image> m_ExpBar;
    Engine::Handle<Engine::RichTextLabel> m_ExpText;
    Engine::Handle<Engine::RichTextLabel> m_LevelText;
    // Empty: the level as a number; otherwise resolved with the car's own keys ("$(carLevel)").
    VL::LocaleSystem::LocaleString m_LevelTextFormat;
    std::vector<Engine::Handle<Engine::GameObject>> m_ExpGroup;
    std::vector<Engine::Handle<Engine::GameObject>> m_ExpMaxGroup;

protected:
    void OnChanged() override;
};

// The line-up toggle of a car card: it selects or deselects the car (a sixth car is refused by
// the car) and greys the card while the car is selected.
class MetaCarSelectionView : public MetaCarView {
public:
    Engine::Handle<Engine::Button> m_SelectionToggleButton;
    std::vector<Engine::Handle<Engine::GameObject>> m_SelectedGroup;
    std::vector<Engine::Handle<Engine::GameObject>> m_NotSelectedGroup;
    std::vector<Engine::Handle<Engine::Graphic>> m_SelectImpossibleEffect;

    void OnSelectionToggleClick();
    bool SelectImpossibleEffectOn() const { return m_SelectImpossibleEffectHelper.On(); }

    void OnDestroy() override;

protected:
    void OnInitialize() override;
    void OnChanged() override;
    void OnObjectReset() override;

private:
    void SetSelectImpossibleEffect(bool on) {
        m_SelectImpossibleEffectHelper.Set(on, m_SelectImpossibleEffect, GreyOutEffect::Grey);
    }

    GreyOutEffect m_SelectImpossibleEffectHelper;
};

// Where a car's tokens can be found: one stage view per stage, unlocked stages first, then by
// chapter, difficulty and position. Rebuilt when another car is bound.
class MetaCarFindView : public MetaCarView {
public:
    Engine::Handle<VL::MetaSystem::MetaContainer> m_FindContainer;
    Engine::Handle<MetaStageView> m_FindTemplate;

protected:
    void OnObjectChanged() override;
    void OnObjectReset() override;
};

// A car view without behaviour of its own, for templates that only need to accept cars.
class MetaCarItemsView : public MetaCarView {};
