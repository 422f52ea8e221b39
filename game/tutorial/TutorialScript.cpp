/*
 * Lays out the whole tutorial as a tree: one runner object with a child object for each step,
 * created in the order of the script. Build makes the two speakers first, then calls small helpers
 * that add a step of the wanted type and fill in its public fields. Cars are looked up by asset
 * name through the meta hub during the build, while targets inside the battle are passed on as
 * patterns and resolved only when their step runs.
 */
#include "game/tutorial/TutorialScript.h"

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "framework/meta_system/Meta.h"
#include "game/battle/CarContainer.h"
#include "game/battle/CarToSpawn.h"
#include "game/models/CarModels.h"
#include "game/models/CarPortraits.h"
#include "game/progression/MetaCar.h"
#include "game/progression/MetaCarBattleData.h"
#include "game/tutorial/Dialogue.h"
#include "game/tutorial/GameplayTutorial.h"
#include "game/tutorial/TutorialLook.h"
#include "game/tutorial/TutorialStepAction.h"
#include "game/tutorial/TutorialStepCamera.h"
#include "game/tutorial/TutorialStepDialogue.h"
#include "game/tutorial/TutorialStepHighlightSkill.h"
#include "game/tutorial/TutorialStepOverwriteProperty.h"
#include "game/tutorial/TutorialStepSpawnCars.h"
#include "game/tutorial/TutorialStepStory.h"
#include "game/tutorial/TutorialStepWait.h"

namespace {

using LocaleString = VL::LocaleSystem::LocaleString;

// Gives null in two cases: the hub isn't initialised, or the object found under the name isn't a
// MetaCar. Callers must be ready for both.
MetaCar* FindCar(const char* name) {
    if (!VL::MetaSystem::Meta::Initialized()) return nullptr;
    return dynamic_cast<MetaCar*>(VL::MetaSystem::Meta::Instance()->FindObject(name));
}

// When no battle data comes back, the entry still carries its level and energy, but metaCar is
// null and template_ keeps its default. The script is built all the same, and the spawn step has
// to deal with the gap.
CarToSpawn Entry(const char* name, int level, float startEnergy = 0.0f) {
    CarToSpawn entry;
    const IMetaCarData* data = MetaCarBattleData::For(FindCar(name));
    entry.metaCar = data;
    if (data) entry.template_ = data->Template();
    entry.carLevel = level;
    entry.startEnergy = startEnergy;
    return entry;
}

// The speaker is handed out as const because several lines hold the same one. Both speakers'
// pictures use the same paint and differ by car model.
std::shared_ptr<const DialogueNPC> Speaker(const char* nameKey, Engine::Color nameColour, CarModel picture) {
    auto npc = std::make_shared<DialogueNPC>();
    npc->speakerName = LocaleString(nameKey);
    npc->speakerNameColor = nameColour;
    npc->speakerTextColor = TutorialLook::SpeakerText;
    npc->speakerSprite = CarPortraits::Ensure(picture, TutorialLook::SpeakerPaint);
    npc->scaleMultiplier = 1.1f;
    return npc;
}

// CarToMark is null when the car isn't found; the line keeps its speaker and text regardless.
DialogueEntry Line(std::shared_ptr<const DialogueNPC> npc, const char* carToMark, DialogueEntry::Orientation side,
                   const char* textKey) {
    DialogueEntry entry;
    entry.NPC = std::move(npc);
    entry.CarToMark = FindCar(carToMark);
    entry.orientation = side;
    entry.Text = LocaleString(textKey);
    return entry;
}

// Each step on an object of its own under the runner, in script order.
template <class Step>
Step* Add(GameplayTutorial* runner, const std::string& name, bool sendEvent = true) {
    // The object is created below the runner before the step is added, because TutorialStep::Awake
    // searches upwards for the GameplayTutorial that it reports to.
    Engine::GameObject* object = Engine::GameObject::Create(name, runner->GetTransform());
    Step* step = object->AddComponent<Step>();
    // The field itself defaults to false, so it is this helper's default of true that makes a step
    // of the script send its completion event. Purely technical steps pass false.
    step->m_sendOnCompleteEvent = sendEvent;
    return step;
}

void Talk(GameplayTutorial* runner, const std::string& name, std::vector<DialogueEntry> lines) {
    Dialogue dialogue;
    dialogue.m_Entries = std::move(lines);
    Add<TutorialStepDialogue>(runner, name)->m_dialogueSequence = std::move(dialogue);
}

// The target may stay empty for kinds that act on a whole side or on the match. The automatic
// caster kinds and CAST_SKILL need one: a blank target makes their step fail on activation.
void Act(GameplayTutorial* runner, const std::string& name, TutorialStepAction::TutorialStepActionType kind,
         const std::string& target = {}) {
    auto* step = Add<TutorialStepAction>(runner, name);
    step->m_action = kind;
    step->m_targetCar = target;
}

// The seconds are given with TIME only; the ENEMIES_DEAD waits below leave them at 0.
void WaitFor(GameplayTutorial* runner, const std::string& name, TutorialStepWait::TutorialStopWaitType mode, float seconds = 0.0f) {
    auto* step = Add<TutorialStepWait>(runner, name);
    step->m_mode = mode;
    step->m_duration = seconds;
}

}  // namespace

// Uses the model of the Defender car, which is also the car the commander's lines mark, so picture
// and marked car agree.
std::shared_ptr<const DialogueNPC> TutorialScript::MakeCommander() {
    return Speaker("Tutorial.Commander", TutorialLook::CommanderName, CarModel::Tanking);
}

