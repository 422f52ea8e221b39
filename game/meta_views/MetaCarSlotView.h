#pragma once
#include <vector>

#include "engine/core/Handle.h"
#include "engine/ui/Image.h"
#include "engine/ui/RichTextLabel.h"
#include "game/meta_views/LineUpDrag.h"

class MetaCar;
class MetaCarSlot;
class TeamSelector;

// A team slot of the line-up: the portrait of the car in its MetaCarSlot, or the empty portrait.
// A tap sends the car back to the roster; with m_draggable, dragging the car onto another slot
// exchanges the two slots' cars, or moves the car when the other slot is empty. Its team
// selector (set on the template or found among its parents) hears of every change.
class MetaCarSlotView : public LineUpDragView {
public:
    MetaCarSlotView() = default;
    MetaCarSlotView(const MetaCarSlotView&) = default;

    Engine::Handle<Engine::Image> displayIcon;
    // The car's name and level under its portrait; empty, the slot's own name and no level.
    // Each may be absent.
    Engine::Handle<Engine::RichTextLabel> m_NameText;
    Engine::Handle<Engine::RichTextLabel> m_LevelText;
    // The level's text, resolved with the car's keys ("Level $(carLevel)").
    static constexpr const char* LevelKey = "CarWindow.Level";
    bool m_draggable = false;
    Engine::Handle<TeamSelector> teamSelector;

    // Only a MetaCarSlot: unbinding a slot's context is refused too.
    bool AcceptsObject(VL::MetaSystem::MetaObject* value) override;
    MetaCarSlot* GetObject() const;
    bool HasSelectedCar() const { return GetSelectedCar() != nullptr; }
    MetaCar* GetSelectedCar() const;

    // Sends the car back to the roster.
    void OnInteract() override;
    // Empties the slot (saved), tells the selector and shows the empty portrait.
    void ReturnToRoster();
    // Places `car` here; false, changing nothing, for no car, no slot bound, or the car already
    // here. A car sitting in another slot of the selector leaves that slot first. The portrait
    // follows in the context's late step.
    bool SetCar(MetaCar* car);
    // The end of a drag of this slot's car: the first other slot view hit exchanges cars with
    // this one, or takes the car when it is empty. Nothing when this slot holds no car.
    void DropOn(const std::vector<Engine::RaycastResult>& hits) override;

protected:
    void OnInitialize() override;
    void OnChanged() override;
    void OnObjectReset() override;
    bool CanDrag() const override { return m_draggable && HasSelectedCar(); }

private:
    void ShowPortrait(const MetaCar* car);
};
