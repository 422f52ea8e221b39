#include "game/meta_tutorial/MetaTutorialScript.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "framework/meta_system/Meta.h"
#include "framework/window_system/WindowManager.h"
#include "game/meta_ui/RewardCollectWindow.h"
#include "game/meta_tutorial/MetaTutorial.h"
#include "game/meta_tutorial/MetaTutorialCanvas.h"
#include "game/meta_tutorial/MetaTutorialSequence.h"
#include "game/meta_tutorial/MetaTutorialSetupSteps.h"
#include "game/meta_tutorial/MetaTutorialStepAction.h"
#include "game/meta_tutorial/MetaTutorialWaitSteps.h"
#include "game/meta_views/MetaCarIcon.h"
#include "game/meta_views/MetaResourceBasicView.h"
#include "game/meta_views/MetaViewText.h"
#include "game/progression/MetaCar.h"
#include "game/progression/MetaFight.h"
#include "game/progression/MetaItem.h"
#include "game/progression/MetaResource.h"
#include "game/progression/MetaStage.h"
#include "game/tutorial/Dialogue.h"
#include "game/tutorial/TutorialScript.h"

namespace {

using Kind = MetaTutorialStepAction::ActionType;
using Role = CanvasScreenManager::ScreenRole;
using Position = MetaTutorialDialogue::Position;
using Side = MetaTutorial::ARROW_SIDE;

template <class T>
T* Find(const char* name) {
    if (!VL::MetaSystem::Meta::Initialized()) return nullptr;
    return dynamic_cast<T*>(VL::MetaSystem::Meta::Instance()->FindObject(name));
}

// Each step on an object of its own, in template order, reporting its completion.
template <class Step>
Step* Add(Engine::Transform* parent, const std::string& name, bool withPrevious = false) {
    Step* step = Engine::GameObject::Create(name, parent)->AddComponent<Step>();
    step->m_sendOnCompleteEvent = true;
    step->m_canRunWithPrevious = withPrevious;
    return step;
}

MetaTutorialStepAction* Act(Engine::Transform* parent, const std::string& name, Kind kind, bool withPrevious = false) {
    auto* step = Add<MetaTutorialStepAction>(parent, name, withPrevious);
    step->m_type = kind;
    return step;
}

// The box's horizontal offset from its edge, as a fraction of the canvas width: clear of the
// window's edge.
constexpr float kEdgeOffset = 0.03f;
// The hub's lines stand over the team's cards, the box's foot just over the buttons below them,
// so that the tail reaches down to a button without crossing a card; the map's line likewise
// over the locked stages' row, just under the first stage's card.
constexpr float kOverHubCards = 0.2f;
constexpr float kOverLockedStages = 0.2f;
// The stage page: the box's foot just over the team button, in the right column.
constexpr float kOverPageButton = -0.186f;
// The team page: from the left edge, the box over the roster's first car.
constexpr float kOverFirstCar = 0.2f;
// The rewards screen: the box's top just under the chests' row.
constexpr float kUnderChests = 0.005f;
// The vehicle screen: from the right edge, the box under the first part slot, its top under
// the slots.
constexpr float kUnderFirstSlot = 0.134f;
constexpr float kUnderPartSlots = 0.16f;

// Each line's box stands clear of what its step asks to tap and of the texts the step needs, near
// enough for its tail (which points wherever the arrow does) to reach that element: `across`
// moves the box in from its side edge and `up` (fractions of the canvas) from its row's place,
// when given.
void Say(Engine::Transform* parent, const std::string& name, std::shared_ptr<const DialogueNPC> speaker, const char* key,
         Position position = Position::CENTER_RIGHT, bool closeable = true, float across = kEdgeOffset,
         std::optional<float> up = std::nullopt) {
    MetaTutorialStepAction* step = Act(parent, name, Kind::SHOW_DIALOGUE);
    step->m_dialogue.text = VL::LocaleSystem::LocaleString(key);
    step->m_dialogue.textColor = Engine::Color::White();
    step->m_dialogue.speaker = std::move(speaker);
    step->m_dialogue.position = position;
    step->m_dialogue.closeableByPlayer = closeable;
    step->m_dialogue.horizontalOffset = across;
    // Clear of the window's bottom edge, and of its top edge and the header bar's border.
    const bool bottom = position == Position::BOTTOM_RIGHT || position == Position::BOTTOM_LEFT || position == Position::BOTTOM_CENTER;
    const bool top = position == Position::TOP_RIGHT || position == Position::TOP_LEFT || position == Position::TOP_CENTER;
    step->m_dialogue.verticalOffset = up ? *up : bottom ? 0.05f : top ? 0.02f : 0.0f;
}

// A line the player reads and taps away.
void SayAndWait(Engine::Transform* parent, const std::string& name, std::shared_ptr<const DialogueNPC> speaker, const char* key,
                Position position = Position::CENTER_RIGHT, float across = kEdgeOffset,
                std::optional<float> up = std::nullopt) {
    Say(parent, name, std::move(speaker), key, position, true, across, up);
    Act(parent, name + " Closed", Kind::WAIT_FOR_DIALOUGE_STATE)->m_state = MetaTutorialDialogue::DialogueState::CLOSED;
}

void WaitForScreen(Engine::Transform* parent, const std::string& name, Role role) {
    Act(parent, name, Kind::WAIT_FOR_SCREEN)->m_screen = role;
}

// A tap on a button the arrow points at, lifted above the fade until the tap: the named object's,
// or that of the view bound to `object` under the named container.
MetaTutorialStepWaitForButton* Tap(Engine::Transform* parent, const std::string& name, const char* namedObject,
                                   Side side = Side::UP) {
    auto* step = Add<MetaTutorialStepWaitForButton>(parent, name);
    step->m_namedObject = namedObject;
    step->m_arrowSide = side;
    step->m_releaseOverlayOnComplete = true;
    // The fade stays up for the next step: the element goes back under it with the tap.
    step->m_waitWithReleaseUntilFadeHidden = false;
    return step;
}

MetaTutorialStepWaitForButton* TapView(Engine::Transform* parent, const std::string& name, const char* container,
                                       VL::MetaSystem::MetaObject* object, Side side = Side::UP) {
    MetaTutorialStepWaitForButton* step = Tap(parent, name, "", side);
    step->m_namedObject.clear();
    step->m_containerNamedObject = container;
    step->m_metaObjectInContext = object;
    return step;
}

// The fade over the screens; over the header bar too where no window is awaited, so that its
// buttons cannot lead the player away from the step (the windows open below the header's order).
void OverHeader(Engine::Transform* parent, const std::string& name) {
    const int32_t header = CanvasScreenManager::Instantiated() ? CanvasScreenManager::EarlyInstance()->HUDSortingOrder() : 100;
    Act(parent, name + " Over Header", Kind::SET_FADE_SORTING_ORDER)->m_intValue = header + 1;
}

void Dim(Engine::Transform* parent, const std::string& name, bool overHeader = false) {
    if (overHeader) OverHeader(parent, name);
    Act(parent, name + " Fade", Kind::SHOW_FADE);
    Act(parent, name + " Block", Kind::DISABLE_INPUT);
}

void Undim(Engine::Transform* parent, const std::string& name) {
    Act(parent, name + " Unblock", Kind::ENABLE_INPUT);
    Act(parent, name + " Unfade", Kind::HIDE_FADE);
    Act(parent, name + " Under Windows", Kind::SET_FADE_SORTING_ORDER)->m_intValue = MetaTutorialCanvas::TutorialSortingOrder;
}

// The cars the player taps into the first team: the unlocked cars not in it yet, while there is
// a free slot.
std::vector<MetaCar*> TeamTaps() {
    std::vector<MetaCar*> cars;
    if (!VL::MetaSystem::Meta::Initialized()) return cars;
    VL::MetaSystem::Meta* meta = VL::MetaSystem::Meta::Instance();
    std::vector<const MetaCar*> taken;
    const auto slots = meta->FindObjects<MetaCarSlot>();
    for (const MetaCarSlot* slot : slots)
        if (slot->selectedCar()) taken.push_back(slot->selectedCar().Get());
    for (MetaCar* car : meta->FindObjects<MetaCar>())
        if (car->unlocked() && std::find(taken.begin(), taken.end(), car) == taken.end() &&
            taken.size() + cars.size() < slots.size())
            cars.push_back(car);
    return cars;
}

// From the hub to the first fight.
void BuildFirstStage(Engine::Transform* parent) {
    const auto commander = MetaTutorialScript::Commander();
    Act(parent, "Loading", Kind::WAIT_FOR_LOADING_SCREEN);
    WaitForScreen(parent, "Hub", Role::Hub);
    Dim(parent, "Welcome", true);
    // Over the team's cards; the arrow beside the Battle button, the tail down onto it.
    SayAndWait(parent, "Welcome", commander, "MetaTutorial.Welcome", Position::BOTTOM_CENTER, 0.0f, kOverHubCards);
    Say(parent, "Map Hint", commander, "MetaTutorial.MapHint", Position::BOTTOM_CENTER, false, 0.0f, kOverHubCards);
    Tap(parent, "Map Button", MetaTutorialScript::HubMapButton, Side::LEFT);
    Act(parent, "Map Hint Hide", Kind::HIDE_DIALOGUE);
    WaitForScreen(parent, "Map", Role::MetaMap);
    // Over the locked stages, the tail up at the first stage's card.
    Say(parent, "Stage Hint", commander, "MetaTutorial.StageHint", Position::BOTTOM_LEFT, false, kEdgeOffset, kOverLockedStages);
    TapView(parent, "Stage Card", MetaTutorialScript::MapStagesContainer, Find<MetaStage>(MetaTutorialScript::FirstStage));
    Act(parent, "Stage Hint Hide", Kind::HIDE_DIALOGUE);
    WaitForScreen(parent, "Stage", Role::Stage);
    // Over the team button, under the stage's name and description.
    Say(parent, "Team Hint", commander, "MetaTutorial.TeamHint", Position::CENTER_RIGHT, false, kEdgeOffset, kOverPageButton);
    // From the left: above the button stand the stage's rewards and their counts.
    Tap(parent, "Team Button", MetaTutorialScript::StageTeamButton, Side::LEFT);
    Act(parent, "Team Hint Hide", Kind::HIDE_DIALOGUE);
    WaitForScreen(parent, "Select Team", Role::SelectTeam);
    // Over the stage's name, the tail down at the first car of the roster.
    Say(parent, "Pick Hint", commander, "MetaTutorial.PickHint", Position::TOP_LEFT, false, kOverFirstCar);
    // From below: above the roster stand its title and the slots' names.
    for (MetaCar* car : TeamTaps())
        TapView(parent, "Roster " + car->metaID(), MetaTutorialScript::TeamRosterContainer, car, Side::DOWN);
    Act(parent, "Pick Hint Hide", Kind::HIDE_DIALOGUE);
    Say(parent, "Play Hint", commander, "MetaTutorial.PlayHint", Position::TOP_RIGHT, false);
    // From the left: the speech box is above the button.
    Tap(parent, "Play Button", MetaTutorialScript::StagePlayButton, Side::LEFT);
    Act(parent, "Play Hint Hide", Kind::HIDE_DIALOGUE)->m_instant = true;
    Undim(parent, "Fight");
}

// The first win's chests.
void BuildRewards(Engine::Transform* parent) {
    const auto mechanic = MetaTutorialScript::Mechanic();
    Add<MetaTutorialStepResetRewardsOnAbort>(parent, "Close Opened Chests");
    WaitForScreen(parent, "Rewards", Role::Rewards);
    Dim(parent, "Chests", true);
    // Under the chests, the tail up at the first one.
    SayAndWait(parent, "Chests", mechanic, "MetaTutorial.Chests", Position::BOTTOM_LEFT, kEdgeOffset, kUnderChests);
    Say(parent, "Open Hint", mechanic, "MetaTutorial.OpenHint", Position::BOTTOM_LEFT, false, kEdgeOffset, kUnderChests);
    Add<MetaTutorialStepWaitForRewardOpen>(parent, "First Chest");
    Act(parent, "Open Hint Hide", Kind::HIDE_DIALOGUE);
    SayAndWait(parent, "More Chests", mechanic, "MetaTutorial.MoreChests", Position::BOTTOM_LEFT, kEdgeOffset, kUnderChests);
    Undim(parent, "Chests Done");
}

// A part for the first car, installed on the vehicle screen.
void BuildVehicle(Engine::Transform* parent) {
    const auto mechanic = MetaTutorialScript::Mechanic();
    MetaCar* car = Find<MetaCar>(MetaTutorialScript::FirstCar);
    MetaPartItem* part = Find<MetaPartItem>(MetaTutorialScript::FirstPart);
    // A run cut short (closed, or left for a fight) gives its part back: only the part it gave,
    // never one the player owns or has fitted.
    Add<MetaTutorialStepTakeBackGrants>(parent, "Take Back The Part")->m_car = car;
    WaitForScreen(parent, "Hub", Role::Hub);
    Act(parent, "Windows", Kind::WAIT_FOR_ALL_WINDOWS_TO_CLOSE);
    Dim(parent, "Part");
    // Over the team's cards, above the hub's Collection button.
    SayAndWait(parent, "Part", mechanic, "MetaTutorial.Part", Position::BOTTOM_LEFT, kEdgeOffset, kOverHubCards);
    auto* grant = Add<MetaTutorialStepRewardAction>(parent, "Grant Part");
    grant->m_reward = part;
    grant->m_count = 1;
    // The reward window is closed: from here the header bar's buttons must not lead away.
    OverHeader(parent, "Vehicle");
    Say(parent, "Vehicle Hint", mechanic, "MetaTutorial.VehicleHint", Position::BOTTOM_LEFT, false, kEdgeOffset, kOverHubCards);
    Tap(parent, "Vehicle Button", MetaTutorialScript::HubVehicleButton, Side::RIGHT);
    Act(parent, "Vehicle Hint Hide", Kind::HIDE_DIALOGUE);
    WaitForScreen(parent, "Collection", Role::Collection);
    // From the right, in the gap to the next card: above the card stands the screen's header.
    TapView(parent, "Car Card", MetaTutorialScript::CollectionCarsContainer, car, Side::RIGHT);
    WaitForScreen(parent, "Vehicle", Role::Vehicle);
    // Under the part slots and clear of the level panel above them, the tail up at the slot.
    Say(parent, "Slot Hint", mechanic, "MetaTutorial.SlotHint", Position::BOTTOM_RIGHT, false, kUnderFirstSlot, kUnderPartSlots);
    // From below: above the slots stands the panel's title.
    TapView(parent, "Part Slot", MetaTutorialScript::VehiclePartsContainer, part, Side::DOWN);
    Act(parent, "Slot Hint Hide", Kind::HIDE_DIALOGUE)->m_instant = true;
    Undim(parent, "Install");
    auto* installed = Add<MetaTutorialStepWaitForItemInstall>(parent, "Installed");
    installed->m_car = car;
    installed->m_item = part;
    Act(parent, "Install Windows", Kind::WAIT_FOR_ALL_WINDOWS_TO_CLOSE);
    Dim(parent, "Done", true);
    SayAndWait(parent, "Done", mechanic, "MetaTutorial.Done", Position::CENTER_LEFT);
    Undim(parent, "Free");
}

std::shared_ptr<const DialogueNPC> WithPicture(std::shared_ptr<const DialogueNPC> battleSpeaker) {
    auto speaker = std::make_shared<DialogueNPC>(*battleSpeaker);
    speaker->metaSpeakerSprite = speaker->speakerSprite;
    return speaker;
}

}  // namespace

