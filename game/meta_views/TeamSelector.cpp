/*
 * Keeps the roster of unlocked cars and the play button in step with the cars and the slot views.
 * Unlock changes and the showing of the page only raise flags, which the next Update turns into
 * one rebuild or one button check. The slots are the sole record of the team: Team(),
 * SlotsHolding() and the button check read them afresh on each call, and the stage is looked up on
 * the screen the same way. A click ends in Fight(), which tests everything again before it starts
 * the fight.
 */
#include "game/meta_views/TeamSelector.h"

#include <algorithm>
#include <typeindex>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "framework/meta_system/Meta.h"
#include "framework/meta_system/MetaContext.h"
#include "framework/screen_system/Screen.h"
#include "game/meta_views/MetaCarRosterView.h"
#include "game/meta_views/MetaCarSlotView.h"
#include "game/progression/MetaCar.h"
#include "game/progression/MetaFight.h"
#include "game/progression/MetaStage.h"
#include "game/progression/TextKeys.h"

using VL::MetaSystem::Meta;
using VL::MetaSystem::MetaAction;

namespace {

// Replaces the first "{0}" only; the 3 is the placeholder's length. A text without the placeholder
// comes back unchanged.
std::string WithName(std::string text, const std::string& name) {
    if (const auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, name);
    return text;
}

}  // namespace

// The repair has to come first, because BuildRoster does nothing while `roster` is unset.
void TeamSelector::Awake() {
    RepairSetUp();
    // The click handler holds a handle instead of `this`, so a click that arrives after the
    // selector is gone finds null and does nothing.
    if (Engine::Button* button = playButton.Get())
        m_playToken = button->OnClick().Add([self = Engine::Handle<TeamSelector>(this)] {
            if (TeamSelector* selector = self.Get()) selector->Fight();
        });
    Meta::AddTypeListener(typeid(MetaCar), MetaAction(this, &TeamSelector::OnCarChange));
    m_listening = true;
    BuildRoster();
    RefreshPlayButton();
}

void TeamSelector::RepairSetUp() {
    Engine::GameObject* object = GetGameObject();
    if (slots.empty()) {
        Engine::Log::Warning(WithName("Slots not set in object {0}!", object->Name()), this);
        for (MetaCarSlotView* slot : object->GetComponentsInChildren<MetaCarSlotView>(true)) slots.emplace_back(slot);
    }
    if (!roster) {
        Engine::Log::Warning(WithName("Roster transform not set in object {0}!", object->Name()), this);
        for (Engine::RectTransform* rect : object->GetComponentsInChildren<Engine::RectTransform>(true))
            if (LowerAscii(rect->GetGameObject()->Name()).find("roster") != std::string::npos) {
                roster = rect;
                break;
            }
    }
}

void TeamSelector::OnEnable() { m_checkPending = true; }

void TeamSelector::Update() {
    if (m_checkPending) {
        // Both flags are cleared before their work runs, so a request raised during that work is
        // kept for the next update.
        m_checkPending = false;
        RefreshPlayButton();
    }
    if (!_rebuildNeeded) return;
    _rebuildNeeded = false;
    BuildRoster();
}

void TeamSelector::OnDestroy() {
    if (Engine::Button* button = playButton.Get()) button->OnClick().Remove(m_playToken);
    m_playToken = 0;
    // Names the same type, object and method as the registration in Awake; m_listening skips this
    // when Awake never ran.
    if (m_listening) Meta::RemTypeListener(typeid(MetaCar), MetaAction(this, &TeamSelector::OnCarChange));
    m_listening = false;
}

// Only raises the flag, so several cars unlocked in one frame cost a single rebuild, and no entry
// is destroyed in the middle of a notification.
void TeamSelector::OnCarChange(VL::MetaSystem::MetaObject&, const std::string& propertyName) {
    if (propertyName == MetaCar::unlockedProperty) _rebuildNeeded = true;
}

