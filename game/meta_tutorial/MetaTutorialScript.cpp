#include "game/meta_tutorial/MetaTutorialScript.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "framework/meta_system/Meta.h"
#include "game/meta_tutorial/MetaTutorial.h"
#include "game/meta_tutorial/MetaTutorialCanvas.h"
#include "game/meta_tutorial/MetaTutorialSequence.h"
#include "game/meta_tutorial/MetaTutorialSetupSteps.h"
#include "game/meta_tutorial/MetaTutorialStepAction.h"
#include "game/meta_tutorial/MetaTutorialWaitSteps.h"
#include "game/progression/MetaCar.h"
#include "game/progression/MetaItem.h"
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

void Say(Engine::Transform* parent, const std::string& name, std::shared_ptr<const DialogueNPC> speaker, const char* key,
         Position position = Position::CENTER_RIGHT, bool closeable = true) {
    MetaTutorialStepAction* step = Act(parent, name, Kind::SHOW_DIALOGUE);
    step->m_dialogue.text = VL::LocaleSystem::LocaleString(key);
    step->m_dialogue.textColor = Engine::Color::White();
    step->m_dialogue.speaker = std::move(speaker);
    step->m_dialogue.position = position;
    step->m_dialogue.closeableByPlayer = closeable;
    step->m_dialogue.horizontalOffset = 0.03f;
    step->m_dialogue.verticalOffset = position == Position::BOTTOM_RIGHT || position == Position::BOTTOM_LEFT ? 0.05f : 0.0f;
}

// A line the player reads and taps away.
void SayAndWait(Engine::Transform* parent, const std::string& name, std::shared_ptr<const DialogueNPC> speaker, const char* key,
                Position position = Position::CENTER_RIGHT) {
    Say(parent, name, std::move(speaker), key, position);
    Act(parent, name + " Closed", Kind::WAIT_FOR_DIALOUGE_STATE)->m_state = MetaTutorialDialogue::DialogueState::CLOSED;
}

void WaitForScreen(Engine::Transform* parent, const std::string& name, Role role) {
    Act(parent, name, Kind::WAIT_FOR_SCREEN)->m_screen = role;
}

MetaTutorialStepWaitForButton* Tap(Engine::Transform* parent, const std::string& name, const char* namedObject,
                                   Side side = Side::UP) {
    auto* step = Add<MetaTutorialStepWaitForButton>(parent, name);
    step->m_namedObject = namedObject;
    step->m_arrowSide = side;
    step->m_releaseOverlayOnComplete = true;
    return step;
}

void Dim(Engine::Transform* parent, const std::string& name) {
    Act(parent, name + " Fade", Kind::SHOW_FADE);
    Act(parent, name + " Block", Kind::DISABLE_INPUT);
}

void Undim(Engine::Transform* parent, const std::string& name) {
    Act(parent, name + " Unblock", Kind::ENABLE_INPUT);
    Act(parent, name + " Unfade", Kind::HIDE_FADE);
}

// From the hub to the first fight.
void BuildFirstStage(Engine::Transform* parent) {
    const auto commander = MetaTutorialScript::Commander();
    Act(parent, "Loading", Kind::WAIT_FOR_LOADING_SCREEN);
    WaitForScreen(parent, "Hub", Role::Hub);
    Dim(parent, "Welcome");
    SayAndWait(parent, "Welcome", commander, "MetaTutorial.Welcome");
    Say(parent, "Map Hint", commander, "MetaTutorial.MapHint", Position::BOTTOM_RIGHT, false);
    Tap(parent, "Map Button", MetaTutorialScript::HubMapButton);
    Act(parent, "Map Hint Hide", Kind::HIDE_DIALOGUE);
    WaitForScreen(parent, "Map", Role::MetaMap);
    Say(parent, "Stage Hint", commander, "MetaTutorial.StageHint", Position::BOTTOM_RIGHT, false);
    auto* card = Add<MetaTutorialStepWaitForButton>(parent, "Stage Card");
    card->m_containerNamedObject = MetaTutorialScript::MapStagesContainer;
    card->m_metaObjectInContext = Find<MetaStage>(MetaTutorialScript::FirstStage);
    card->m_releaseOverlayOnComplete = true;
    Act(parent, "Stage Hint Hide", Kind::HIDE_DIALOGUE);
    WaitForScreen(parent, "Stage", Role::Stage);
    Say(parent, "Play Hint", commander, "MetaTutorial.PlayHint", Position::TOP_RIGHT, false);
    Tap(parent, "Play Button", MetaTutorialScript::StagePlayButton, Side::LEFT);
    Act(parent, "Play Hint Hide", Kind::HIDE_DIALOGUE)->m_instant = true;
    Undim(parent, "Fight");
}

