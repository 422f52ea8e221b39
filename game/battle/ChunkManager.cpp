/*
 * Builds the arena's road from chunk scenes and keeps it moving. Initialisation waits for the
 * scene loader, gathers templates scene by scene under a temporary holder, spawns copies from them
 * and then destroys the holder. From then on Update shifts the copies, recycles the first one
 * behind the last and switches on more where the camera sees further. The container's child order
 * is the road's order, and both recycling and view filling depend on it.
 */
#include "game/battle/ChunkManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/io/Resources.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Lighting.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "framework/utils/Extensions.h"
#include "framework/utils/Helpers.h"
#include "game/battle/CameraManager.h"
#include "game/shell/SceneLoader.h"

namespace {

// Gives null both for a null chunk and for one without a box, so callers need a single test.
Engine::BoxCollider* BoxOf(const Engine::GameObject* chunk) {
    return chunk ? chunk->GetComponent<Engine::BoxCollider>() : nullptr;
}

// An empty name counts as blank, since all_of is true for an empty range. The lambda takes
// unsigned char because isspace is undefined for negative char values.
bool IsBlank(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

// The scene's root objects on the chunk layer, in root order.
std::vector<Engine::GameObject*> ChunkRoots(const Engine::Scene& scene, int32_t layer) {
    std::vector<Engine::GameObject*> out;
    for (Engine::GameObject* root : scene.RootObjects())
        if (root && root->Layer() == layer) out.push_back(root);
    return out;
}

// The most recently loaded scene of that name.
Engine::Scene* LoadedSceneNamed(const std::string& name) {
    // Later matches overwrite earlier ones, so of several loaded scenes with this name the one
    // with the highest index wins.
    Engine::Scene* found = nullptr;
    for (int i = 0; i < Engine::SceneManager::SceneCount(); ++i)
        if (Engine::Scene* s = Engine::SceneManager::GetSceneAt(i); s && s->IsLoaded() && s->Name() == name) found = s;
    return found;
}

}  // namespace

// Copies the scene settings alone. Spawned copies, template cache, carried objects and the loading
// and pause flags start from their defaults, so a duplicate does not move the original's road.
ChunkManager::ChunkManager(const ChunkManager& other)
    : VL::Utils::SceneSingleton<ChunkManager>(other),
      m_useDataFromMeta(other.m_useDataFromMeta),
      m_chunks(other.m_chunks),
      m_chunkContainer(other.m_chunkContainer),
      m_chunkTeleportPosition(other.m_chunkTeleportPosition),
      m_minChunksToSpawn(other.m_minChunksToSpawn),
      m_scrollSpeed(other.m_scrollSpeed),
      m_chunkLayerMask(other.m_chunkLayerMask),
      m_overrideMetaChunks(other.m_overrideMetaChunks) {}

Engine::Routine ChunkManager::OnInitialize() {
    // LoadChunksRoutine reads the stage from the loader's context, so the loader has to be there
    // first.
    Engine::WaitUntil loaderReady([] { return SceneLoader::Initialized(); });
    co_await loaderReady;
    // The loader hands the fight's context to the arena once the arena's load has completed,
    // later in the frame in which the arena's objects woke.
    co_await Engine::NextFrame();
    co_await LoadChunksRoutine();
}

// The second test covers the time before LoadChunksRoutine starts, when m_isLoadingChunks is still
// false.
bool ChunkManager::IsLoading() { return m_isLoadingChunks || !IsInitialized(); }

bool ChunkManager::Pause(bool isComplete) {
    if (!isComplete) return false;
    m_isPaused = true;
    return true;
}

void ChunkManager::Unpause() { m_isPaused = false; }

Engine::Routine ChunkManager::UnloadChunkScene(Engine::Handle<Engine::Scene> scene) {
    // The chunk scene's light maps go with it; the copies still point into them.
    std::vector<Engine::LightmapData> lightmaps = Engine::LightmapSettings::Lightmaps();
    // The wait counts real time, so it passes even when game time stands still. The scene may go
    // away meanwhile, hence the test of the handle after it.
    co_await Engine::WaitForSecondsRealtime(0.05f);
    if (scene) {
        auto op = Engine::SceneManager::UnloadSceneAsync(scene.Get());
        if (op) {
            Engine::WaitUntil unloaded([op] { return op->IsDone(); });
            co_await unloaded;
        }
    }
    Engine::LightmapSettings::SetLightmaps(std::move(lightmaps));
}

// Stores the outcome in m_chunkCache under the record's id, even for an index out of range, so a
// later duplicate of that id is not tried again. With three chunks in the scene, indices 0 to 2
// are valid; 3 or -1 leaves the slot empty.
void ChunkManager::TakeTemplate(const MetaChunkData& record, const std::vector<Engine::GameObject*>& sceneChunks,
                                std::vector<std::optional<LoadedChunk>>& slots, std::size_t slot) {
    if (record.chunkIndex < 0 || static_cast<std::size_t>(record.chunkIndex) >= sceneChunks.size()) {
        m_chunkCache[record.id] = std::nullopt;
        return;
    }
    Engine::GameObject* chunk = sceneChunks[static_cast<std::size_t>(record.chunkIndex)];
    // Under the holder the chunk no longer belongs to its scene and outlives the unloading.
    // sceneChunks still lists it, so the indices of the remaining chunks do not shift.
    chunk->GetTransform()->SetParent(m_loadedChunksTransform.Get(), true);
    if (Engine::BoxCollider* box = BoxOf(chunk)) {
        const Engine::Vector3 s = box->Size();
        // Negative extents are made positive before copying: (10, -1, 20) becomes (10, 1, 20).
        box->SetSize(Engine::Vector3(std::abs(s.x), std::abs(s.y), std::abs(s.z)));
    }
    LoadedChunk loaded{Engine::Handle<Engine::GameObject>(chunk), -1};
    m_chunkCache[record.id] = loaded;
    slots[slot] = loaded;
}

// The manager can be destroyed while this routine sleeps, so `self` is tested after the waits
// before any member is touched. m_isLoadingChunks stays set until the last step, which keeps
// Update from scrolling a half-built road.
Engine::Routine ChunkManager::LoadChunksRoutine() {
    Engine::Handle<ChunkManager> self(this);
    m_isLoadingChunks = true;
    std::vector<const MetaChunkData*> list;
    if (m_useDataFromMeta) {
        const ArenaContext* context = SceneLoader::Initialized() ? SceneLoader::Instance()->ContextAs<ArenaContext>() : nullptr;
        const IMetaStageData* stage = context ? context->selectedStage : nullptr;
        // The list holds pointers to records owned by the override vector or the stage, so those
        // records must stay in place until the load is done.
        if (!m_overrideMetaChunks.empty()) {
            for (const MetaChunkData& c : m_overrideMetaChunks) list.push_back(&c);
        } else if (stage && stage->Chunks()) {
            list = *stage->Chunks();
        }
    }
    if (!list.empty()) {
        // Preparation.
        std::vector<std::optional<LoadedChunk>> slots(list.size());
        const int32_t layer = Engine::LayerMask::NameToLayer(ChunkLayerName);
        // A holder left from an earlier load goes together with its templates, and the cache that
        // refers to them is emptied too.
        if (m_loadedChunksTransform) Engine::Object::Destroy(m_loadedChunksTransform->GetGameObject());
        m_loadedChunksTransform = Engine::GameObject::Create(LoadedChunksName)->GetTransform();
        m_chunkCache.clear();
        // One load per scene: the chunks of a scene come one after the other.
        std::vector<std::size_t> order(list.size());
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
        // Sorts slot numbers, not records, so `list` keeps the stage's order. Null records go
        // last. For a stage of B0, A1, A0 the order becomes 2, 1, 0, and scene A is loaded once
        // for both its chunks.
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            if (!list[a] || !list[b]) return list[a] && !list[b];
            if (list[a]->sceneName != list[b]->sceneName) return list[a]->sceneName < list[b]->sceneName;
            return list[a]->chunkIndex < list[b]->chunkIndex;
        });