// Pairs with the Attacker car in the same way. This name colour is for the dark dialogue panel;
// the skill bubble takes another shade.
std::shared_ptr<const DialogueNPC> TutorialScript::MakeMechanic() {
    return Speaker("Tutorial.Mechanic", TutorialLook::MechanicName, CarModel::Ironstride);
}

// The order of the blocks is the order of play, so moving a block changes the script. Several
// steps depend on earlier ones: a pattern such as "Ally_*Ironstride" finds a car only once the
// allies have been spawned.
GameplayTutorial* TutorialScript::Build() {
    using Action = TutorialStepAction::TutorialStepActionType;
    using Wait = TutorialStepWait::TutorialStopWaitType;
    using Side = DialogueEntry::Orientation;
    // Each speaker is made once and shared by all of its lines, which keep it alive through their
    // shared pointers after Build returns.
    const auto commander = MakeCommander();
    const auto mechanic = MakeMechanic();
    Engine::GameObject* object = Engine::GameObject::Create(RunnerName);
    // Stands before the first AddComponent and lasts until the function returns, so that the
    // runner and its steps have their fields filled in before they are activated.
    Engine::DeferActivation defer;
    auto* runner = object->AddComponent<GameplayTutorial>();

    auto* camera = Add<TutorialStepCamera>(runner, "FollowAllies", false);
    camera->m_mode = TutorialStepCamera::TutorialStepCameraMode::FOLLOW_ALLIES;
    // Makes the camera step finish its follow movement in a single update instead of gliding
    // there.
    camera->m_setInstant = true;

    auto* allies = Add<TutorialStepSpawnCars>(runner, "SpawnAllies");
    allies->m_areAllies = true;
    // The allies start at level 4, while the cars of both waves below are level 1.
    allies->m_cars = {Entry(Defender, 4), Entry(Attacker, 4), Entry(Support, 4)};

    auto* story = Add<TutorialStepStory>(runner, "StoryBorder");
    story->m_text = LocaleString("Tutorial.Story");
    story->m_waitAll = 2.5f;

    Talk(runner, "DialogueBriefing",
         {Line(commander, Defender, Side::Left, "Tutorial.Briefing1"),
          Line(commander, Defender, Side::Left, "Tutorial.Briefing2"),
          Line(mechanic, Attacker, Side::Right, "Tutorial.Briefing3")});

    // The attacker's special is charged by its first hit and waits for the player; both are set
    // before the wave comes, so no hit and no cast slips in before them.
    auto* energy = Add<TutorialStepOverwriteProperty>(runner, "FastEnergy", false);
    energy->m_mode = TutorialStepOverwriteProperty::TutorialStepOverwritePropertyMode::ENERGY_GAIN_HIT;
    // The same pattern appears in NoAutoCast and AutoCastAgain. Change all three together, or the
    // charged car and the car whose caster is switched will differ.
    energy->m_target = "Ally_*Ironstride";
    energy->m_value = 100.0f;
    // Must be undone by AutoCastAgain below; otherwise the attacker would go without automatic
    // casts for the rest of the fight.
    Act(runner, "NoAutoCast", Action::DISABLE_AUTOCAST_SKILLS, "Ally_*Ironstride");

    // The first wave closes in: a front car and a middle one take the rows next to the allies,
    // so both sides are in reach of each other from the first second, and the attacker's first
    // hit comes at once.
    auto* wave1 = Add<TutorialStepSpawnCars>(runner, "SpawnWave1");
    wave1->m_cars = {Entry("Car_Knightress", 1), Entry("Car_Reradaduvuv", 1)};
    wave1->m_waveMessage = LocaleString("Tutorial.Wave1");

    auto* highlight = Add<TutorialStepHighlightSkill>(runner, "HighlightSpecial");
    highlight->m_portraitName = "Ironstride";
    highlight->m_speakerName = LocaleString("Tutorial.Mechanic");
    highlight->m_speakerText = LocaleString("Tutorial.TapSpecial");
    highlight->m_speakerNameColor = TutorialLook::MechanicNameOnBubble;
    // Unpauses right after the tap and before the script waits for the wave to die, which can't
    // happen in a stopped battle.
    auto* resume = Add<TutorialStepPause>(runner, "Resume", false);
    resume->m_action = TutorialStepPause::TutorialStepPauseMode::UNPAUSE;
    // Comes only after the highlight step: with the caster back on any earlier, it could use up
    // the special before the player taps.
    Act(runner, "AutoCastAgain", Action::ENABLE_AUTOCAST_SKILLS, "Ally_*Ironstride");

    WaitFor(runner, "Wave1Cleared", Wait::ENEMIES_DEAD);
    WaitFor(runner, "Breather", Wait::TIME, 1.0f);
    Talk(runner, "DialogueSecondWave", {Line(mechanic, Attacker, Side::Right, "Tutorial.SecondWave")});

    auto* wave2 = Add<TutorialStepSpawnCars>(runner, "SpawnWave2");
    wave2->m_cars = {Entry("Car_Necrotos", 1), Entry("Car_Ballista", 1), Entry("Car_Verove", 1)};
    wave2->m_waveMessage = LocaleString("Tutorial.Wave2");
    WaitFor(runner, "Wave2Cleared", Wait::ENEMIES_DEAD);
    WaitFor(runner, "Settle", Wait::TIME, 1.0f);

    Talk(runner, "DialogueVictory",
         {Line(commander, Defender, Side::Left, "Tutorial.Victory1"),
          Line(mechanic, Attacker, Side::Right, "Tutorial.Victory2")});
    // Keep this last. The action starts a 3 second fade that ends in the switch to the meta scene,
    // so a step added after it would play under the fade and be cut off.
    Act(runner, "FinishTutorial", Action::FINISH_TUTORIAL);
    return runner;
}
