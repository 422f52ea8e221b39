/*
 * Fills the line-up and waves from the arena context, runs each wave from spawn to release as a
 * coroutine, and ends the match by passing on its result. ApplyArenaContext sets the two lists
 * that OnAfterInitialize needs before it starts the first wave. WaveRoutine then spawns cars, has
 * PlaceEnemies put the enemies outside the view, waits for the cars to reach their anchors and
 * only then lets them attack. The routines share the director's car lists and flags, which can
 * change at each co_await, so lists are read again or held through handles after a wait.
 * DriveOffRoutine finishes with HandOffResult, which takes effect once.
 */
#include <algorithm>
#include <cmath>
#include <optional>
#include <regex>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Canvas.h"
#include "framework/utils/Rand.h"
#include "game/battle/ArenaContext.h"
#include "game/battle/CameraManager.h"
#include "game/battle/Car.h"
#include "game/battle/CarContainer.h"
#include "game/battle/CarMovement.h"
#include "game/battle/GameSettingsManager.h"
#include "game/battle/LaneManager.h"
#include "game/battle/MatchManager.h"
#include "game/battle/WaveWeapons.h"
#include "game/battle_ui/CarHUDPortrait.h"
#include "game/combat/CarWeapons.h"
#include "game/progression/MetaFight.h"
#include "game/shell/NamedObject.h"
#include "game/shell/SceneLoader.h"

// The line-up and waves from the arena context, the wave routine and the end of the match.

namespace {

// Gives null for a null car as well, so callers can pass a handle's result straight in. They skip
// a car without a CarMovement in lane placement and do not wait for it.
CarMovement* MovementOf(const Car* car) { return car ? Engine::CachedCast<CarMovement>(car->Movement()) : nullptr; }

// Returns the first component, in component order, that implements the interface. WaveRoutine asks
// for it only when the car's Weapons() is not a CarWeapons.
IWaveWeapons* WaveWeaponsOf(const Car* car) {
    Engine::GameObject* object = car ? car->GetGameObject() : nullptr;
    if (!object) return nullptr;
    for (std::size_t i = 0; i < object->ComponentCount(); ++i)
        if (auto* weapons = dynamic_cast<IWaveWeapons*>(object->ComponentAt(i))) return weapons;
    return nullptr;
}

// Without a settings manager or its data, the default of a freshly built GameSettingsData is used,
// so callers always get an offset.
int MoveLaneOffset() {
    GameSettingsData* data = GameSettingsManager::Initialized() ? GameSettingsManager::Instance()->Data() : nullptr;
    return data ? data->moveLaneOffset : GameSettingsData().moveLaneOffset;
}

}  // namespace

// Marks a stretch of spawning by scope. Batches may nest: each puts back the flag value it found,
// and only the outermost one, which found false, rebuilds the list of all cars. The flag is
// restored before the rebuild, and leaving the scope early still runs both steps.
class MatchManager::SpawnBatch {
public:
    explicit SpawnBatch(MatchManager& director) : m_director(director), m_outer(director.m_spawningBatch) {
        director.m_spawningBatch = true;
    }
    ~SpawnBatch() {
        m_director.m_spawningBatch = m_outer;
        if (!m_outer) m_director.RebuildAllCars();
    }
    SpawnBatch(const SpawnBatch&) = delete;
    SpawnBatch& operator=(const SpawnBatch&) = delete;

private:
    MatchManager& m_director;
    bool m_outer;
};

// Without a scene loader or an arena context the lists stay as they are. A missing context is
// worth a warning only outside the tutorial.
void MatchManager::ApplyDataFromMeta() {
    if (!SceneLoader::Initialized()) return;
    SceneLoader* loader = SceneLoader::Instance();
    const ArenaContext* context = loader->ContextAs<ArenaContext>();
    if (!context) {
        if (!loader->inTutorial()) Engine::Log::Warning(NoArenaContextWarning, GetGameObject());
        return;
    }
    ApplyArenaContext(*context);
}