        Engine::Handle<Engine::Scene> loadedScene;
        std::string loadedName;
        // The loaded scene's chunk objects as they stood when it was loaded.
        std::vector<Engine::GameObject*> sceneChunks;
        for (std::size_t slot : order) {
            const MetaChunkData* record = list[slot];
            // Ids already in the cache are skipped whether they succeeded or failed; duplicates
            // get their template from the cache after the loop.
            if (!record || IsBlank(record->sceneName) || m_chunkCache.count(record->id)) continue;
            if (loadedScene && loadedName == record->sceneName) {
                TakeTemplate(*record, sceneChunks, slots, slot);
                co_await Engine::NextFrame();
                if (!self) co_return;
                continue;
            }
            // The previous chunk scene is unloaded before the next one loads, so this loop keeps
            // one open at a time. The root list is emptied because chunks not taken as templates
            // die with their scene.
            if (loadedScene) {
                co_await UnloadChunkScene(loadedScene);
                if (!self) co_return;
                loadedScene = nullptr;
                loadedName.clear();
                sceneChunks.clear();
            }
            auto op = Engine::SceneManager::LoadSceneAsync(record->sceneName, Engine::LoadSceneMode::Additive);
            if (op) {
                Engine::WaitUntil loaded([op] { return op->IsDone(); });
                co_await loaded;
                if (!self) co_return;
            }
            Engine::Scene* scene = op ? LoadedSceneNamed(record->sceneName) : nullptr;
            if (!scene) {
                Engine::Log::Error("Could not load scene " + record->sceneName, GetGameObject());
                // The empty entry stops further tries for this id; a record with another id from
                // the same scene does try the load again.
                m_chunkCache[record->id] = std::nullopt;
                continue;
            }
            loadedScene = scene;
            loadedName = record->sceneName;
            sceneChunks = ChunkRoots(*scene, layer);
            TakeTemplate(*record, sceneChunks, slots, slot);
            co_await Engine::NextFrame();
            if (!self) co_return;
        }
        if (loadedScene) {
            co_await UnloadChunkScene(loadedScene);
            if (!self) co_return;
        }
        co_await Engine::NextFrame();
        if (!self) co_return;

