#include "game/scenes/SyncScene.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string_view>

#include <fmt/format.h>

#include "framework/meta_system/Meta.h"
#include "framework/meta_system/MetaReflection.h"

#include "engine/animation/AnimatorController.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/io/Resources.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichTextLabel.h"
#include "framework/audio_system/AudioManager.h"
#include "framework/audio_system/InputManagerAudio.h"
#include "framework/audio_system/WindowManagerAudio.h"
#include "framework/analytics/AnalyticsManager.h"
#include "framework/analytics/DebugProvider.h"
#include "framework/analytics/EngineAnalyticsProvider.h"
#include "framework/analytics/FacebookProvider.h"
#include "framework/analytics/FirebaseProvider.h"
#include "framework/analytics/GameAnalyticsProvider.h"
#include "framework/analytics/VelmoraProvider.h"
#include "framework/locale_system/LocaleData.h"
#include "framework/locale_system/LocaleSystem.h"
#include "framework/purchase_system/LocalStore.h"
#include "framework/purchase_system/PurchaseManager.h"
#include "framework/utils/InputManager.h"
#include "framework/utils/ProjectPrefs.h"
#include "game/battle/GameSettingsData.h"
#include "game/battle_ui/ResultWindowHooks.h"
#include "game/progression/AssetFields.h"
#include "game/effects/ShaderUnscaledTimeSetter.h"
#include "game/meta_ui/MetaWindowHooks.h"
#include "game/progression/MetaAnalytics.h"
#include "game/progression/MetaBalance.h"
#include "game/progression/CampaignClasses.h"
#include "game/meta_tutorial/MetaTutorialSequence.h"
#include "game/progression/MetaConsts.h"
#include "game/progression/MetaData.h"
#include "game/progression/MetaFight.h"
#include "game/progression/MetaTimeManager.h"
#include "game/progression/ProgressionClasses.h"
#include "game/scenes/GameScenes.h"
#include "game/shell/SceneLoader.h"
#include "game/scenes/WindowTemplates.h"
#include "game/shell/Sync.h"