// The first win's chests.
void BuildRewards(Engine::Transform* parent) {
    const auto mechanic = MetaTutorialScript::Mechanic();
    Add<MetaTutorialStepResetRewardsOnAbort>(parent, "Close Opened Chests");
    WaitForScreen(parent, "Rewards", Role::Rewards);
    Dim(parent, "Chests");
    SayAndWait(parent, "Chests", mechanic, "MetaTutorial.Chests", Position::TOP_CENTER);
    Say(parent, "Open Hint", mechanic, "MetaTutorial.OpenHint", Position::TOP_CENTER, false);
    Add<MetaTutorialStepWaitForRewardOpen>(parent, "First Chest");
    Act(parent, "Open Hint Hide", Kind::HIDE_DIALOGUE);
    SayAndWait(parent, "More Chests", mechanic, "MetaTutorial.MoreChests", Position::TOP_CENTER);
    Undim(parent, "Chests Done");
}

// A part for the first car, installed on the vehicle screen.
void BuildVehicle(Engine::Transform* parent) {
    const auto mechanic = MetaTutorialScript::Mechanic();
    MetaCar* car = Find<MetaCar>(MetaTutorialScript::FirstCar);
    MetaPartItem* part = Find<MetaPartItem>(MetaTutorialScript::FirstPart);
    Add<MetaTutorialStepClearInstalledItems>(parent, "Take Parts Off")->m_car = car;
    auto* count = Add<MetaTutorialStepSetCount>(parent, "No Spare Part");
    count->m_object = part;
    count->m_count = 0;
    WaitForScreen(parent, "Hub", Role::Hub);
    Act(parent, "Windows", Kind::WAIT_FOR_ALL_WINDOWS_TO_CLOSE);
    Dim(parent, "Part");
    SayAndWait(parent, "Part", mechanic, "MetaTutorial.Part");
    auto* grant = Add<MetaTutorialStepRewardAction>(parent, "Grant Part");
    grant->m_reward = part;
    grant->m_count = 1;
    Say(parent, "Vehicle Hint", mechanic, "MetaTutorial.VehicleHint", Position::BOTTOM_RIGHT, false);
    Tap(parent, "Vehicle Button", MetaTutorialScript::HubVehicleButton);
    Act(parent, "Vehicle Hint Hide", Kind::HIDE_DIALOGUE);
    WaitForScreen(parent, "Vehicle", Role::Vehicle);
    Say(parent, "Slot Hint", mechanic, "MetaTutorial.SlotHint", Position::TOP_RIGHT, false);
    auto* slot = Add<MetaTutorialStepWaitForButton>(parent, "Part Slot");
    slot->m_containerNamedObject = MetaTutorialScript::VehiclePartsContainer;
    slot->m_metaObjectInContext = part;
    slot->m_releaseOverlayOnComplete = true;
    Act(parent, "Slot Hint Hide", Kind::HIDE_DIALOGUE)->m_instant = true;
    Undim(parent, "Install");
    auto* installed = Add<MetaTutorialStepWaitForItemInstall>(parent, "Installed");
    installed->m_car = car;
    installed->m_item = part;
    Act(parent, "Install Windows", Kind::WAIT_FOR_ALL_WINDOWS_TO_CLOSE);
    Dim(parent, "Done");
    SayAndWait(parent, "Done", mechanic, "MetaTutorial.Done");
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

MetaTutorial* MetaTutorialScript::Build(Engine::Transform* parent) {
    RegisterStepsTemplates();
    MetaTutorial* runner = MetaTutorialCanvas::Build(parent);
    if (VL::MetaSystem::Meta::Initialized())
        for (MetaTutorialSequence* sequence : VL::MetaSystem::Meta::Instance()->FindObjects<MetaTutorialSequence>())
            runner->m_sequences.emplace_back(sequence);
    return runner;
}