        // The road's order is the stage's.
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (!list[i]) continue;
            auto it = m_chunkCache.find(list[i]->id);
            // Serves the duplicates skipped above: for ids a, b, a the template of a lands in
            // slots 0 and 2. A cached failure leaves the slot empty, and the next loop drops it.
            if (it != m_chunkCache.end()) slots[i] = it->second;
        }
        for (const auto& s : slots)
            if (s) m_chunksFromMeta.push_back(*s);
        Engine::Resources::UnloadUnusedAssets();
    }
    co_await Engine::NextFrame();
    if (!self) co_return;

    SpawnChunks();
    co_await Engine::NextFrame();
    if (!self) co_return;

    // The copies exist by now and do not hang under the holder, so the templates can be destroyed.
    // Doing this before SpawnChunks would leave nothing to copy.
    m_chunkCache.clear();
    if (m_loadedChunksTransform) VL::Utils::Helpers::DestroySceneObject(m_loadedChunksTransform.Get());
    m_loadedChunksTransform = nullptr;
    Engine::Resources::UnloadUnusedAssets();
    m_isLoadingChunks = false;
}

// Needs the templates alive, and the boxes on them, since spacing is measured from the box
// colliders. Copies enter m_spawnedChunks and the container in the same order.
void ChunkManager::SpawnChunks() {
    Engine::Vector3 running = GetTransform()->Position();
    m_chunks.clear();
    for (const LoadedChunk& c : m_chunksFromMeta) m_chunks.push_back(c.chunkTemplate);
    // A short road is filled by repeating its templates: A, B with a minimum of 5 gives A, B, A,
    // B, A. Dead handles are erased first so they are not repeated, and `kept` guards the modulo
    // against zero.
    if (!m_chunks.empty() && static_cast<int>(m_chunks.size()) < m_minChunksToSpawn) {
        std::erase_if(m_chunks, [](const Engine::Handle<Engine::GameObject>& c) { return !c; });
        const std::size_t kept = m_chunks.size();
        for (std::size_t i = 0; kept > 0 && static_cast<int>(m_chunks.size()) < m_minChunksToSpawn; ++i)
            m_chunks.push_back(m_chunks[i % kept]);
    }
    Engine::Transform* container = m_chunkContainer ? m_chunkContainer->GetTransform() : nullptr;
    int number = 2;
    const Engine::GameObject* previous = nullptr;
    for (const auto& handle : m_chunks) {
        const Engine::GameObject* chunkTemplate = handle.Get();
        // Without a box there is no length to place the chunk by, so it gets no copy.
        if (!chunkTemplate || !BoxOf(chunkTemplate)) continue;
        Engine::GameObject* copy = Engine::GameObject::Instantiate(chunkTemplate);
        SetLightmapData(copy, chunkTemplate, false, 0);
        copy->SetName(std::to_string(number++) + "_" + copy->Name());
        if (container) copy->GetTransform()->SetParent(container, true);
        // The first copy stands on the manager's place; `running` then follows the boxes'
        // centres, and each copy keeps its pivot's offset from its box, so all stand level.
        if (!previous) {
            copy->GetTransform()->SetPosition(running);
            running = ChunkCenter(copy);
        } else {
            // Two half lengths separate neighbouring centres. With boxes 20 long centred 10 ahead
            // of their pivots and the manager at z 0, the first centre is at 10, the second at 30
            // and the second pivot at 20, so the boxes meet at 20.
            running = running + Engine::Vector3(0.0f, 0.0f, ChunkLength(chunkTemplate) + ChunkLength(previous));
            copy->GetTransform()->SetPosition(running + ChunkPivotOffset(copy));
        }
        previous = chunkTemplate;
        m_spawnedChunks.emplace_back(copy);
    }
    // With five copies, those at 3 and 4 start switched off; Recycle and ReachTheViewsEdge switch
    // them on later.
    for (std::size_t i = ActiveChunks; i < m_spawnedChunks.size(); ++i)
        if (m_spawnedChunks[i]) m_spawnedChunks[i]->SetActive(false);
}