// Each part of the context is applied on its own: an empty team leaves the present line-up alone,
// and a missing stage or one without waves leaves the present enemy waves alone.
void MatchManager::ApplyArenaContext(const ArenaContext& arena) {
    const ArenaContext* context = &arena;
    if (const Engine::GameObject* tutorial = context->tutorial.Get()) {
        if (TutorialInScene()) {
            Engine::Log::Warning(TutorialPresentWarning, GetGameObject());
        } else if (Engine::GameObject* instance = Engine::GameObject::Instantiate(tutorial)) {
            instance->SetActive(true);
        }
    }
    if (!context->selectedTeam.empty()) {
        m_allyCarsToSpawn.assign(MaxAllies, std::nullopt);
        for (std::size_t i = 0; i < static_cast<std::size_t>(MaxAllies) && i < context->selectedTeam.size(); ++i) {
            const IMetaCarData* car = context->selectedTeam[i];
            // An empty team entry leaves its slot as nullopt instead of closing the gap, so slot
            // numbers still match the selected team.
            if (!car) continue;
            CarToSpawn record;
            record.template_ = car->Template();
            record.metaCar = car;
            record.carLevel = car->CarLevel();
            record.starLevel = car->StarLevel();
            record.tierLevel = car->Tier();
            m_allyCarsToSpawn[i] = record;
        }
    }
    const IMetaStageData* stage = context->selectedStage;
    const auto stageWaves = stage ? stage->Waves() : std::vector<std::optional<ArenaWaveData>>{};
    if (stageWaves.empty()) return;
    std::vector<std::shared_ptr<CarWave>> waves;
    for (const auto& data : stageWaves) {
        // Empty entries are dropped and later waves move up: three entries with the middle one
        // empty give waves 0 and 1.
        if (!data) continue;
        auto wave = std::make_shared<CarWave>();
        wave->m_approachDirection = data->approach;
        wave->m_waveDamageMultiplier = data->damageMultiplier;
        wave->m_waveHealthMultiplier = data->healthMultiplier;
        wave->m_waveArmorResMultiplier = data->armResMultiplier;
        for (const ArenaEnemyData& enemy : data->enemies) {
            CarToSpawn record;
            record.template_ = enemy.car ? enemy.car->Template() : nullptr;
            record.metaCar = enemy.car;
            record.carLevel = enemy.level;
            record.starLevel = enemy.stars;
            record.tierLevel = enemy.tier;
            record.startEnergy = enemy.startEnergy;
            wave->m_cars.emplace_back(record);
        }
        waves.push_back(std::move(wave));
    }
    m_enemyWaves = std::move(waves);
}

// The first wave starts by itself only when both sides have something to spawn and no tutorial is
// present.
void MatchManager::OnAfterInitialize() {
    SceneSingleton::OnAfterInitialize();
    if (!m_allyCarsToSpawn.empty() && !m_enemyWaves.empty() && !m_isTutorialPresent) StartWave();
}

// Handles replace the raw pointers so that a caller can wait between cars: a car destroyed
// meanwhile reads as null, and changes to the source list do not disturb the loop.
std::vector<Engine::Handle<Car>> MatchManager::Snapshot(const std::vector<Car*>& cars) const {
    return std::vector<Engine::Handle<Car>>(cars.begin(), cars.end());
}

