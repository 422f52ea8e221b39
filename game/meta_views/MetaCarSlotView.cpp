/*
 * Draws the car held by a MetaCarSlot and carries out the moves into, out of and between slots.
 * The bound slot object owns the choice; this view writes to it and then informs the selector,
 * when there is one. SetCar and ReturnToRoster are the two basic steps, and taps and drops are
 * built from them.
 */
#include "game/meta_views/MetaCarSlotView.h"

#include "engine/core/GameObject.h"
#include "framework/utils/Helpers.h"
#include "game/meta_views/MetaCarIcon.h"
#include "game/meta_views/MetaViewText.h"
#include "game/meta_views/MetaViewTexts.h"
#include "game/meta_views/TeamSelector.h"
#include "game/progression/MetaCar.h"

bool MetaCarSlotView::AcceptsObject(VL::MetaSystem::MetaObject* value) {
    return LineUpDragView::AcceptsObject(value) && dynamic_cast<MetaCarSlot*>(value) != nullptr;
}

MetaCarSlot* MetaCarSlotView::GetObject() const { return dynamic_cast<MetaCarSlot*>(MetaView::GetObject()); }

MetaCar* MetaCarSlotView::GetSelectedCar() const {
    const MetaCarSlot* slot = GetObject();
    return slot ? slot->selectedCar().Get() : nullptr;
}

void MetaCarSlotView::OnInitialize() {
    LineUpDragView::OnInitialize();
    // A selector set beforehand wins; the parents are searched only when there is none.
    if (!teamSelector) teamSelector = GetGameObject()->GetComponentInParent<TeamSelector>(true);
    ShowPortrait(GetSelectedCar());
}

void MetaCarSlotView::OnChanged() {
    LineUpDragView::OnChanged();
    // An emptied slot has shown the empty portrait already.
    if (const MetaCar* car = GetSelectedCar()) ShowPortrait(car);
}

void MetaCarSlotView::OnObjectReset() {
    LineUpDragView::OnObjectReset();
    ShowPortrait(nullptr);
}

void MetaCarSlotView::ShowPortrait(const MetaCar* car) {
    ShowCarPortrait(displayIcon.Get(), MetaCarIcon(car));
    const MetaCarSlot* slot = GetObject();
    // The name falls back from the car to the slot, and to empty text when no slot is bound.
    Utils::Helpers::SetText(m_NameText, car    ? MetaViewTexts::Display(car->displayName)
                                        : slot ? MetaViewTexts::Display(slot->displayName)
                                               : std::string());
    Utils::Helpers::SetText(m_LevelText, car ? MetaViewText::ResolveWithObject(VL::LocaleSystem::LocaleString(LevelKey), *car)
                                             : std::string());
}

void MetaCarSlotView::OnInteract() { ReturnToRoster(); }

void MetaCarSlotView::ReturnToRoster() {
    MetaCarSlot* slot = GetObject();
    if (!slot) return;
    // Read before the slot is emptied, because the selector must still be told which car left. It
    // is null if the slot was empty already.
    MetaCar* car = slot->selectedCar().Get();
    slot->SetSelectedCar(nullptr);
    if (TeamSelector* selector = teamSelector.Get()) selector->OnCarReturnedToRoster(car);
    ShowPortrait(nullptr);
}

bool MetaCarSlotView::SetCar(MetaCar* car) {
    MetaCarSlot* slot = GetObject();
    if (!car || !slot || slot->selectedCar().Get() == car) return false;
    TeamSelector* selector = teamSelector.Get();
    if (selector)
        for (MetaCarSlotView* other : selector->SlotsHolding(car, this)) other->ReturnToRoster();
    slot->SetSelectedCar(Engine::Handle<MetaCar>(car));
    if (selector) selector->OnCarSelectedForTeam(car);
    return true;
}

void MetaCarSlotView::DropOn(const std::vector<Engine::RaycastResult>& hits) {
    // A drag starts only with a car; one taken out meanwhile leaves nothing to move.
    if (!HasSelectedCar() || hits.empty()) return;
    // Passing this view leaves it out of the search, so dropping a car on its own slot changes
    // nothing.
    MetaCarSlotView* other = FirstSlotHit(hits, this);
    if (!other) return;
    // Both cars are read before either slot changes. Say this slot holds A and the other B:
    // SetCar(B) empties the other slot and overwrites A here, then the last line puts A into the
    // other slot. With no B, this slot is emptied first and A then moves over.
    MetaCar* mine = GetSelectedCar();
    MetaCar* theirs = other->GetSelectedCar();
    if (theirs) {
        SetCar(theirs);
    } else {
        ReturnToRoster();
    }
    other->SetCar(mine);
}
