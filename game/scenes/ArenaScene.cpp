#include "game/scenes/ArenaScene.h"

#include <memory>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/Lighting.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/RectTransform.h"
#include "framework/meta_system/Meta.h"
#include "framework/utils/Development.h"
#include "game/battle/CameraManager.h"
#include "game/battle/ChunkManager.h"
#include "game/battle/EventDispatcher.h"
#include "game/battle/GameSettingsManager.h"
#include "game/battle/LaneManager.h"
#include "game/battle/MatchManager.h"
#include "game/battle/NavMeshHelper.h"
#include "game/battle/TimeManager.h"
#include "game/battle/BattleAudioService.h"
#include "game/battle_ui/BattleHud.h"
#include "game/battle_ui/CarHUDPortrait.h"
#include "game/battle_ui/NotificationManager.h"
#include "game/battle_ui/PauseGameplayWindow.h"
#include "game/dev_tools/BattleDebugPanel.h"
#include "game/scenes/ArenaInterface.h"
#include "game/scenes/ArenaScenery.h"
#include "game/scenes/GameScenes.h"
#include "game/effects/CameraFOWAdjuster.h"
#include "game/effects/Fadeable.h"
#include "game/effects/LightController.h"
#include "game/combat/kits/CarTemplateLibrary.h"
#include "game/progression/MetaBattleService.h"

namespace {

Engine::BoxCollider* Area(const char* name, Engine::Transform* parent, Engine::Vector3 centre, Engine::Vector3 size) {
    Engine::GameObject* object = Engine::GameObject::Create(name, parent);
    object->GetTransform()->SetPosition(centre);
    auto* box = object->AddComponent<Engine::BoxCollider>();
    box->SetSize(size);
    return box;
}

// The dark plane that covers the road while an ally prepares its special: just above the road
// and below the cars, wide enough for every place the camera goes, hidden until it fades in.
// Its mesh and shared material are made once, not with every arena load; the fade changes the
// renderer's own copy of the material. It covers the faded cars' rings and effects and lies under
// the preparing car's (FadePlaneRenderQueue).
Engine::MeshRenderer* FadePlane(Engine::Color hidden) {
    static Engine::Handle<Engine::Mesh> mesh;
    static Engine::Handle<Engine::Material> material;
    if (!mesh) {
        Engine::MeshBuilder builder;
        builder.AddQuad({0.0f, 0.05f, 0.0f}, {1000.0f, 1000.0f});
        mesh = builder.Build("FadePlane");
    }
    if (!material) {
        material = Engine::Material::Create("FadePlane");
        material->SetRenderQueue(FadePlaneRenderQueue);
    }
    material->SetMainColor(hidden);
    Engine::GameObject* object = Engine::GameObject::Create("FadePlane");
    auto* renderer = object->AddComponent<Engine::MeshRenderer>();
    renderer->SetMesh(mesh.Get());
    renderer->SetSharedMaterial(material.Get());
    object->SetActive(false);
    return renderer;
}

// The interface's bars over the fight, in interface units from the screen's bottom and top
// edges: the portrait bar and the wave counter.
constexpr float CoveredBottom = BattleHud::kPortraitBarInset + BattleHud::kPortraitBarHeight;
constexpr float CoveredTop = ArenaInterface::kWaveCounterInset + ArenaInterface::kWaveCounterHeight;
// The room the framing keeps between a bar and the position of the car nearest to it: a near
// car's rear and ring reach below its position, a far car's health bar above it.
constexpr float kNearCarRoom = 36.0f;
constexpr float kFarCarRoom = 50.0f;

}  // namespace

