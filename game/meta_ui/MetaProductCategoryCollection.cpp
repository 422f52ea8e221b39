#include "game/meta_ui/MetaProductCategoryCollection.h"

#include <algorithm>
#include <vector>

#include "framework/meta_system/Meta.h"
#include "framework/utils/Helpers.h"
#include "framework/utils/RoutineHelper.h"
#include "game/meta_views/MetaProductBasicView.h"

namespace {

using VL::Utils::Helpers;

}  // namespace

void MetaProductCategoryCollection::Start() {
    Engine::Handle<MetaProductCategoryCollection> self(this);
    const auto tab = [self](MetaProductCategory category) {
        return [self, category] {
            if (MetaProductCategoryCollection* list = self.Get()) list->SetFilter(category);
        };
    };
    Helpers::AddListenerOnClick(m_ReinforcementsSelectButton, tab(MetaProductCategory::Reinforcements));
    Helpers::AddListenerOnClick(m_SuppliesSelectButton, tab(MetaProductCategory::Supplies));
    Helpers::AddListenerOnClick(m_GemsSelectButton, tab(MetaProductCategory::Gems));
    m_started = true;
    m_CurrentFilter = m_StartingCategory;
    Refresh();
}

void MetaProductCategoryCollection::OnEnable() {
    // The first enabling comes before the start, which builds the list itself.
    if (m_started) Refresh();
}

bool MetaProductCategoryCollection::SetFilter(MetaProductCategory category) {
    // Before the start the category shown is the one it will start with.
    const bool shown = category == m_CurrentFilter && (m_started || category == m_StartingCategory);
    if (shown) return false;
    m_CurrentFilter = category;
    m_StartingCategory = category;
    Refresh();
    ScrollToStart();
    return true;
}

void MetaProductCategoryCollection::ScrollToStart() {
    // The cards of another category replace the ones scrolled through: the new tab opens at its
    // first card, not at the scroll offset of the tab before. A snap asked for after the change
    // (the shop's counter taps) still happens at the snapper's next recalculation.
    ScrollRectSnap* snapper = m_Snapper.Get();
    Engine::ScrollRect* scroll = snapper ? snapper->ScrollRect() : nullptr;
    if (!scroll) return;
    snapper->BreakSnaping();
    scroll->StopMovement();
    scroll->SetHorizontalNormalizedPosition(0.0f);
}

void MetaProductCategoryCollection::Refresh() {
    RefreshTabs();
    RefreshList();
}

void MetaProductCategoryCollection::RefreshTabs() {
    const auto show = [this](MetaProductCategory category, const Engine::Handle<Engine::Button>& button,
                             const Engine::Handle<Engine::GameObject>& selected) {
        Helpers::SetActiveSceneObject(button, category != m_CurrentFilter);
        Helpers::SetActive(selected, category == m_CurrentFilter);
    };
    show(MetaProductCategory::Reinforcements, m_ReinforcementsSelectButton, m_ReinforcementsSelectedElement);
    show(MetaProductCategory::Supplies, m_SuppliesSelectButton, m_SuppliesSelectedElement);
    show(MetaProductCategory::Gems, m_GemsSelectButton, m_GemsSelectedElement);
}

void MetaProductCategoryCollection::RefreshList() {
    VL::MetaSystem::MetaContainer* container = m_Container.Get();
    const VL::MetaSystem::MetaView* cardTemplate = m_Template.Get();
    if (!container || !cardTemplate) return;
    std::vector<MetaProduct*> products;
    if (VL::MetaSystem::Meta::Initialized())
        for (MetaProduct* product : VL::MetaSystem::Meta::Instance()->FindObjects<MetaProduct>())
            if (product->category == m_CurrentFilter) products.push_back(product);
    std::stable_sort(products.begin(), products.end(),
                     [](const MetaProduct* a, const MetaProduct* b) { return a->order < b->order; });
    container->Assign(products, cardTemplate);
    ++m_rebuildCount;
    // The cards get their places in this frame's layout step; the snapper recomputes its points
    // from them in its next late step. While this list is not active its next enabling rebuilds
    // the list again and comes back here.
    if (!IsActiveAndEnabled()) return;
    Engine::Handle<ScrollRectSnap> snapper = m_Snapper;
    StartRoutine(VL::Utils::RoutineHelper::RunOnEndOfFrame([snapper] {
        if (ScrollRectSnap* snap = snapper.Get()) snap->SetDirty();
    }));
}

void MetaProductCategoryCollection::SnapToProduct(MetaProduct* product, bool instant) {
    ScrollRectSnap* snapper = m_Snapper.Get();
    VL::MetaSystem::MetaContainer* container = m_Container.Get();
    if (!snapper || !product || !container) return;
    const std::vector<MetaProductBasicView*> cards =
        container->GetGameObject()->GetComponentsInChildren<MetaProductBasicView>(true);
    int32_t index = -1;
    for (std::size_t i = 0; i < cards.size(); ++i)
        if (cards[i]->HasObject() && cards[i]->GetObject() == product) {
            index = static_cast<int32_t>(i);
            break;
        }
    if (index < 0) return;
    if (instant) {
        snapper->SnapToIndexHorizontal(index);
        return;
    }
    Engine::Handle<ScrollRectSnap> target(snapper);
    snapper->OnAutomaticRecalculate.Add([target, index] {
        if (ScrollRectSnap* snap = target.Get()) snap->SnapToIndexHorizontal(index);
    });
}