std::shared_ptr<const DialogueNPC> MetaTutorialScript::Commander() { return WithPicture(TutorialScript::MakeCommander()); }

std::shared_ptr<const DialogueNPC> MetaTutorialScript::Mechanic() { return WithPicture(TutorialScript::MakeMechanic()); }

void MetaTutorialScript::RegisterStepsTemplates() {
    MetaTutorialSequence::RegisterStepsTemplate(FirstStageSteps, &BuildFirstStage);
    MetaTutorialSequence::RegisterStepsTemplate(RewardsSteps, &BuildRewards);
    MetaTutorialSequence::RegisterStepsTemplate(VehicleSteps, &BuildVehicle);
}

bool MetaTutorialScript::ScreensReachable(const std::string& stepsTemplate) {
    std::vector<Role> roles;
    if (stepsTemplate == FirstStageSteps) roles = {Role::Hub, Role::MetaMap, Role::Stage, Role::SelectTeam};
    if (stepsTemplate == RewardsSteps) roles = {Role::Rewards};
    if (stepsTemplate == VehicleSteps) roles = {Role::Hub, Role::Collection, Role::Vehicle};
    if (roles.empty()) return true;
    if (!CanvasScreenManager::Instantiated()) return false;
    const CanvasScreenManager* manager = CanvasScreenManager::EarlyInstance();
    return std::all_of(roles.begin(), roles.end(), [manager](Role role) { return manager->RoleType(role) != nullptr; });
}

