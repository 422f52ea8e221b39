/*
 * Spawns the step's cars by one of two paths. Allies are created, ranked and set on their anchors
 * within the activating call, while enemies run through a coroutine that spans many frames. Both
 * build each car with its movement and attack switched off and share the same lane placement. The
 * enemy path then moves the wave out of sight, announces it, lets it drive in and opens the fight
 * for the whole match. One flag, raised before the coroutine starts and cleared when it ends,
 * decides when the step may finish.
 */
#include "game/tutorial/TutorialStepSpawnCars.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/tween/Tween.h"
#include "engine/tween/UiTweens.h"
#include "framework/utils/Extensions.h"
#include "framework/utils/Rand.h"
#include "game/battle/CameraManager.h"
#include "game/battle/Car.h"
#include "game/battle/CarContainer.h"
#include "game/battle/CarMovement.h"
#include "game/battle/EventDispatcher.h"
#include "game/battle/GameSettingsManager.h"
#include "game/battle/GameplayConsts.h"
#include "game/battle/LaneManager.h"
#include "game/battle/MatchManager.h"
#include "game/combat/CarWeapons.h"
#include "game/tutorial/TutorialBattle.h"
#include "game/tutorial/TutorialErrors.h"

using TutorialBattle::MovementOf;

namespace {

// Gives the cars the lane positions, in order, and their priorities.
void TakePositions(std::vector<Car*>& cars, bool leftSide) {
    LaneManager* lanes = TutorialBattle::Lanes();
    if (!lanes) throw TutorialSetupError("No LaneManager");
    // The result is read by index, so it must hold one position for each car, in the order of the
    // list.
    const std::vector<int> positions = lanes->SortCars(cars, leftSide);
    for (std::size_t i = 0; i < cars.size(); ++i)
        if (CarMovement* movement = MovementOf(cars[i])) movement->SetLanePosition(positions[i]);
    // Runs after the loop, so that the cars already hold their new positions when the priorities
    // are set.
    LaneManager::SetLanePrioritiesBasedOnPosition(cars);
}

}  // namespace

void TutorialStepSpawnCars::Start() {
    // A blank name or a missing object leaves both handles empty, and the wave then skips its
    // fading notice.
    if (VL::Utils::Extensions::IsEmptyOrWhitespace(m_waveNotifierObjectName)) return;
    Engine::GameObject* notifier = TutorialBattle::Named(m_waveNotifierObjectName);
    if (!notifier) return;
    m_waveNotifierPanelGroup = notifier->GetComponent<Engine::CanvasGroup>();
    m_waveNoitifierText = notifier->GetComponentInChildren<Engine::RichTextLabel>(true);
}

// Gives back a car or throws, so callers need no null test. The car stays still until a later step
// of the enemy routine, or other code, switches it on.
Car* TutorialStepSpawnCars::SpawnOne(const CarToSpawn& entry, bool ally) {
    if (!entry.template_) throw TutorialSetupError(NoTemplateError);
    MatchManager* director = TutorialBattle::Director();
    if (!director) throw TutorialSetupError("No MatchManager");
    Car* car = director->SpawnCar(entry, ally);
    if (!car) throw TutorialSetupError(NoTemplateError);
    car->SetCanAttack(false);
    car->SetCanMove(false);
    return car;
}

void TutorialStepSpawnCars::OnActivate() {
    if (m_areAllies) {
        SpawnAllies();
        return;
    }
    // Set before the routine starts: CanFinish cannot see an idle step in between, and a routine
    // that ends at once still leaves the flag cleared.
    m_spawning = true;
    m_spawnRoutine = StartRoutine(GuardedEnemies());
}

bool TutorialStepSpawnCars::CanFinish() { return !m_spawning; }

// Runs without a guard of its own, so a setup error passes out of OnActivate to its caller.
void TutorialStepSpawnCars::SpawnAllies() {
    std::vector<Car*> cars;
    for (const CarToSpawn& entry : m_cars) cars.push_back(SpawnOne(entry, true));
    TakePositions(cars, false);
    for (Car* car : cars) {
        car->SetCanAttack(false);
        car->SetCanMove(false);
        // Needs the lane position from TakePositions, as that is what selects the anchor.
        if (CarMovement* movement = MovementOf(car)) movement->SetPositionToAnchor();
    }
    if (EventDispatcher::Initialized()) EventDispatcher::Instance()->EmitOnAllyCarsSpawned();
}

Engine::Routine TutorialStepSpawnCars::GuardedEnemies() {
    try {
        co_await SpawnEnemiesRoutine();
    } catch (const std::exception& error) {
        Fail(error);
    }
    // Reached after success and after a reported error alike, so a failed wave does not hold the
    // step.
    m_spawning = false;
}