namespace {

// The game's meta classes in their fixed order: components first, then objects.
void RegisterMetaClasses(VL::MetaSystem::MetaReflection::TypeTable& table) {
    AddProgressionComponents(table);
    AddCampaignComponents(table);
    AddProgressionObjects(table);
    AddCampaignObjects(table);
    AddMetaTutorialObjects(table);
}

Engine::GameObject* CreateRect(const char* name, Engine::Transform* parent, Engine::Vector2 anchorMin,
                               Engine::Vector2 anchorMax, Engine::Vector2 size, Engine::Vector2 position) {
    Engine::RectTransform* rect = Engine::RectTransform::Create(name, parent);
    rect->SetAnchors(anchorMin, anchorMax);
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(position);
    return rect->GetGameObject();
}

// The loading display on the loader's own object: a full-screen backdrop that takes every
// pointer event, a spinner and a label, under a canvas with a group to fade.
SceneLoader* BuildLoader() {
    Engine::GameObject* loaderObject = Engine::RectTransform::Create(SyncScene::LoaderObjectName)->GetGameObject();
    auto* canvas = loaderObject->AddComponent<Engine::Canvas>();
    canvas->SetSortingOrder(SyncScene::LoadingSortingOrder);
    loaderObject->AddComponent<Engine::CanvasGroup>();
    loaderObject->AddComponent<Engine::GraphicRaycaster>();
    Engine::Transform* root = loaderObject->GetTransform();

    Engine::GameObject* backdrop = CreateRect("Backdrop", root, {0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 0.0f}, {0.0f, 0.0f});
    backdrop->AddComponent<Engine::Image>()->SetColor(Engine::Color(0.06f, 0.07f, 0.09f, 1.0f));

    Engine::GameObject* circle =
        CreateRect(SyncScene::CircleObjectName, root, {0.5f, 0.5f}, {0.5f, 0.5f}, {96.0f, 96.0f}, {0.0f, 40.0f});
    circle->AddComponent<Engine::Image>()->SetColor(Engine::Color(0.95f, 0.75f, 0.2f, 1.0f));

    Engine::GameObject* text =
        CreateRect(SyncScene::LoadingTextObjectName, root, {0.5f, 0.5f}, {0.5f, 0.5f}, {400.0f, 60.0f}, {0.0f, -60.0f});
    auto* label = text->AddComponent<Engine::RichTextLabel>();
    label->SetFontSize(36.0f);
    label->SetAlignment(Engine::TextAlignment::Center);
    label->SetRaycastTarget(false);
    label->SetText(SceneLoader::LoadingText);

    auto* loader = loaderObject->AddComponent<SceneLoader>();
    loader->syncScene = GameScenes::SyncScene;
    loader->metaScene = GameScenes::MetaScene;
    loader->matchScene = GameScenes::ArenaScene;
    loader->tutorialScene = GameScenes::TutorialScene;
    loader->SetLoadingText(label);
    loader->SetCircle(circle);
    return loader;
}

// The audio manager, with the cancel sound of the back key on the same persistent object.
void BuildAudio() {
    Engine::GameObject* object = Engine::GameObject::Create("AudioManager");
    object->AddComponent<VL::AudioSystem::AudioManager>()->SetDefaultSound(Engine::AudioClip::Load(SyncScene::DefaultSound));
    object->AddComponent<VL::AudioSystem::InputManagerAudio>()->m_CommonCancelSample =
        VL::AudioSystem::AudioSample::Load(SyncScene::CancelSample);
}

// The analytics manager with its providers as children: the debug log in development builds;
// the outside services' stand-ins, which write what they would send to log files in the data
// folder; and the telemetry, which stays off until a build sets its endpoint in the game's
// data (the setting VelmoraProvider::EndPointSetting of VL/ProjectPrefs, shipped empty).
template <class Provider>
Provider* AddProvider(Engine::GameObject* manager, const char* name, bool production, bool development) {
    auto* provider = Engine::GameObject::Create(name, manager->GetTransform())->AddComponent<Provider>();
    provider->production.Allowed = production;
    provider->development.Allowed = development;
    return provider;
}

void BuildAnalytics() {
    Engine::GameObject* object = Engine::GameObject::Create("AnalyticsManager");
    AddProvider<VL::Analytics::DebugProvider>(object, "DebugProvider", false, true);
    AddProvider<VL::Analytics::FacebookProvider>(object, "FacebookProvider", true, true);
    AddProvider<VL::Analytics::FirebaseProvider>(object, "FirebaseProvider", true, true);
    AddProvider<VL::Analytics::GameAnalyticsProvider>(object, "GameAnalyticsProvider", true, true);
    AddProvider<VL::Analytics::EngineAnalyticsProvider>(object, "EngineAnalyticsProvider", true, true);
    AddProvider<VL::Analytics::VelmoraProvider>(object, "VelmoraProvider", true, true)->m_EndPointURL =
        VL::Utils::ProjectPrefs::GetString(VL::Analytics::VelmoraProvider::EndPointSetting);
    object->AddComponent<VL::Analytics::AnalyticsManager>();
}

std::string Refusal(const char* asset, std::string_view path, const std::string& problem) {
    return fmt::format("{} \"{}\" {}; the game does not start", asset, path, problem);
}

// Reads a shipped JSON asset and hands it to `use`, which gives the reason it cannot be used or
// none; what is wrong, or none when the asset can be used.
template <class Use>
std::optional<std::string> AssetProblem(std::string_view path, Use use) {
    nlohmann::json json;
    switch (Engine::Resources::TryLoadJson(path, json)) {
        case Engine::ResourceStatus::Loaded: {
            const std::optional<std::string> reason = use(json);
            if (!reason) return std::nullopt;
            return "cannot be used: " + *reason;
        }
        case Engine::ResourceStatus::Missing: return "is missing";
        default: return "cannot be read";
    }
}

// Each car model's animator controller, read as the car kits read it when they build the cars.
void CheckCarModels(std::vector<std::string>& problems) {
    std::vector<std::string> assets;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(Engine::Resources::Root() / SyncScene::CarModelFolder, error))
        if (entry.path().extension() == ".json")
            assets.push_back(std::string(SyncScene::CarModelFolder) + "/" + entry.path().stem().generic_string());
    std::sort(assets.begin(), assets.end());
    for (const std::string& asset : assets) {
        // The controller's reader logs what it finds wrong.
        const auto problem = AssetProblem(asset, [&asset](const nlohmann::json& json) -> std::optional<std::string> {
            if (Engine::AnimatorController::FromJson(json, asset)) return std::nullopt;
            return "it is no animator controller";
        });
        if (problem) problems.push_back(Refusal("The car model asset", asset, *problem));
    }
}