void ChunkManager::CarryWithRoad(Engine::Transform* object) {
    if (!object) return;
    // A second entry for the same object would move it twice per frame.
    for (const auto& c : m_carried)
        if (c.Get() == object) return;
    m_carried.emplace_back(object);
}

void ChunkManager::Update() {
    if (m_isPaused || m_isLoadingChunks || m_spawnedChunks.empty()) return;
    // At a speed of -5 and a frame of 0.02 s the step is -0.1 along z. Chunks and carried objects
    // share it, so they do not drift apart.
    const Engine::Vector3 step(0.0f, 0.0f, m_scrollSpeed * Engine::Time::DeltaTime());
    for (const auto& chunk : m_spawnedChunks)
        if (chunk) chunk->GetTransform()->SetPosition(chunk->GetTransform()->Position() + step);
    // An object found inactive is dropped for good, so one that is reused later has to be
    // registered again.
    std::erase_if(m_carried, [](const Engine::Handle<Engine::Transform>& t) {
        return !t || !t->GetGameObject()->ActiveInHierarchy();
    });
    for (const auto& t : m_carried) t->SetPosition(t->Position() + step);
    // A lone copy still scrolls, but there is no other to place it behind.
    if (m_spawnedChunks.size() < 2) return;
    Recycle();
    ReachTheViewsEdge();
}

