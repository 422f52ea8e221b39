/*
 * Connects a roster portrait to the team slots in both directions. A tap asks the selector to
 * place the car and a drop writes it into the slot hit, while LateUpdate reads the slots back
 * every frame, so no slot has to notify the portrait. The selector is looked up among the parents
 * once at initialization and may be absent. OnLifted and OnPutBack work as a pair through
 * parentLayoutGroup.
 */
#include "game/meta_views/MetaCarRosterView.h"

#include "engine/core/GameObject.h"
#include "game/meta_views/MetaCarIcon.h"
#include "game/meta_views/MetaCarSlotView.h"
#include "game/meta_views/TeamSelector.h"
#include "game/progression/MetaCar.h"

MetaCar* MetaCarRosterView::GetObject() const { return dynamic_cast<MetaCar*>(MetaView::GetObject()); }

void MetaCarRosterView::OnInitialize() {
    LineUpDragView::OnInitialize();
    teamSelector = GetGameObject()->GetComponentInParent<TeamSelector>(true);
}

void MetaCarRosterView::OnObjectChanged() {
    LineUpDragView::OnObjectChanged();
    m_canMove = true;
    if (const MetaCar* car = GetObject(); car && icon) ShowCarPortrait(icon.Get(), MetaCarIcon(car));
}

void MetaCarRosterView::OnObjectReset() {
    LineUpDragView::OnObjectReset();
    m_canMove = false;
}

void MetaCarRosterView::OnInteract() {
    TeamSelector* selector = teamSelector.Get();
    MetaCar* car = GetObject();
    if (selector && car) selector->PutInFreeSlot(car);
}

void MetaCarRosterView::OnLifted() {
    Engine::LayoutGroup* row = GetGameObject()->GetComponentInParent<Engine::LayoutGroup>(true);
    // Remembered so that OnPutBack switches on the very row that was switched off here.
    parentLayoutGroup = row;
    if (row) row->SetEnabled(false);
}

void MetaCarRosterView::OnPutBack() {
    if (Engine::LayoutGroup* row = parentLayoutGroup.Get()) row->SetEnabled(true);
    parentLayoutGroup = nullptr;
}

void MetaCarRosterView::LateUpdate() {
    LineUpDragView::LateUpdate();
    const TeamSelector* selector = teamSelector.Get();
    const MetaCar* car = GetObject();
    // The null second argument exempts no slot view, so a car in whichever slot counts as chosen.
    const bool chosen = selector && car && !selector->SlotsHolding(car, nullptr).empty();
    for (const Engine::Handle<Engine::GameObject>& object : m_SelectedGroup)
        if (Engine::GameObject* present = object.Get(); present && present->ActiveSelf() != chosen) present->SetActive(chosen);
}

void MetaCarRosterView::DropOn(const std::vector<Engine::RaycastResult>& hits) {
    MetaCar* car = GetObject();
    MetaCarSlotView* slot = car ? FirstSlotHit(hits, nullptr) : nullptr;
    if (!slot || !slot->GetObject()) return;
    // When the slot already holds this same car, emptying it first lets SetCar accept the car
    // again instead of refusing it as already present.
    if (slot->HasSelectedCar()) slot->ReturnToRoster();
    slot->SetCar(car);
    if (TeamSelector* selector = teamSelector.Get()) selector->CheckPlayCondition();
}
