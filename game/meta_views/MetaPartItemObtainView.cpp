/*
 * Keeps a path of parts and shows the recipe or the stages of its last one. A binding or a tap on
 * a path element enters through PathRoll, a tap on an ingredient through PathAdd, and both finish
 * in RefreshUIFor. m_CurrentPath and the elements in m_PathContainer describe the same steps, so
 * they have to be changed together. The tap callbacks hold handles and look the objects up again
 * when they run.
 */
#include "game/meta_views/MetaPartItemObtainView.h"

#include <algorithm>

#include "framework/meta_system/MetaLink.h"
#include "framework/utils/Helpers.h"
#include "game/meta_views/HeldListener.h"
#include "game/meta_views/MetaInteractiveView.h"
#include "game/meta_views/StagesToFindOrder.h"
#include "game/progression/MetaResource.h"

using Utils::Helpers;
using VL::MetaSystem::MetaLink;
using VL::MetaSystem::MetaView;

void MetaPartItemObtainView::OnInitialize() {
    MetaPartItemView::OnInitialize();
    Helpers::AddListenerOnClick(m_CraftButton, HeldListener(this, &MetaPartItemObtainView::OnCraftClick));
}

void MetaPartItemObtainView::OnObjectChanged() {
    MetaPartItemView::OnObjectChanged();
    PathRoll(GetObject());
}

void MetaPartItemObtainView::OnObjectReset() {
    MetaPartItemView::OnObjectReset();
    ClearAll();
}

void MetaPartItemObtainView::ClearAll() {
    m_CurrentPath.clear();
    if (m_PathContainer) m_PathContainer->Clear();
    if (m_CraftContainer) m_CraftContainer->Clear();
    if (m_FindContainer) m_FindContainer->Clear();
}

void MetaPartItemObtainView::PathRoll(MetaPartItem* item) {
    if (!item) return;
    // Searching the path first decides between rolling back and starting over. With the path A, B,
    // C, a roll to A leaves just A, while a roll to D leaves just D.
    const auto at = std::find(m_CurrentPath.begin(), m_CurrentPath.end(), Engine::Handle<MetaPartItem>(item));
    if (at == m_CurrentPath.end()) {
        m_CurrentPath.clear();
        if (m_PathContainer) m_PathContainer->Clear();
        PathAdd(item);
        return;
    }
    const auto after = at + 1;
    if (m_PathContainer) {
        // The elements are removed while the path still lists their parts; erasing the path first
        // would lose what to remove and invalidate these iterators.
        for (auto step = after; step != m_CurrentPath.end(); ++step) m_PathContainer->Remove(step->Get());
        MarkCurrentElement();
    }
    m_CurrentPath.erase(after, m_CurrentPath.end());
    RefreshUIFor(item);
}

void MetaPartItemObtainView::PathAdd(MetaPartItem* item) {
    // An ingredient without a recipe of its own (not a part) adds no step.
    if (!item) return;
    m_CurrentPath.emplace_back(item);
    if (m_PathContainer && m_PathTemplate) {
        auto* element = dynamic_cast<MetaItemObtainElementView*>(m_PathContainer->Add(item, m_PathTemplate.Get()));
        // The element just added is now the last one, so the mark has to move to it from the step
        // before.
        MarkCurrentElement();
        if (element) {
            const Engine::Handle<MetaPartItemObtainView> self(this);
            const Engine::Handle<MetaPartItem> step(item);
            // A tap may come after the view or the part is gone, so both are looked up through
            // handles; PathRoll ignores a null part.
            element->OnSelect().Add([self, step] {
                if (MetaPartItemObtainView* view = self.Get()) view->PathRoll(step.Get());
            });
        }
    }
    RefreshUIFor(item);
}

void MetaPartItemObtainView::MarkCurrentElement() {
    if (!m_PathContainer) return;
    const auto& contents = m_PathContainer->contents();
    for (std::size_t i = 0; i < contents.size(); ++i)
        if (auto* element = dynamic_cast<MetaItemObtainElementView*>(contents[i].Get())) element->SetIsCurrent(i + 1 == contents.size());
}

void MetaPartItemObtainView::RefreshUIFor(MetaPartItem* item) {
    if (!item) return;
    Helpers::SetActive(m_CraftableGroup, item->craftable);
    Helpers::SetActive(m_FindableGroup, !item->craftable);
    const bool possible = item->CraftPossible();
    Helpers::SetActive(m_CraftPossibleGroup, possible);
    Helpers::SetActive(m_CraftImpossibleGroup, !possible);
    // The cost label is written for found parts too; without a gold resource it keeps its previous
    // text.
    if (const MetaResource* gold = MetaResource::gold()) Helpers::SetText(m_CraftCostText, gold->PriceText(item->craftCost, true));

    // Both lists are emptied first because only one is filled below, and the other would still
    // show the previous part.
    if (m_CraftContainer) m_CraftContainer->Clear();
    if (m_FindContainer) m_FindContainer->Clear();

    if (item->craftable && m_CraftContainer && m_CraftTemplate) {
        std::vector<MetaLink> links;
        for (std::size_t i = 0; i < item->craftItems.size(); ++i) {
            // Counts are paired with ingredients by index; an ingredient beyond the end of the
            // counts is listed with a required amount of 0.
            const int32_t amount = i < item->craftCounts.size() ? item->craftCounts[i] : 0;
            links.emplace_back(item->craftItems[i].Get(), RequiredCountProperty, VL::MetaSystem::MetaValue(amount));
        }
        m_CraftContainer->Assign(links, m_CraftTemplate.Get());
        const Engine::Handle<MetaPartItemObtainView> self(this);
        // Assign has put the new tiles into the container by now, so the click listeners can be
        // attached here; tiles without an interactive view stay inert.
        for (const Engine::Handle<MetaView>& shown : m_CraftContainer->contents()) {
            MetaView* view = shown.Get();
            auto* interactive = view ? view->GetGameObject()->GetComponent<MetaInteractiveView>() : nullptr;
            if (!interactive) continue;
            const Engine::Handle<MetaView> tile(view);
            interactive->OnClick().Add([self, tile] {
                MetaPartItemObtainView* obtain = self.Get();
                const MetaView* clicked = tile.Get();
                // The tile's object is read at the time of the tap. For an ingredient that is not
                // a part the cast gives null, which PathAdd ignores.
                if (obtain && clicked) obtain->PathAdd(dynamic_cast<MetaPartItem*>(clicked->GetObject()));
            });
        }
    } else if (!item->craftable && m_FindContainer && m_FindTemplate) {
        m_FindContainer->Assign(StagesToFindOrder(item->StagesToFind()), m_FindTemplate.Get());
    }
}

void MetaPartItemObtainView::OnCraftClick() {
    if (m_CurrentPath.empty()) return;
    MetaPartItem* item = m_CurrentPath.back().Get();
    if (!item) return;
    item->Craft();
    // Crafting can change what is owned, so the same step is drawn again while the path stays as
    // it is.
    RefreshUIFor(item);
}
