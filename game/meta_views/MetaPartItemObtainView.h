#pragma once
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/RichTextLabel.h"
#include "framework/meta_system/MetaContainer.h"
#include "game/meta_views/MetaItemObtainElementView.h"
#include "game/meta_views/MetaTypedViews.h"

// How to obtain a part: a breadcrumb path through its crafting tree (the bound part first, then
// each ingredient the player stepped into; the last is the current part), the current part's
// recipe with the craft button and its gold cost, or, for a part that is only found, the stages
// where it drops. Tapping an ingredient that is a part steps into its recipe; tapping a
// breadcrumb element rolls the path back to it. Binding a part that is on the path rolls back
// to it too, any other part starts a new path.
class MetaPartItemObtainView : public MetaPartItemView {
public:
    static constexpr const char* RequiredCountProperty = "requiredCount";

    std::vector<Engine::Handle<Engine::GameObject>> m_CraftableGroup;
    std::vector<Engine::Handle<Engine::GameObject>> m_FindableGroup;
    Engine::Handle<VL::MetaSystem::MetaContainer> m_PathContainer;
    Engine::Handle<MetaItemObtainElementView> m_PathTemplate;
    std::vector<Engine::Handle<Engine::GameObject>> m_CraftPossibleGroup;
    std::vector<Engine::Handle<Engine::GameObject>> m_CraftImpossibleGroup;
    Engine::Handle<Engine::Button> m_CraftButton;
    Engine::Handle<Engine::RichTextLabel> m_CraftCostText;
    Engine::Handle<VL::MetaSystem::MetaContainer> m_CraftContainer;
    Engine::Handle<MetaItemView> m_CraftTemplate;
    Engine::Handle<VL::MetaSystem::MetaContainer> m_FindContainer;
    Engine::Handle<MetaStageView> m_FindTemplate;
    std::vector<Engine::Handle<MetaPartItem>> m_CurrentPath;

    // Appends the part as the current step (nothing for none).
    void PathAdd(MetaPartItem* item);
    // Back to the part's step when it is on the path; otherwise a new path that starts with it.
    void PathRoll(MetaPartItem* item);
    // Shows the part's recipe and craft state, or where it is found.
    void RefreshUIFor(MetaPartItem* item);
    // Crafts the current part when possible, then shows its state again.
    void OnCraftClick();

protected:
    void OnInitialize() override;
    void OnObjectChanged() override;
    void OnObjectReset() override;

private:
    // Marks the element views so that only the last is current.
    void MarkCurrentElement();
    void ClearAll();
};