// Runs one wave per call. The index is raised before it is used, so it must stand at -1 for the
// first call to take the branch that spawns the allies; later calls regroup the allies already on
// the field.
Engine::Routine MatchManager::WaveRoutine() {
    m_isBetweenWaves = true;
    while (!SceneLoader::Initialized()) co_await Engine::NextFrame();
    while (SceneLoader::Initialized() && SceneLoader::Instance()->loading()) co_await Engine::NextFrame();
    co_await Engine::NextFrame();

    // Skills stay locked from here until the release at the end of the routine.
    m_canUseSkills = false;
    ++m_currentWaveIndex;
    // Past the last wave this is null; nothing is then spawned, and the win check below decides.
    m_currentWave = m_currentWaveIndex < NumberOfWaves() ? m_enemyWaves[static_cast<std::size_t>(m_currentWaveIndex)] : nullptr;
    // This routine's own wave: what it spawns does not depend on what the director holds later.
    const std::shared_ptr<CarWave> wave = m_currentWave;
    const int waveIndex = m_currentWaveIndex;
    const ApproachDirection approach = wave ? wave->GetApproachDirection() : ApproachDirection::Back;
    const bool front = approach == ApproachDirection::Front;
    LaneManager* lanes = LaneManager::Initialized() ? LaneManager::Instance() : nullptr;

    if (waveIndex == 0) {
        {
            // The inner braces close the batch before the team is lined up, so the list of all
            // cars is rebuilt before the routine waits again.
            const SpawnBatch batch(*this);
            for (const auto& record : m_allyCarsToSpawn) {
                if (!record || !record->template_) continue;
                // Counts only cars that were really created; HandOffResult subtracts the survivors
                // from this number.
                if (SpawnCar(*record, true)) ++m_alliesSpawned;
            }
        }
        if (lanes && !m_allyCars.empty()) {
            // The sort works on a copy, so m_allyCars keeps its order. positions[i] belongs to
            // team[i] after the sort, so the two must be walked together.
            std::vector<Car*> team = m_allyCars;
            const std::vector<int> positions = lanes->SortCars(team, front);
            for (std::size_t i = 0; i < team.size(); ++i) {
                if (CarMovement* movement = MovementOf(team[i])) movement->SetLanePosition(positions[i]);
                team[i]->SetCanAttack(false);
                team[i]->SetCanMove(false);
            }
            // Priorities follow from the lane positions, so all of those are set first. The cars
            // are put on their anchors last, when lanes and priorities are settled.
            LaneManager::SetLanePrioritiesBasedOnPosition(m_allyCars);
            for (Car* car : m_allyCars)
                if (CarMovement* movement = MovementOf(car)) movement->SetPositionToAnchor();
        }
        co_await Engine::NextFrame();
        if (EventDispatcher::Initialized()) EventDispatcher::Instance()->EmitOnAllyCarsSpawned();
        co_await Engine::NextFrame();
        // The skill portraits stand before the first wave comes.
        while (AbilityManager::Instance() && !AbilityManager::Instance()->AllyPortraitsInitialized())
            co_await Engine::NextFrame();
    } else {
        for (Car* car : m_allCars) car->SetCanAttack(false);
        co_await Engine::WaitForSeconds(1.0f);
        // A special in progress finishes first, but an ally held untargetable or casting for
        // good does not keep the wave from coming.
        float waited = 0.0f;
        // The list of busy allies is built afresh every frame, so a car that dies or finishes its
        // special drops out. The names are collected only for the warning; an empty string means
        // nobody is left to wait for.
        for (;;) {
            std::string busy;
            for (Car* car : m_allyCars)
                if (car->IsAlive() && (!car->IsTargetable() || car->IsCastingSkill())) busy += (busy.empty() ? "" : ", ") + car->ToString();
            if (busy.empty()) break;
            if (waited >= WaveWaitLimit) {
                Engine::Log::Warning("Wave " + std::to_string(CurrentWaveNumber()) + " starts although " + busy +
                                         " is still untargetable or casting.",
                                     GetGameObject());
                break;
            }
            co_await Engine::NextFrame();
            waited += Engine::Time::DeltaTime();
        }
        if (lanes && !m_allyCars.empty()) {
            for (Car* car : m_allyCars) lanes->FreeLanePosition(car);
            lanes->MoveTeamBack(m_allyCars, front);
            std::vector<Car*> team = m_allyCars;
            const std::vector<int> positions = lanes->SortCars(team, front);
            // The new positions are already worked out, so all lanes are cleared before any is
            // assigned and no car meets a place still held from the old order.
            lanes->FreeAllLanePositions();
            for (std::size_t i = 0; i < team.size(); ++i)
                if (CarMovement* movement = MovementOf(team[i])) movement->SetLanePosition(positions[i]);
            LaneManager::SetLanePrioritiesBasedOnPosition(m_allyCars);
        }
    }

    while (SceneLoader::Initialized() && SceneLoader::Instance()->isLoadingScreenVisible()) co_await Engine::NextFrame();
    if (front && lanes) lanes->MoveBy(MoveLaneOffset(), std::nullopt, true);
    // Real time keeps this pause the same length at any time scale. The first wave waits one
    // second in total, later ones half a second.
    co_await Engine::WaitForSecondsRealtime(0.5f);
    if (waveIndex == 0) co_await Engine::WaitForSecondsRealtime(0.5f);
    co_await ShowNextWaveMessage({}, false);

    if (EventDispatcher::Initialized()) EventDispatcher::Instance()->EmitOnPreWaveSpawn();
    int spawned = 0;
    if (wave) {
        // The batch ends with this block, so the list of all cars includes the new enemies before
        // the code below walks it.
        const SpawnBatch batch(*this);
        spawned = wave->SpawnWave();
    }
    // From here an empty enemy side means the wave is gone.
    m_waveComing = false;
    // With nothing spawned the routine stops here, so the release steps at its end, such as
    // unlocking skills and raising the spawned event, do not run.
    if (spawned == 0) {
        CheckWinCondition();
        co_return;
    }
    co_await PlaceEnemies(approach);

    // Both sides are held for one frame after placement. Movement comes back first, so the cars
    // can drive to their anchors, while attacking waits for the release below.
    for (Car* car : m_allCars) {
        car->SetCanAttack(false);
        car->SetCanMove(false);
    }
    co_await Engine::NextFrame();
    for (Car* car : m_allCars) car->SetCanMove(true);
    if (lanes) lanes->CollapseLanes(true, false, false);
    CameraManager* camera = CameraManager::Initialized() ? CameraManager::Instance() : nullptr;
    if (camera) {
        // The camera tween gets the longest way any enemy still has to drive, or 0 if none has a
        // CarMovement.
        float farthest = 0.0f;
        for (Car* car : m_enemyCars)
            if (CarMovement* movement = MovementOf(car)) farthest = std::max(farthest, movement->DistanceToAnchor());
        camera->FollowAllCarsSoftTween(farthest);
    }

    // Every car drives to its anchor; one that cannot get there (held, stunned or blocked) does
    // not keep the wave from being released.
    const auto snapshot = Snapshot(m_allCars);
    // One time budget covers all cars together. If the first car uses it up, each later car is
    // checked once without another frame of waiting, and one still out of place gets its own
    // warning.
    float waited = 0.0f;
    for (const auto& handle : snapshot) {
        for (;;) {
            Car* car = handle.Get();
            CarMovement* movement = MovementOf(car);
            // A car that was destroyed, died or has no CarMovement counts as arrived; otherwise it
            // would hold up the wave until the limit.
            if (!car || car->IsDead() || !movement || movement->IsWithinAnchor()) break;
            if (waited >= WaveWaitLimit) {
                Engine::Log::Warning("Wave " + std::to_string(CurrentWaveNumber()) + " starts although " + car->ToString() +
                                         " has not reached its place.",
                                     GetGameObject());
                break;
            }
            co_await Engine::NextFrame();
            waited += Engine::Time::DeltaTime();
        }
    }

    if (CameraManager* cam = CameraManager::Initialized() ? CameraManager::Instance() : nullptr) cam->FollowAllCars();
    // One draw per car in ascending id order, so a seed gives the same first attacks.
    for (Car* car : m_allCars) {
        CarWeapons* weapons = dynamic_cast<CarWeapons*>(car->Weapons());
        IWaveWeapons* other = weapons ? nullptr : WaveWeaponsOf(car);
        // Targeting is reset before the car may attack, so it does not open with a target or
        // sequence step left from the previous wave.
        if (weapons) weapons->ResetTargetingAndSequence();
        if (other) other->ResetTargetingAndSequence();
        car->SetCanAttack(true);
        // The draw is made even for a car with neither kind of weapons, which keeps the random
        // sequence independent of the weapon type. The spread of 0.25 to 1 second keeps the cars
        // from all firing at once.
        const float cooldown = VL::Utils::Rand::UniformRange(0.25f, 1.0f);
        if (weapons) weapons->SetAttackCooldown(cooldown);
        if (other) other->SetAttackCooldown(cooldown);
    }
    // The flags change before the event is raised, so its listeners already see a running match.
    m_canUseSkills = true;
    m_matchStarted = true;
    m_isBetweenWaves = false;
    if (EventDispatcher::Initialized()) EventDispatcher::Instance()->EmitOnWaveSpawned();
}

