/*
 * Carries out one battle command, picked by m_action, at the moment the step activates. OnActivate
 * branches on the kind and reaches the cars through the match director, the lane manager or the
 * components under a target car's container. Kinds that work on a side or on all cars do nothing
 * without a director, whereas a missing target, lane manager or canvas throws and the base step
 * records the failure. The bar fade is the one tween whose handle is kept, and the step's finish
 * waits for it.
 */
#include "game/tutorial/TutorialStepAction.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"
#include "engine/tween/UiTweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RichTextLabel.h"
#include "framework/meta_system/Meta.h"
#include "framework/utils/Extensions.h"
#include "game/battle/Car.h"
#include "game/battle/CarContainer.h"
#include "game/battle/CarMovement.h"
#include "game/battle/EventDispatcher.h"
#include "game/battle/LaneManager.h"
#include "game/battle/MatchManager.h"
#include "game/combat/CarAbility.h"
#include "game/combat/CarAbilityAutoCaster.h"
#include "game/combat/CarWeapons.h"
#include "game/progression/MetaFight.h"
#include "game/shell/SceneLoader.h"
#include "game/tutorial/TutorialBattle.h"
#include "game/tutorial/TutorialErrors.h"
#include "game/tutorial/TutorialFadeCanvas.h"

using TutorialBattle::MovementOf;

namespace {

// Without a director the list is empty, so the loops over it simply do nothing.
std::vector<Car*> AllCars() {
    MatchManager* director = TutorialBattle::Director();
    return director ? director->AllCars() : std::vector<Car*>{};
}

// Every living car of one side releases its place and takes the side's positions in order.
std::vector<Car*> Resort(std::vector<Car*> cars, bool leftSide) {
    LaneManager* lanes = TutorialBattle::Lanes();
    if (!lanes) throw TutorialSetupError("No LaneManager");
    // All places are given up before any is handed out, so that no car's old place stands in the
    // way of another's new one.
    for (Car* car : cars)
        if (CarMovement* movement = MovementOf(car)) movement->FreeLanePosition();
    // The loop below pairs positions[i] with cars[i], so there must be a position for every car,
    // in the same order.
    const std::vector<int> positions = lanes->SortCars(cars, leftSide);
    for (std::size_t i = 0; i < cars.size(); ++i)
        if (CarMovement* movement = MovementOf(cars[i])) movement->SetLanePosition(positions[i]);
    // Has to follow the loop above, since the priorities are derived from the positions just set.
    LaneManager::SetLanePrioritiesBasedOnPosition(cars);
    return cars;
}

}  // namespace

// Blank and unmatched targets get different errors. Either one leaves OnActivate as an exception,
// so the step fails and the action isn't done.
Car* TutorialStepAction::Target() const {
    if (VL::Utils::Extensions::IsEmptyOrWhitespace(m_targetCar)) throw TutorialArgumentError(NoTargetError);
    Car* car = TutorialBattle::FindCar(m_targetCar);
    if (!car) throw TutorialSetupError(TargetNotFoundError);
    return car;
}

void TutorialStepAction::OnActivate() {
    MatchManager* director = TutorialBattle::Director();
    switch (m_action) {
        case TutorialStepActionType::DISABLE_ATTACKING:
            for (Car* car : AllCars()) car->SetCanAttack(false);
            break;
        case TutorialStepActionType::ENABLE_ATTACKING:
            for (Car* car : AllCars()) {
                car->SetCanAttack(true);
                // A car whose weapons are of another type, or missing, only gets its attack flag
                // back.
                if (auto* weapons = dynamic_cast<CarWeapons*>(car->Weapons())) {
                    weapons->ResetTargetingAndSequence();
                    // Every car restarts with the same 0.25 cooldown, whatever was left of its old
                    // one, so both sides resume on equal terms.
                    weapons->SetAttackCooldown(AttackCooldown);
                }
            }
            break;
        case TutorialStepActionType::DISABLE_MOVING:
            for (Car* car : AllCars()) car->SetCanMove(false);
            break;
        case TutorialStepActionType::ENABLE_MOVING:
            for (Car* car : AllCars()) car->SetCanMove(true);
            break;
        case TutorialStepActionType::DISABLE_SKILLS:
        case TutorialStepActionType::ENABLE_SKILLS:
            // One branch serves both kinds: the comparison yields true for ENABLE_SKILLS and false
            // for DISABLE_SKILLS.
            if (director) director->SetCanUseSkills(m_action == TutorialStepActionType::ENABLE_SKILLS);
            break;
        case TutorialStepActionType::DISABLE_AUTOCAST_SKILLS:
        case TutorialStepActionType::ENABLE_AUTOCAST_SKILLS: {
            Car* car = Target();
            CarContainer* container = car->Container();
            // The caster is searched for below the car's container. When there is none the step
            // ends without effect, unlike CAST_SKILL, which treats a missing ability as an error.
            auto* caster = container ? container->GetGameObject()->GetComponentInChildren<CarAbilityAutoCaster>(true) : nullptr;
            if (caster) caster->SetEnabled(m_action == TutorialStepActionType::ENABLE_AUTOCAST_SKILLS);
            break;
        }
        case TutorialStepActionType::KILL_ALLIES:
            if (director)
                for (Car* car : director->AllyCarsAlive()) car->Die();
            break;
        case TutorialStepActionType::KILL_ENEMIES:
            if (director)
                for (Car* car : director->EnemyCarsAlive()) car->Die();
            break;
        case TutorialStepActionType::RESORT_ALLIES:
            // Stops at handing out the places; the instant kind below also puts the cars at their
            // anchors.
            if (director) Resort(director->AllyCarsAlive(), false);
            break;
        case TutorialStepActionType::RESORT_ENEMIES_INSTANT: {
            if (!director) break;
            const std::vector<Car*> enemies = director->EnemyCarsAlive();
            // Measured before the re-sort, because the old distances are lost once the cars stand
            // on their anchors. If the farthest enemy is 12 from its anchor, each car is put on
            // its new anchor and then shifted by -12 in z, so the side keeps its formation and
            // stands back as a whole.
            const float distance = TutorialBattle::GreatestDistanceToAnchor(enemies);
            for (Car* car : Resort(enemies, true)) {
                CarMovement* movement = MovementOf(car);
                if (!movement) continue;
                movement->SetPositionToAnchor();
                car->SetPositionWorld(car->PositionWorld() + Engine::Vector3(0.0f, 0.0f, -distance));
            }
            break;
        }
        case TutorialStepActionType::CAST_SKILL: {
            Car* car = Target();
            CarContainer* container = car->Container();
            auto* ability = container ? container->GetGameObject()->GetComponentInChildren<CarAbility>(false) : nullptr;
            if (!ability) throw TutorialSetupError(NoSkillsError);
            ability->Cast(true);
            break;
        }
        case TutorialStepActionType::TOGGLE_HUD_VISIBILITY: ToggleHud(); break;
        case TutorialStepActionType::FINISH_TUTORIAL: FinishTutorial(); break;
    }
}

