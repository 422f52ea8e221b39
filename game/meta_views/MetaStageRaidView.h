#pragma once
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/RichTextLabel.h"
#include "framework/locale_system/LocaleString.h"
#include "game/meta_views/MetaTypedViews.h"

// The raid button of a three-star stage: one boost for an instant won fight. Without a boost a
// click opens the missing-resources window for one boost; with one it raids and opens the
// rewards screen over the hub, so that leaving the rewards returns to the hub. The cost text
// follows the boosts owned at once (it turns to the required colour without a boost), through a
// listener on the boost held while a stage is bound.
class MetaStageRaidView : public MetaStageView {
public:
    MetaStageRaidView() = default;
    MetaStageRaidView(const MetaStageRaidView&) = default;

    // Set on the template; each may be absent.
    Engine::Handle<Engine::Button> m_InteractButton;
    Engine::Handle<Engine::RichTextLabel> m_CostText;
    // Empty: the stage's raid cost text. Set: resolved against the link's pairs, then the stage.
    VL::LocaleSystem::LocaleString m_CostTextFormat;
    // Shows the possible group for every stage with three stars, boosts or not.
    bool m_PossibleIgnoreCost = false;
    std::vector<Engine::Handle<Engine::GameObject>> m_PossibleGroup;
    std::vector<Engine::Handle<Engine::GameObject>> m_ImpossibleGroup;

    // The currency whose count the view listens to, or null.
    MetaResource* RegisteredResource() const { return m_RegisteredResource.Get(); }

    void OnClick();

    void OnDestroy() override;

protected:
    void OnInitialize() override;
    void OnObjectChanged() override;
    void OnObjectReset() override;
    void OnChanged() override;

private:
    void OnBoostCount(VL::MetaSystem::MetaObject& resource, const std::string& property);
    void Unregister();
    void RefreshCostText();

    Engine::Handle<MetaResource> m_RegisteredResource;
};
