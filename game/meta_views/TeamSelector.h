#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"

class MetaCar;
class MetaCarRosterView;
class MetaCarSlotView;
class MetaStage;
namespace VL::MetaSystem {
class MetaObject;
}

// The line-up builder of the team screen: a roster of the unlocked cars (one entry per car, in
// the registry's order) and the team slots, each bound to a saved MetaCarSlot. The roster and
// slot views tell it about every change; it keeps the play button interactable exactly while a
// slot holds a car and the stage of the pending fight can be played, and logs why it cannot.
//
// The stage of the pending fight is the one the screen around the selector shows (the screen's
// context), so the button follows the stage the player looks at.
//
// A car sits in one slot at most: placing it in a slot takes it out of any other (see
// MetaCarSlotView::SetCar), and Team() lists each car once, so a fight never gets a car twice.
class TeamSelector : public Engine::Component {
public:
    static constexpr const char* NullStageWarning = "Null stage.";
    static constexpr const char* ChunksWarning = "Not enough chunks for a level (need at least 2).";
    static constexpr const char* WavesWarning = "Not enough enemy waves (need at least 1).";
    static constexpr std::size_t MinChunks = 2;
    static constexpr std::size_t MinWaves = 1;

    TeamSelector() = default;
    TeamSelector(const TeamSelector&) = default;

    // Set on the template. Without slots, every slot view under the selector is used; without a
    // roster, the first rect under it (itself included) whose name holds "roster" in any case.
    Engine::Handle<MetaCarRosterView> viewTemplate;
    Engine::Handle<Engine::Button> playButton;
    Engine::Handle<Engine::RectTransform> roster;
    std::vector<Engine::Handle<MetaCarSlotView>> slots;
    bool _rebuildNeeded = false;

    // The first present, bound slot without a car gets it; nothing when every slot is taken or
    // the car already sits in a slot.
    void PutInFreeSlot(MetaCar* car);
    // Re-check the play button when `car` is present.
    void OnCarSelectedForTeam(MetaCar* car);
    void OnCarReturnedToRoster(MetaCar* car);
    // The button is interactable when a slot holds a car and the stage passes every test; the
    // first test failed logs its warning. Nothing without a play button.
    void CheckPlayCondition();
    // The selector's own checks (when it is created and when its page shows): the full check
    // when the page has a stage; otherwise the button is off without a word, since a page built
    // or shown before it is given a stage is not an error.
    void RefreshPlayButton();

    // The stage of the pending fight: the context of the screen among the selector's parents,
    // or null.
    MetaStage* Stage() const;
    // The cars of the slots in slot order, each once.
    std::vector<MetaCar*> Team() const;
    // The present slot views other than `except` whose slot holds `car`.
    std::vector<MetaCarSlotView*> SlotsHolding(const MetaCar* car, const MetaCarSlotView* except) const;
    // The play button's click (wired when the selector is created): fights Stage() with Team(),
    // once, while the button is interactable and no fight runs. False when nothing started.
    bool Fight();

    // Empties the roster and fills it with one entry per unlocked car. Needs the template and
    // the roster.
    void BuildRoster();

    // Repairs the set-up, listens to the play button and the cars, builds the roster and
    // refreshes the play button.
    void Awake() override;
    // Asks for a check of the play condition in the next update: the screen shown may show
    // another stage, and the slots are bound by then.
    void OnEnable() override;
    // The pending check; the roster is rebuilt here after a car's unlock state changed.
    void Update() override;
    // Stops listening to the cars and to the play button, which may outlive the selector.
    void OnDestroy() override;

private:
    void RepairSetUp();
    void OnCarChange(VL::MetaSystem::MetaObject& metaObject, const std::string& propertyName);

    bool m_listening = false;
    Engine::Event<>::Token m_playToken = 0;
    bool m_checkPending = false;
};