void TeamSelector::BuildRoster() {
    const MetaCarRosterView* entryTemplate = viewTemplate.Get();
    Engine::RectTransform* parent = roster.Get();
    if (!entryTemplate || !parent) return;
    // Counts down so that the remaining indexes hold even if a child leaves the parent: three
    // children are visited as 2, 1, 0, and an empty roster skips the loop without the unsigned
    // index wrapping.
    for (std::size_t i = parent->ChildCount(); i-- > 0;) {
        // Out of the row at once; gone at the end of the frame.
        Engine::GameObject* child = parent->GetChild(i)->GetGameObject();
        child->SetActive(false);
        Engine::Object::Destroy(child);
    }
    // Tested after the clearing, so without the meta system the roster ends up empty instead of
    // showing old entries.
    if (!Meta::Initialized()) return;
    for (MetaCar* car : Meta::Instance()->FindObjects<MetaCar>()) {
        if (!car->unlocked()) continue;
        MetaCarRosterView* entry = Engine::GameObject::Instantiate(entryTemplate, parent);
        entry->GetGameObject()->SetActive(true);
        if (VL::MetaSystem::MetaContext* context = entry->Context()) context->SetObject(car);
    }
}

void TeamSelector::PutInFreeSlot(MetaCar* car) {
    // With nullptr as the exception no slot is left out of the search, so a car seated anywhere
    // ends the call here.
    if (!car || !SlotsHolding(car, nullptr).empty()) return;
    for (const Engine::Handle<MetaCarSlotView>& handle : slots) {
        MetaCarSlotView* slot = handle.Get();
        if (slot && slot->GetObject() && !slot->HasSelectedCar()) {
            slot->SetCar(car);
            return;
        }
    }
}

void TeamSelector::OnCarSelectedForTeam(MetaCar* car) {
    // The car serves only as a null test. The check reads the slots themselves, so the slot must
    // already hold its new car when this is called.
    if (car) CheckPlayCondition();
}

void TeamSelector::OnCarReturnedToRoster(MetaCar* car) {
    if (car) CheckPlayCondition();
}

std::vector<MetaCarSlotView*> TeamSelector::SlotsHolding(const MetaCar* car, const MetaCarSlotView* except) const {
    std::vector<MetaCarSlotView*> holding;
    if (!car) return holding;
    for (const Engine::Handle<MetaCarSlotView>& handle : slots) {
        MetaCarSlotView* slot = handle.Get();
        if (slot && slot != except && slot->GetSelectedCar() == car) holding.push_back(slot);
    }
    return holding;
}

std::vector<MetaCar*> TeamSelector::Team() const {
    std::vector<MetaCar*> team;
    for (const Engine::Handle<MetaCarSlotView>& handle : slots) {
        const MetaCarSlotView* slot = handle.Get();
        MetaCar* car = slot ? slot->GetSelectedCar() : nullptr;
        // Slots holding A, nothing, B and A again give {A, B}.
        if (car && std::find(team.begin(), team.end(), car) == team.end()) team.push_back(car);
    }
    return team;
}

MetaStage* TeamSelector::Stage() const {
    const auto* screen = GetGameObject()->GetComponentInParent<VL::ScreenSystem::Screen>(true);
    return screen ? screen->GetContext<MetaStage>() : nullptr;
}

void TeamSelector::CheckPlayCondition() {
    Engine::Button* button = playButton.Get();
    if (!button) return;
    // An empty team switches the button off without a warning; the warnings below concern the
    // stage alone.
    if (Team().empty()) {
        button->SetInteractable(false);
        return;
    }
    const MetaStage* stage = Stage();
    // The null test must stay first, since the others read the stage. One chunk and no waves logs
    // only ChunksWarning.
    const char* failure = nullptr;
    if (!stage)
        failure = NullStageWarning;
    else if (stage->chunks.size() < MinChunks)
        failure = ChunksWarning;
    else if (stage->waves.size() < MinWaves)
        failure = WavesWarning;
    if (failure) Engine::Log::Warning(failure, this);
    button->SetInteractable(failure == nullptr);
}

void TeamSelector::RefreshPlayButton() {
    if (Stage()) {
        CheckPlayCondition();
    } else if (Engine::Button* button = playButton.Get()) {
        button->SetInteractable(false);
    }
}

bool TeamSelector::Fight() {
    const Engine::Button* button = playButton.Get();
    MetaStage* stage = Stage();
    const std::vector<MetaCar*> team = Team();
    // The button shows the result of the last check, so the stage and team are read anew here as
    // well.
    if (!button || !button->Interactable() || !stage || team.empty() || !MetaFight::Initialized()) return false;
    MetaFight* fight = MetaFight::Instance();
    if (fight->CurrentState() == MetaFight::State::Running) return false;
    fight->Run(stage, team, true);
    return true;
}