VL::WindowSystem::Window* MetaTutorialScript::OpenRewardWindow(const MetaTutorialRewardGrant& grant) {
    if (!VL::WindowSystem::WindowManager::Initialized()) return nullptr;
    RewardCollectWindow::Context context;
    const VL::MetaSystem::MetaObject* reward = grant.reward.GetMetaObject();
    if (const auto* item = dynamic_cast<const MetaItem*>(reward)) context.rewardSprite = MetaViewText::ItemIcon(item);
    else if (const auto* car = dynamic_cast<const MetaCar*>(reward)) {
        // A car whose data name no token picture shows its portrait, as the rewards screen does.
        context.rewardSprite = MetaViewText::Icon(car->token);
        if (!context.rewardSprite) context.rewardSprite = MetaCarIcon(car);
    }
    else if (const auto* resource = dynamic_cast<const MetaResource*>(reward))
        context.rewardSprite = MetaResourceBasicView::IconOf(*resource);
    context.reward = grant.reward;
    context.rewardCount = grant.rewardCount;
    context.analyticsSourceType = grant.analyticsSourceType;
    context.analyticsSourceID = grant.analyticsSourceID;
    context.onRewardClaimedCallback = grant.onClaimed;
    return VL::WindowSystem::WindowManager::Instance()->OpenWindow<RewardCollectWindow>(context);
}