Engine::Routine TutorialStepSpawnCars::SpawnEnemiesRoutine() {
    MatchManager* director = TutorialBattle::Director();
    LaneManager* lanes = TutorialBattle::Lanes();
    if (!director || !lanes) throw TutorialSetupError("No MatchManager");

    // The allies make room: the group moves back and takes its places again.
    std::vector<Car*> allies = director->AllyCarsAlive();
    // All places are given up before any is taken again, so that the regrouping does not meet the
    // team's own old claims.
    for (Car* car : allies) lanes->FreeLanePosition(car);
    // The returned list replaces the old one; the sorted positions below match its order.
    allies = lanes->MoveTeamBack(allies, false);
    const std::vector<int> allyPositions = lanes->SortCars(allies, false);
    for (std::size_t i = 0; i < allies.size(); ++i) {
        if (CarMovement* movement = MovementOf(allies[i])) {
            movement->FreeLanePosition();
            movement->SetLanePosition(allyPositions[i]);
        }
    }
    LaneManager::SetLanePrioritiesBasedOnPosition(allies);

    std::vector<Car*> enemies;
    for (const CarToSpawn& entry : m_cars) enemies.push_back(SpawnOne(entry, false));
    TakePositions(enemies, true);

    const GameSettingsData* settings = GameSettingsManager::Initialized() ? GameSettingsManager::Instance()->Data() : nullptr;
    // The drive-in distance, always positive or zero: a lane length of 4 and an offset of -2 give
    // 8. Without settings it is 0 and the cars stay on their anchors here.
    const float moveIn = std::fabs(lanes->LaneLength() * static_cast<float>(settings ? settings->moveLaneOffset : 0));
    for (Car* car : enemies) {
        CarMovement* movement = MovementOf(car);
        if (!movement) continue;
        movement->SetPositionToAnchor();
        Engine::Transform* node = car->Container()->GetTransform();
        // Positions below 6 shift towards negative z, the others towards positive z: with a
        // distance of 8, position 5 moves by -8 and position 6 by +8.
        const float shift = movement->LanePosition() < 6 ? -moveIn : moveIn;
        node->SetPosition(node->Position() + Engine::Vector3(0.0f, 0.0f, shift));
    }

    // From here on the routine may be suspended, and a car can vanish meanwhile, so the wave is
    // kept as handles and each one is tested before use.
    std::vector<Engine::Handle<Car>> wave = TutorialBattle::Handles(enemies);
    if (!enemies.empty()) {
        co_await CameraManager::WaitUntilInitialized();
        CameraManager* camera = CameraManager::Instance();
        const bool back = director->CurrentWaveApproach() == ApproachDirection::Back;
        const Engine::Vector3 corner = back ? camera->GetLeftMinVisiblePoint() : camera->GetRightMaxVisiblePoint();
        bool any = false;
        float edge = 0.0f;
        for (const auto& handle : wave) {
            Car* car = handle.Get();
            Engine::BoxCollider* collider = car && car->Container() ? car->Container()->Collider() : nullptr;
            if (!collider) continue;
            const Engine::Bounds bounds = collider->GetBounds();
            const float z = back ? bounds.Max().z : bounds.Min().z;
            // Keeps the edge of the wave nearest to the view: the greatest z when it comes from
            // the back, otherwise the smallest.
            edge = !any ? z : (back ? std::max(edge, z) : std::min(edge, z));
            any = true;
        }
        // How far that edge still reaches past the corner. From the back, an edge at 12 and a
        // corner at 9 give 3, and the whole wave moves by -3, keeping its formation. Zero or less
        // means no move.
        const float distance = any ? (back ? edge - corner.z : corner.z - edge) : 0.0f;
        if (distance > 0.0f)
            for (const auto& handle : wave)
                if (Car* car = handle.Get())
                    car->SetPositionWorld(car->PositionWorld() + Engine::Vector3(0.0f, 0.0f, back ? -distance : distance));
    }

    // Started but not awaited: the message and the notice, 0.5 + 1.5 + 0.5 = 2.5 s long, play
    // while the wave drives in.
    StartRoutine(MatchManager::ShowNextWaveMessage(m_waveMessage.Text(), false));
    if (Engine::CanvasGroup* group = m_waveNotifierPanelGroup.Get()) {
        if (Engine::RichTextLabel* label = m_waveNoitifierText.Get()) label->SetText(m_waveMessage.Text());
        group->SetAlpha(0.0f);
        Engine::Sequence notice = Engine::Tween::Sequence();
        notice.SetId(GameplayConsts::GAMEPLAY_PAUSABLE_TWEEN);
        notice.Append(Engine::UiTweens::Fade(group, 1.0f, 0.5f));
        notice.AppendInterval(1.5f);
        notice.Append(Engine::UiTweens::Fade(group, 0.0f, 0.5f));
    }
    if (EventDispatcher::Initialized()) EventDispatcher::Instance()->EmitOnWaveSpawned();

    if (!m_allowFight) {
        co_await Engine::NextFrame();
        co_return;
    }
    // Only the new wave may move now; attacks stay off until the arrival loop below is through.
    std::vector<Car*> living;
    for (const auto& handle : wave)
        if (Car* car = handle.Get()) {
            car->SetCanMove(true);
            living.push_back(car);
        }
    if (CameraManager::Initialized())
        CameraManager::Instance()->FollowAllCarsSoftTween(TutorialBattle::GreatestDistanceToAnchor(living));
    // A car killed or removed on its way in no longer holds the wave.
    for (const auto& handle : wave) {
        // Cars are waited for one after another, so the loop lasts as long as the slowest; one
        // that has arrived is not tested again.
        for (;;) {
            Car* car = handle.Get();
            CarMovement* movement = MovementOf(car);
            if (!car || car->IsDead() || !movement || movement->IsWithinAnchor()) break;
            co_await Engine::NextFrame();
        }
    }
    if (CameraManager::Initialized()) CameraManager::Instance()->FollowAllCars();
    // Looked up again because frames have passed. The release covers every car of the match,
    // allies included.
    if (MatchManager* live = TutorialBattle::Director()) {
        for (Car* car : live->AllCars()) {
            car->SetCanMove(true);
            car->SetCanAttack(true);
            // Drawn separately for each car, which spreads the first attacks over 0.25 to 1 s.
            const float cooldown = VL::Utils::Rand::UniformRange(0.25f, 1.0f);
            if (auto* weapons = dynamic_cast<CarWeapons*>(car->Weapons())) {
                weapons->ResetTargetingAndSequence();
                weapons->SetAttackCooldown(cooldown);
            }
        }
        live->SetHasMatchStarted(true);
        live->SetCanUseSkills(true);
    }
    co_await Engine::NextFrame();
}