// Walks the road from front to back, with `reach` as the far edge of the chunk last visited. With
// the view ending at 70 and the active road at 55, the next copy of length 20 is switched on and
// brings it to 75, and the walk stops at the following inactive one. Nothing is switched off here;
// Recycle does that.
void ChunkManager::ReachTheViewsEdge() {
    Engine::Transform* container = m_chunkContainer ? m_chunkContainer->GetTransform() : nullptr;
    if (!container || !CameraManager::Initialized()) return;
    const CameraManager* camera = CameraManager::Instance();
    if (!camera->MainCamera()) return;
    const float far = camera->GetRightMaxVisiblePoint().z;
    float reach = -std::numeric_limits<float>::infinity();
    for (std::size_t i = 0; i < container->ChildCount(); ++i) {
        Engine::GameObject* chunk = container->GetChild(static_cast<int>(i))->GetGameObject();
        if (!chunk->ActiveSelf()) {
            if (reach >= far) break;
            chunk->SetActive(true);
        }
        reach = ChunkCenter(chunk).z + ChunkLength(chunk);
    }
}

// Moves at most one copy per call, the container's first child. The container should therefore
// hold the road's copies alone, in road order.
void ChunkManager::Recycle() {
    Engine::Transform* container = m_chunkContainer ? m_chunkContainer->GetTransform() : nullptr;
    if (!container || container->ChildCount() < 2) return;
    Engine::Transform* candidate = container->GetChild(0);
    Engine::GameObject* chunk = candidate->GetGameObject();
    const Engine::Renderer* renderer = chunk->GetComponent<Engine::Renderer>();
    // This looks at a renderer on the chunk's own object. Without one, or while it is visible, the
    // marker decides, and without a marker the chunk stays.
    bool recycle = renderer && !renderer->IsVisible();
    if (!recycle) {
        if (!m_chunkTeleportPosition) return;
        recycle = ChunkCenter(chunk).z < m_chunkTeleportPosition->GetTransform()->Position().z;
    }
    if (!recycle) return;
    chunk->SetActive(false);
    // Fetched before the reordering, after which the last child would be the candidate itself.
    Engine::Transform* last = container->GetChild(static_cast<int>(container->ChildCount()) - 1);
    candidate->SetAsLastSibling();
    // The copy's box goes end to end behind the last one; its pivot keeps its offset from the
    // box on every axis, so a road whose box lies under its surface stays at its height.
    const Engine::Vector3 lastCentre = ChunkCenter(last->GetGameObject());
    const float along = ChunkLength(last->GetGameObject()) + ChunkLength(chunk);
    // With the last centre at 50 and half lengths of 10 and 15, the new centre is at 75: the moved
    // box starts at 60, where the last one ends.
    candidate->SetPosition(lastCentre + Engine::Vector3(0.0f, 0.0f, along) + ChunkPivotOffset(chunk));
    const int count = static_cast<int>(container->ChildCount());
    // The bound leaves out the copy just moved, so the next waiting copy is switched on in its
    // place.
    for (int i = 0; i < count - 1; ++i) {
        Engine::GameObject* child = container->GetChild(i)->GetGameObject();
        if (!child->ActiveSelf()) {
            child->SetActive(true);
            break;
        }
    }
}

// Compares pivots, not box centres, with the camera's position. On a tie the copy spawned first
// wins.
Engine::Transform* ChunkManager::ActiveChunkTransform() const {
    const Engine::Camera* camera = CameraManager::Initialized() ? CameraManager::Instance()->MainCamera() : nullptr;
    if (!camera) return nullptr;
    const Engine::Vector3 eye = camera->GetTransform()->Position();
    Engine::Transform* best = nullptr;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (const auto& chunk : m_spawnedChunks) {
        if (!chunk || !chunk->ActiveInHierarchy()) continue;
        const float d = Engine::Vector3::Distance(chunk->GetTransform()->Position(), eye);
        if (d < bestDistance) {
            bestDistance = d;
            best = chunk->GetTransform();
        }
    }
    return best;
}