void ArenaScene::Build(Engine::Scene&) {
    // The cars and abilities of the loaded data fight with the templates their kits build.
    if (VL::MetaSystem::Meta::Initialized()) CarTemplateLibrary::BindMeta(*VL::MetaSystem::Meta::Instance());
    Engine::GameObject::Create("MetaBattleService")->AddComponent<MetaBattleService>();
    Engine::GameObject::Create("EventDispatcher")->AddComponent<EventDispatcher>();
    Engine::GameObject::Create("GameSettingsManager")->AddComponent<GameSettingsManager>();
    LaneManager* lanes = Engine::GameObject::Create("LaneManager")->AddComponent<LaneManager>();

    // The grid's six lanes run along z around the origin; the fight areas cover its two halves
    // and the spawn areas lie beyond its ends.
    const float width = lanes->LaneWidth() * 2.0f;
    const float half = lanes->LaneLength() * 3.0f;
    Engine::GameObject* areas = Engine::GameObject::Create("NavMeshHelper");
    {
        Engine::DeferActivation defer;
        auto* nav = areas->AddComponent<NavMeshHelper>();
        Engine::Transform* node = areas->GetTransform();
        nav->m_fightAreaBack = Area("FightAreaBack", node, {0.0f, 0.0f, -half * 0.5f}, {width, 1.0f, half});
        nav->m_fightAreaFront = Area("FightAreaFront", node, {0.0f, 0.0f, half * 0.5f}, {width, 1.0f, half});
        nav->m_backSpawnArea = Area("SpawnAreaBack", node, {0.0f, 0.0f, -half * 1.5f}, {width, 1.0f, half});
        nav->m_frontSpawnArea = Area("SpawnAreaFront", node, {0.0f, 0.0f, half * 1.5f}, {width, 1.0f, half});
    }

    // The rig looks down on the road from behind and above, at the origin, from far enough that
    // the whole grid with its cars' health bars fits between the portrait bar and the wave
    // counter; the battle camera moves it.
    Engine::GameObject* rig = Engine::GameObject::Create(CameraRigName);
    rig->GetTransform()->SetPosition({0.0f, 51.0f, -35.7f});
    rig->GetTransform()->SetEulerAngles({55.0f, 0.0f, 0.0f});
    Engine::GameObject* eye = Engine::GameObject::Create("Main Camera", rig->GetTransform());
    eye->AddComponent<Engine::Camera>();
    // The road keeps its width on the screen whatever the window's shape.
    eye->AddComponent<CameraFOWAdjuster>();
    // The sun, high behind the camera's left; its controller holds its colour and strength.
    Engine::GameObject* sun = Engine::GameObject::Create("Sun");
    sun->GetTransform()->SetEulerAngles({50.0f, 30.0f, 0.0f});
    {
        Engine::DeferActivation defer;
        auto* sunController = sun->AddComponent<LightController>();
        sunController->m_light = sun->AddComponent<Engine::Light>();
        sunController->m_color = Engine::Color(1.0f, 0.97f, 0.9f, 1.0f);
        sunController->m_intensity = 0.75f;
    }
    {
        Engine::DeferActivation defer;
        auto* follow = Engine::GameObject::Create("CameraManager")->AddComponent<CameraManager>();
        follow->m_cameraToMove = rig;
        // The cars are framed between the portrait bar and the wave counter, with room below a
        // near car's position for its rear and above a far car's for its health bar. The
        // interface is never shorter than its reference height, so these shares hold on every
        // screen.
        const float height = GameScenes::InterfaceHeight;
        follow->m_frameInBand = true;
        follow->m_bandBottom = (CoveredBottom + kNearCarRoom) / height;
        follow->m_bandTop = 1.0f - (CoveredTop + kFarCarRoom) / height;
    }

    // The road: its copies under one container (the container's order is the road's), a
    // marker far enough behind the view that a chunk past it has left the screen, and five
    // copies at least: three stay active while the others wait behind them, and a 4:3 window,
    // whose camera sees further along the road, has four active.
    {
        Engine::DeferActivation defer;
        auto* road = Engine::GameObject::Create("ChunkManager")->AddComponent<ChunkManager>();
        road->m_chunkContainer = Engine::GameObject::Create(ChunkContainerName);
        Engine::GameObject* marker = Engine::GameObject::Create(ChunkTeleportMarkerName);
        marker->GetTransform()->SetPosition({0.0f, 0.0f, -130.0f});
        road->m_chunkTeleportPosition = marker;
        road->m_minChunksToSpawn = 5;
        // Fields, woods and hills beyond the verges, rolling by with the road.
        ArenaScenery::Build(road->m_scrollSpeed);
    }
    Engine::GameObject::Create("Cars");
    {
        Engine::DeferActivation defer;
        auto* match = Engine::GameObject::Create("MatchManager")->AddComponent<MatchManager>();
        match->m_carContainer = Engine::GameObject::Find("Cars")->GetTransform();
        match->SetPauseWindow(std::make_shared<BattlePauseWindow>());
        // The source through which a dying car plays the settings' death sound.
        match->GetGameObject()->AddComponent<Engine::AudioSource>();
    }
    auto* time = Engine::GameObject::Create("TimeManager")->AddComponent<TimeManager>();
    time->m_fadePlane = FadePlane(time->m_fadeDisabledColor);

    // The cars' sounds play through the audio manager; the battle's controls and wave message
    // sit on the interface canvas.
    Engine::GameObject::Create("BattleAudio")->AddComponent<BattleAudioService>();
    ArenaInterface::BuildControls();
    // The health bars, portraits, combat texts and targeting visuals, on the same canvas (whose
    // raycaster lets a tap on a portrait cast).
    BattleHud* hud = BattleHud::Build();
    // The combat texts keep out of the same bars.
    if (NotificationManager* notes = hud ? hud->m_notifications.Get() : nullptr) {
        auto rectOf = [](const char* name) {
            Engine::GameObject* object = Engine::GameObject::Find(name);
            return object ? Engine::RectTransform::Of(object) : nullptr;
        };
        notes->m_bottomBar = rectOf(CarHUDPortrait::ContainerNamedObject);
        notes->m_topBar = rectOf(ArenaInterface::WaveCounterBackgroundName);
    }
    // A development run gets the debug panel at the top left of the same canvas.
    if (VL::Utils::Development::developmentMode()) BattleDebugPanel::Build(ArenaInterface::Canvas()->GetTransform());
}