void TutorialStepAction::ToggleHud() {
    Engine::GameObject* container = TutorialBattle::Named(HudContainerName);
    if (!container) throw TutorialSetupError(std::string("Could not find NamedObject ") + HudContainerName);
    Engine::CanvasGroup* group = container->GetComponent<Engine::CanvasGroup>();
    if (!group) throw TutorialSetupError("SceneObject " + container->Name() + " does not contain a PanelGroup component.");
    // Brings a fade still running on the group to its end first, so that the alpha read next is a
    // settled one. Caught halfway, at 0.4 say, a group fading in would be taken as shown.
    Engine::Tween::CompleteTarget(Engine::Handle<Engine::CanvasGroup>(group), true);
    // An alpha of 0 counts as hidden and fades from 0 to 1. Any clearly higher value, even 0.4,
    // counts as shown, so the group is set to 1 and fades to 0.
    const bool show = std::fabs(group->Alpha()) < 1e-5f;
    const float start = show ? 0.0f : 1.0f;
    const float end = show ? 1.0f : 0.0f;
    group->SetAlpha(start);
    // The callback runs half a second later, when the group or the step may be gone. It therefore
    // holds handles and checks each of them separately.
    const Engine::Handle<Engine::CanvasGroup> target(group);
    const Engine::Handle<TutorialStepAction> self(this);
    m_fadeTween = Engine::UiTweens::Fade(group, end, HudFadeTime);
    m_fadeTween.SetUpdate(true).OnComplete([target, self, show, end] {
        if (Engine::CanvasGroup* live = target.Get()) {
            live->SetAlpha(end);
            // Input follows visibility, so hidden bars neither react to taps nor block them.
            live->SetInteractable(show);
            live->SetBlocksRaycasts(show);
        }
        // Letting go of the tween is what makes CanFinish true and lets the step end.
        if (TutorialStepAction* step = self.Get()) step->m_fadeTween = Engine::TweenHandle();
    });
}

void TutorialStepAction::FinishTutorial() {
    // Flag and save come before the canvas lookup, which can throw: a scene without the canvas
    // loses the fade but not the progress. The flag must be set before the save is requested, so
    // that the save includes it.
    if (EventDispatcher::Initialized()) EventDispatcher::Instance()->EmitOnMatchEnded();
    if (MetaFight::Initialized()) MetaFight::Instance()->SetGameplayTutorialCompleted(true);
    if (VL::MetaSystem::Meta::Initialized()) VL::MetaSystem::Meta::Instance()->RequestSave();
    TutorialFadeCanvas fade = TutorialFadeCanvas::Find(m_fadeCanvasName);
    fade.canvas->SetEnabled(true);
    fade.group->SetAlpha(0.0f);
    // The canvas blocks input while still fully transparent, so no tap reaches the battle during
    // the fade.
    fade.group->SetBlocksRaycasts(true);
    fade.group->SetInteractable(true);
    fade.label->SetText("");
    // The handle isn't stored in m_fadeTween, so the step finishes without waiting the 3 seconds.
    // The callback captures nothing and thus doesn't depend on the step still existing; it looks
    // up the loader only when the fade is over.
    Engine::UiTweens::Fade(fade.group, 1.0f, FinishFadeTime).SetUpdate(true).OnComplete([] {
        if (!SceneLoader::Initialized()) return;
        SceneLoader* loader = SceneLoader::Instance();
        loader->SwitchTo(loader->metaScene, SceneLoader::Priority::Tutorial);
    });
}