// Works in two steps: first lanes and anchors, then one common shift along z that puts the whole
// group outside the camera's view. Without lanes the first step is skipped; without a camera or
// any collider the second is.
Engine::Routine MatchManager::PlaceEnemies(ApproachDirection approach) {
    LaneManager* lanes = LaneManager::Initialized() ? LaneManager::Instance() : nullptr;
    const bool back = approach == ApproachDirection::Back;
    if (lanes) {
        std::vector<Car*> team = m_enemyCars;
        const std::vector<int> positions = lanes->SortCars(team, back);
        const float moveBy = std::fabs(lanes->LaneLength() * static_cast<float>(MoveLaneOffset()));
        for (std::size_t i = 0; i < team.size(); ++i)
            if (CarMovement* movement = MovementOf(team[i])) movement->SetLanePosition(positions[i]);
        LaneManager::SetLanePrioritiesBasedOnPosition(m_enemyCars);
        for (Car* car : m_enemyCars) {
            CarMovement* movement = MovementOf(car);
            if (!movement) continue;
            movement->SetPositionToAnchor();
            if (!back) continue;
            Engine::Transform* node = car->Container()->GetTransform();
            // The absolute value above makes the distance positive, and the lane side gives the
            // direction. With a lane length of 4 and an offset of -3 the distance is 12: a car at
            // position 5 moves by -12 along z, one at position 6 by +12.
            const float shift = movement->LanePosition() <= 5 ? -moveBy : moveBy;
            node->SetPosition(node->Position() + Engine::Vector3(0.0f, 0.0f, shift));
        }
    }
    if (m_enemyCars.empty()) co_return;
    // Without a battle camera there is no visible area to start outside of.
    if (!CameraManager::Instantiated()) co_return;
    co_await CameraManager::WaitUntilInitialized();
    // The instance is fetched and checked again after the wait, as the camera manager may have
    // gone in the meantime.
    CameraManager* camera = CameraManager::Instance();
    if (!camera) co_return;
    const bool front = approach == ApproachDirection::Front;
    const Engine::Vector3 edge = front ? camera->GetRightMaxVisiblePoint() : camera->GetLeftMinVisiblePoint();
    bool any = false;
    float nearest = 0.0f;
    for (Car* car : m_enemyCars) {
        Engine::BoxCollider* collider = car->Container() ? car->Container()->Collider() : nullptr;
        if (!collider) continue;
        const Engine::Bounds bounds = collider->GetBounds();
        // Takes the face of each box that points towards the view: the low z side for enemies in
        // front, the high z side for those behind. The flag marks the first value, since 0 is a
        // valid coordinate.
        const float z = front ? bounds.Min().z : bounds.Max().z;
        nearest = !any ? z : (front ? std::min(nearest, z) : std::max(nearest, z));
        any = true;
    }
    if (!any) co_return;
    // The distance by which the innermost enemy reaches into the view. In front, with the edge at
    // 40 and near faces at 35 and 38, it is 5, so every car moves by +5 and the innermost starts
    // at 40. Zero or less means the group is already outside.
    const float dist = front ? edge.z - nearest : nearest - edge.z;
    if (dist <= 0.0f) co_return;
    for (Car* car : m_enemyCars) {
        ICarMovement* movement = car->Movement();
        if (!movement) continue;
        // All cars move by the same amount, which keeps the formation.
        movement->SetPositionWorld(movement->PositionWorld() + Engine::Vector3(0.0f, 0.0f, front ? dist : -dist));
    }
}