// The static data read outside the hub (the battle settings, the English texts, the store's
// catalog, the car models) are checked like the meta assets: damaged or missing, they refuse the
// start, one line each (after the loader's own line on what it could not read). False when the
// start is refused.
bool CheckShippedAssets() {
    std::vector<std::string> problems;
    std::string problem;
    if (!GameSettingsData::LoadShipped(problem))
        problems.push_back(Refusal("The battle settings asset", GameSettingsData::DEFAULT_SETTINGS_PATH, problem));
    const auto english = AssetProblem(SyncScene::EnglishLocaleTable, [](const nlohmann::json& json) -> std::optional<std::string> {
        std::string error;
        std::vector<std::string> warnings;
        if (VL::LocaleSystem::LocaleData::FromJson(json, error, warnings)) return std::nullopt;
        return error;
    });
    if (english) problems.push_back(Refusal("The English locale table", SyncScene::EnglishLocaleTable, *english));
    using VL::PurchaseSystem::LocalStore;
    const auto catalog = AssetProblem(LocalStore::CatalogAsset, [](const nlohmann::json& json) -> std::optional<std::string> {
        std::string error;
        if (LocalStore::ParseCatalog(json, error)) return std::nullopt;
        return error;
    });
    if (catalog) problems.push_back(Refusal("The product catalog", LocalStore::CatalogAsset, *catalog));
    CheckCarModels(problems);
    if (problems.empty()) return true;
    RefuseToStart(problems);
    return false;
}

}  // namespace

VL::WindowSystem::WindowManager* SyncScene::BuildWindowManager(const std::vector<VL::WindowSystem::Window*>& templates) {
    Engine::GameObject* object = Engine::RectTransform::Create(WindowManagerObjectName)->GetGameObject();
    object->AddComponent<Engine::Canvas>();
    auto* manager = object->AddComponent<VL::WindowSystem::WindowManager>();
    VL::WindowSystem::WindowManagerFade::Create(object->GetTransform());
    object->AddComponent<VL::AudioSystem::WindowManagerAudio>()->m_FadeClickSample =
        VL::AudioSystem::AudioSample::Load(FadeClickSample);
    manager->SetWindowTemplates(templates);
    return manager;
}

void SyncScene::Build(Engine::Scene&) {
    // Refused, nothing is built: the save is neither read nor written again.
    if (!CheckShippedAssets()) return;
    BuildLoader();
    BuildWindowManager(WindowTemplates::Build());
    // The fight record opens the battle's result windows through these.
    IFightHooks::Install(&ResultWindowHooks::Shared());
    // The progression opens the meta game's windows through these (the analytics layer, made
    // below, passes them on).
    IProgressionHooks::Install(&MetaWindowHooks::Shared());
    VL::MetaSystem::MetaReflection::SetRegistration(RegisterMetaClasses);
    // The meta components sit on the hub's object and come before the hub, which collects them.
    // The fight record holds the sync scene's pass until the hub has loaded the saved progress.
    Engine::GameObject* meta = Engine::GameObject::Create("Meta");
    meta->AddComponent<MetaAnalytics>();
    meta->AddComponent<MetaTimeManager>();
    meta->AddComponent<MetaBalance>();
    meta->AddComponent<MetaConsts>();
    meta->AddComponent<MetaData>();
    meta->AddComponent<MetaFight>()->m_skipGameplayTutorial = SkipGameplayTutorial;
    meta->AddComponent<VL::MetaSystem::Meta>();
    Engine::GameObject::Create("InputManager")->AddComponent<VL::Utils::InputManager>();
    BuildAudio();
    BuildAnalytics();
    Engine::GameObject::Create("LocaleSystem")->AddComponent<VL::LocaleSystem::LocaleSystem>();
    Engine::GameObject::Create("ShaderUnscaledTimeSetter")->AddComponent<ShaderUnscaledTimeSetter>();
    Engine::GameObject::Create("PurchaseManager")->AddComponent<VL::PurchaseSystem::PurchaseManager>();
    Engine::GameObject::Create("Sync")->AddComponent<Sync>();
}
