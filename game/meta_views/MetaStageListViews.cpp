/*
 * Fills a container with child views for the bound stage. The enemies view hands its whole list to
 * Assign with one template, while the rewards view adds its links one at a time, since the
 * template depends on the object behind the link. Both empty their container when the binding is
 * reset.
 */
#include "game/meta_views/MetaStageListViews.h"

void MetaStageEnemiesView::OnObjectChanged() {
    MetaStageView::OnObjectChanged();
    MetaStage* stage = GetObject();
    VL::MetaSystem::MetaContainer* container = m_Container.Get();
    if (!stage || !container || !m_Template) return;
    container->Assign(stage->Enemies(), m_Template.Get());
}

void MetaStageEnemiesView::OnObjectReset() {
    MetaStageView::OnObjectReset();
    if (VL::MetaSystem::MetaContainer* container = m_Container.Get()) container->Clear();
}

void MetaStageRewardsView::OnObjectChanged() {
    MetaStageView::OnObjectChanged();
    MetaStage* stage = GetObject();
    VL::MetaSystem::MetaContainer* container = m_Container.Get();
    if (!stage || !container || !m_ResourceTemplate || !m_CarTemplate || !m_ItemTemplate) return;
    // Add only appends, so the previous stage's rewards have to go first.
    container->Clear();
    for (const VL::MetaSystem::MetaLink& link : stage->PossibleRewards()) {
        VL::MetaSystem::MetaObject* object = link.GetMetaObject();
        const VL::MetaSystem::MetaView* view = nullptr;
        // A null object fails all three casts, so its link gets no view, like one of an unlisted
        // type.
        if (dynamic_cast<MetaResource*>(object))
            view = m_ResourceTemplate.Get();
        else if (dynamic_cast<MetaCar*>(object))
            view = m_CarTemplate.Get();
        else if (dynamic_cast<MetaItem*>(object))
            view = m_ItemTemplate.Get();
        if (view) container->Add(link, view);
    }
}

void MetaStageRewardsView::OnObjectReset() {
    MetaStageView::OnObjectReset();
    if (VL::MetaSystem::MetaContainer* container = m_Container.Get()) container->Clear();
}