namespace {

// The tutorial's gifts are claimed in the reward window, as every other gift is: the reward
// step's opener is the game's window while a runner built here stands. The last such runner to
// go (with its scene, or with the game) takes it back, so the opener does not outlive the game
// whose windows it opens.
class RewardWindowOpenerHolder final : public Engine::Component {
public:
    RewardWindowOpenerHolder() { Hold(); }
    RewardWindowOpenerHolder(const RewardWindowOpenerHolder& other) : Engine::Component(other) { Hold(); }
    ~RewardWindowOpenerHolder() override {
        if (--s_holders == 0) MetaTutorialStepRewardAction::RewardWindowOpener() = nullptr;
    }

private:
    static void Hold() {
        ++s_holders;
        MetaTutorialStepRewardAction::RewardWindowOpener() = &MetaTutorialScript::OpenRewardWindow;
    }
    static inline int s_holders = 0;
};

}  // namespace

MetaTutorial* MetaTutorialScript::Build(Engine::Transform* parent) {
    RegisterStepsTemplates();
    MetaTutorial* runner = MetaTutorialCanvas::Build(parent);
    runner->GetGameObject()->AddComponent<RewardWindowOpenerHolder>();
    if (VL::MetaSystem::Meta::Initialized())
        for (MetaTutorialSequence* sequence : VL::MetaSystem::Meta::Instance()->FindObjects<MetaTutorialSequence>())
            runner->m_sequences.emplace_back(sequence);
    runner->m_canPlay = [](const MetaTutorialSequence& sequence) { return ScreensReachable(sequence.m_steps); };
    runner->m_startCondition = [] { return MetaFight::Initialized() && MetaFight::Instance()->IsGameplayTutorialCompleted(); };
    return runner;
}
