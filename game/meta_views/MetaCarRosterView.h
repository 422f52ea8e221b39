#pragma once
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "game/meta_views/LineUpDrag.h"

class MetaCar;
class TeamSelector;

// A roster portrait of the line-up: one unlocked car. A tap puts the car into the first free
// team slot; dragging it onto a slot puts it there, sending the slot's car back to the roster.
// The portrait leaves its row while dragged (the row's layout group is switched off and the
// portrait drawn above its siblings) and goes back to its place when dropped.
class MetaCarRosterView : public LineUpDragView {
public:
    MetaCarRosterView() = default;
    MetaCarRosterView(const MetaCarRosterView&) = default;

    Engine::Handle<Engine::Image> icon;
    // Shown while the car stands in one of the team's slots, so a chosen car reads as chosen at
    // a glance; may be empty.
    std::vector<Engine::Handle<Engine::GameObject>> m_SelectedGroup;

    // The bound car, or null (any object is accepted).
    MetaCar* GetObject() const;
    TeamSelector* Selector() const { return teamSelector.Get(); }
    bool CanMove() const { return m_canMove; }

    // Puts the car into the first free slot of the selector.
    void OnInteract() override;
    // The end of a drag: the first slot view hit takes the car.
    void DropOn(const std::vector<Engine::RaycastResult>& hits) override;
    // Follows the slots: the selected group shows exactly while a slot holds the car.
    void LateUpdate() override;

protected:
    void OnInitialize() override;
    void OnObjectChanged() override;
    void OnObjectReset() override;
    bool CanDrag() const override { return m_canMove; }
    // The row would put the portrait back in its place at once: it is off during the drag.
    void OnLifted() override;
    void OnPutBack() override;
    bool DropsAfterPutBack() const override { return GetObject() != nullptr; }

private:
    bool m_canMove = false;
    Engine::Handle<TeamSelector> teamSelector;
    Engine::Handle<Engine::LayoutGroup> parentLayoutGroup;
};