// The pointer is in screen coordinates. Colliders outside m_chunkLayerMask do not block the ray.
std::optional<Engine::Vector3> ChunkManager::RayCastToChunk(Engine::Vector3 pointerPos) const {
    const Engine::Camera* camera = CameraManager::Initialized() ? CameraManager::Instance()->MainCamera() : nullptr;
    if (!camera) return std::nullopt;
    Engine::RaycastHit hit;
    if (!Engine::Physics::Raycast(camera->ScreenPointToRay(pointerPos), hit, Engine::Mathf::Infinity, m_chunkLayerMask))
        return std::nullopt;
    return hit.point;
}

// TransformPoint applies the object's position, rotation and scale, so an off-centre box is found
// where it really stands.
Engine::Vector3 ChunkManager::ChunkCenter(const Engine::GameObject* chunk) {
    if (!chunk) return Engine::Vector3::Zero();
    if (const Engine::BoxCollider* box = BoxOf(chunk)) return chunk->GetTransform()->TransformPoint(box->Center());
    return chunk->GetTransform()->Position();
}

// Takes the longest side as the road's direction, so a chunk must be longer along z than it is
// wide or high. A box of 10 x 1 x 20 at scale 2 measures 20 x 2 x 40 and gives 20.
float ChunkManager::ChunkLength(const Engine::GameObject* chunk) {
    const Engine::BoxCollider* box = BoxOf(chunk);
    if (!box) return 0.0f;
    const Engine::Vector3 size = Engine::Vector3::Scale(box->Size(), chunk->GetTransform()->LossyScale());
    return std::max({std::abs(size.x), std::abs(size.y), std::abs(size.z)}) * 0.5f;
}

// The offset does not change when the chunk moves, so callers add it to a wanted box centre to get
// the pivot's position.
Engine::Vector3 ChunkManager::ChunkPivotOffset(const Engine::GameObject* chunk) {
    if (!BoxOf(chunk)) return Engine::Vector3::Zero();
    return chunk->GetTransform()->Position() - ChunkCenter(chunk);
}

namespace {
// The object's own renderer is appended even when it is null, so both lists in SetLightmapData
// grow by one alike and the null test there is needed.
std::vector<Engine::MeshRenderer*> LightmapRenderers(const Engine::GameObject* obj) {
    std::vector<Engine::MeshRenderer*> list = obj->GetComponentsInChildren<Engine::MeshRenderer>(true);
    list.push_back(obj->GetComponent<Engine::MeshRenderer>());
    return list;
}
}  // namespace

// Pairs renderers by their place in the two lists, which needs equal hierarchies; if the counts
// differ nothing is changed. The values are set outright, so a renderer listed twice ends up the
// same.
void ChunkManager::SetLightmapData(Engine::GameObject* obj, const Engine::GameObject* chunkTemplate,
                                   bool onlyLightmapIndex, int lightMapIndexOffset) {
    if (!obj || !chunkTemplate) return;
    const std::vector<Engine::MeshRenderer*> mine = LightmapRenderers(obj), theirs = LightmapRenderers(chunkTemplate);
    if (mine.size() != theirs.size()) return;
    for (std::size_t i = 0; i < mine.size(); ++i) {
        if (!mine[i] || !theirs[i]) continue;
        // With an offset of 2, a template index of 1 becomes 3.
        mine[i]->SetLightmapIndex(theirs[i]->LightmapIndex() + lightMapIndexOffset);
        if (onlyLightmapIndex) continue;
        mine[i]->SetLightmapScaleOffset(theirs[i]->LightmapScaleOffset());
        mine[i]->SetRealtimeLightmapIndex(theirs[i]->RealtimeLightmapIndex());
        mine[i]->SetRealtimeLightmapScaleOffset(theirs[i]->RealtimeLightmapScaleOffset());
    }
}

// Adds to the current index, so repeated calls add up: index 2 raised by 3 twice ends at 8.
// Inactive children are included.
void ChunkManager::IncreaseLightMapIndex(Engine::GameObject* obj, int increaseBy) {
    if (!obj) return;
    for (Engine::MeshRenderer* r : obj->GetComponentsInChildren<Engine::MeshRenderer>(true))
        r->SetLightmapIndex(r->LightmapIndex() + increaseBy);
}