// Ends the battle on screen and then hands the result on. The skip flag is taken and cleared at
// the start, so it shortens this run only.
Engine::Routine MatchManager::DriveOffRoutine(bool allyWin) {
    const bool skip = m_skipWaitsFlag;
    m_skipWaitsFlag = false;
    if (!skip) co_await Engine::WaitForSeconds(0.5f);
    co_await Engine::NextFrame();
    if (Engine::GameObject* bars = m_barContainer.Get()) bars->SetActive(false);
    if (!m_useDataFromMeta && m_winText) {
        ShowEndText(allyWin);
        if (!skip) co_await Engine::WaitForSeconds(1.0f);
    }
    for (Car* car : allyWin ? m_allyCars : m_enemyCars) {
        if (car->IsDead() || !car->GetGameObject()->ActiveInHierarchy()) continue;
        car->SetCanMove(false);
        car->SetCanAttack(false);
    }
    if (Engine::GameObject* hud = NamedObject::Find(InterfaceObjectName)) {
        Engine::CanvasGroup* group = hud->GetComponent<Engine::CanvasGroup>();
        // The group is added when the interface has none, since both the fade and the blocking of
        // input go through it.
        if (!group) group = hud->AddComponent<Engine::CanvasGroup>();
        group->SetBlocksRaycasts(false);
        group->SetAlpha(1.0f);
        group->SetIgnoreParentGroups(true);
        if (skip) {
            group->SetAlpha(0.0f);
        } else {
            // On real time: the fade runs on while the battle is paused or frozen.
            Engine::Handle<Engine::CanvasGroup> fading(group);
            // The handle lets the fade end early if the interface is destroyed, and the result is
            // still handed on. The ratio is capped at 1, so a long last frame ends at alpha 0 and
            // not below.
            float elapsed = 0.0f;
            while (fading && elapsed < InterfaceFadeDuration) {
                co_await Engine::NextFrame();
                elapsed += Engine::Time::UnscaledDeltaTime();
                if (Engine::CanvasGroup* g = fading.Get()) g->SetAlpha(1.0f - std::min(elapsed / InterfaceFadeDuration, 1.0f));
            }
        }
    }
    HandOffResult(allyWin);
}

