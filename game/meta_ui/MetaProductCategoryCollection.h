#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/ui/Button.h"
#include "framework/meta_system/MetaContainer.h"
#include "framework/meta_system/MetaView.h"
#include "game/meta_ui/ScrollRectSnap.h"
#include "game/progression/MetaProduct.h"

// The shop's product list: the products of one category at a time, chosen with three tabs, as
// cards in a horizontally snapping list. The list is rebuilt whenever the component is enabled
// and whenever the category changes; after each rebuild the snapper recomputes its snap points
// from the new cards (once the frame has laid them out). A category chosen before the component
// has started is the one it starts with.
class MetaProductCategoryCollection : public Engine::Component {
public:
    MetaProductCategoryCollection() = default;
    MetaProductCategoryCollection(const MetaProductCategoryCollection&) = default;

    // False when `category` is shown already (nothing is rebuilt); otherwise shows it (it also
    // becomes the starting category), refreshes the tabs and the list and returns true.
    bool SetFilter(MetaProductCategory category);
    // Scrolls the list to the product's card: at once, or at the snapper's next recomputation
    // (for a list just rebuilt), exactly once. Nothing without a snapper, product or card.
    void SnapToProduct(MetaProduct* product, bool instant);

    MetaProductCategory CurrentFilter() const { return m_CurrentFilter; }
    // How many times the list has been built (a development and test aid).
    int32_t RebuildCount() const { return m_rebuildCount; }

    void Start() override;
    void OnEnable() override;

    MetaProductCategory m_StartingCategory = MetaProductCategory::Reinforcements;
    Engine::Handle<VL::MetaSystem::MetaContainer> m_Container;
    Engine::Handle<ScrollRectSnap> m_Snapper;
    Engine::Handle<VL::MetaSystem::MetaView> m_Template;
    Engine::Handle<Engine::Button> m_ReinforcementsSelectButton;
    Engine::Handle<Engine::GameObject> m_ReinforcementsSelectedElement;
    Engine::Handle<Engine::Button> m_SuppliesSelectButton;
    Engine::Handle<Engine::GameObject> m_SuppliesSelectedElement;
    Engine::Handle<Engine::Button> m_GemsSelectButton;
    Engine::Handle<Engine::GameObject> m_GemsSelectedElement;
    MetaProductCategory m_CurrentFilter = MetaProductCategory::Reinforcements;

private:
    void Refresh();
    void RefreshTabs();
    void RefreshList();
    void ScrollToStart();

    bool m_started = false;
    int32_t m_rebuildCount = 0;
};
