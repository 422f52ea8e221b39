/*
 * Fills the stage slots of a chapter page from one difficulty's stage list. A newly bound chapter
 * and a changed difficulty both lead to RefreshStages, which collects the slots and pairs them
 * with the stages by index.
 */
#include "game/meta_views/MetaLocationStagesView.h"

#include <algorithm>

#include "engine/core/GameObject.h"

using VL::MetaSystem::MetaContext;

void MetaLocationStagesView::SetDifficulty(StageDifficulty value) {
    if (value == m_Difficulty) return;
    m_Difficulty = value;
    RefreshStages();
}

void MetaLocationStagesView::OnObjectChanged() {
    MetaLocationView::OnObjectChanged();
    RefreshStages();
}

std::vector<MetaContext*> MetaLocationStagesView::FindSlots() const {
    std::vector<MetaContext*> slots;
    auto take = [&slots](const MetaStageView* view) {
        MetaContext* context = view ? view->Context() : nullptr;
        // Stage views may share a context; taking it twice would use up two stages for one slot
        // and shift the later ones.
        if (context && std::find(slots.begin(), slots.end(), context) == slots.end()) slots.push_back(context);
    };
    const Engine::Transform* root = m_StagesRoot ? m_StagesRoot.Get() : GetTransform();
    if (!root) return slots;
    if (m_DeepSearch) {
        for (const MetaStageView* view : root->GetGameObject()->GetComponentsInChildren<MetaStageView>()) take(view);
        return slots;
    }
    for (std::size_t i = 0; i < root->ChildCount(); ++i)
        take(root->GetChild(i)->GetGameObject()->GetComponent<MetaStageView>());
    return slots;
}

void MetaLocationStagesView::RefreshStages() {
    const MetaLocation* chapter = GetObject();
    if (!chapter) return;
    const std::vector<Engine::Handle<MetaStage>>& stages = chapter->StagesOf(m_Difficulty);
    const std::vector<MetaContext*> slots = FindSlots();
    // With 5 slots and 3 stages, slots 3 and 4 get null, so no stage of the previous list stays
    // there.
    for (std::size_t i = 0; i < slots.size(); ++i) slots[i]->SetObject(i < stages.size() ? stages[i].Get() : nullptr);
}