// The flag is set before anything is called, so a second call, even from inside the callback, does
// nothing. An installed callback comes first, then the meta fight, then the offer to reload. Three
// allies spawned with one still alive are reported as two lost.
void MatchManager::HandOffResult(bool allyWin) {
    if (m_resultHandedOff) return;
    m_resultHandedOff = true;
    // Only allies that took the field can be lost: a line-up slot whose car could not be
    // created costs the player nothing.
    const int alliesDied = std::max(0, m_alliesSpawned - AllyCarsCountAlive());
    if (m_resultHandOff) {
        m_resultHandOff(allyWin, m_currentWaveIndex, alliesDied);
    } else if (MetaFight::Initialized()) {
        MetaFight::Instance()->Finish(allyWin, m_currentWaveIndex, alliesDied);
    } else {
        OfferReload();
    }
}

namespace {

// A car name pattern as the expression it stands for: case-insensitive, each '*' any run of
// characters. Patterns are scene data; one that is not a valid expression gives none, and
// then finds nothing.
std::optional<std::regex> PatternExpression(const std::string& pattern) {
    std::string expression;
    // Only '*' is rewritten; other characters reach the expression as they are and keep their
    // regex meaning. "Truck*Red" becomes "Truck(.)*Red", which finds "truck_01_red".
    for (char c : pattern) expression += c == '*' ? std::string("(.)*") : std::string(1, c);
    try {
        return std::regex(expression, std::regex::ECMAScript | std::regex::icase);
    } catch (const std::regex_error&) {
        return std::nullopt;
    }
}

}  // namespace

// The pattern may match anywhere in the name, not just the whole of it: "Car" matches "RedCar_2".
// An invalid pattern matches nothing.
bool MatchManager::NameMatches(const std::string& name, const std::string& pattern) {
    const std::optional<std::regex> expression = PatternExpression(pattern);
    return expression && std::regex_search(name, *expression);
}

// Searches the names of the cars' container objects, passing over cars without one, and returns
// the first match in the order of m_allCars.
Car* MatchManager::FindCar(const std::string& pattern) const {
    // One expression for the whole search: building it is what costs.
    const std::optional<std::regex> expression = PatternExpression(pattern);
    if (!expression) return nullptr;
    for (Car* car : m_allCars) {
        CarContainer* container = car->Container();
        if (container && std::regex_search(container->GetGameObject()->Name(), *expression)) return car;
    }
    return nullptr;
}
