/*
 * Brings the game to a named picture: a table pairs each name with a description and a function
 * that opens that screen or window. A request for a known name leaves an opener object that
 * outlives scene changes. The opener steers from the tutorial to the meta scene, waits until the
 * meta data and window manager exist and one more step has passed, runs the entry once and
 * destroys itself. The opening functions mostly fill a window's context from the loaded meta
 * objects or from fixed figures, and many return quietly when something they need is absent.
 */
#include "game/scenes/ScreenPictures.h"

#include <any>
#include <optional>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "framework/meta_system/Meta.h"
#include "framework/window_system/WindowManager.h"
#include "game/battle_ui/GameplayLoseWindow.h"
#include "game/battle_ui/GameplayWinWindow.h"
#include "game/battle_ui/PauseGameplayWindow.h"
#include "game/meta_tutorial/MetaTutorialPicture.h"
#include "game/meta_ui/AbilityWindow.h"
#include "game/meta_ui/CarInfoWindow.h"
#include "game/meta_ui/CarPromotedWindow.h"
#include "game/meta_ui/CarTokenWindow.h"
#include "game/meta_ui/PartItemWindow.h"
#include "game/meta_ui/PlayerLevelUpWindow.h"
#include "game/meta_ui/CanvasScreenManager.h"
#include "game/meta_ui/CanvasScreenShop.h"
#include "game/meta_ui/MissingResourcesWindow.h"
#include "game/meta_ui/PlayerInfoWindow.h"
#include "game/meta_ui/RewardCollectWindow.h"
#include "game/meta_ui/SettingsWindow.h"
#include "game/models/ChestModel.h"
#include "game/progression/CarStat.h"
#include "game/progression/MetaAbility.h"
#include "game/progression/MetaCar.h"
#include "game/progression/MetaPlayer.h"
#include "game/progression/MetaResource.h"
#include "game/progression/MetaStage.h"
#include "game/scenes/GameScenes.h"
#include "game/scenes/CheatsScreenTemplate.h"
#include "game/scenes/MetaShowroom.h"
#include "game/scenes/MetaScreenTemplateParts.h"
#include "game/scenes/VehicleScreenTemplate.h"
#include "game/shell/SceneLoader.h"
#include "game/ui_kit/Icons.h"
#include "game/ui_kit/KitSheet.h"

namespace {

// Null when the current scenes hold no showroom, so callers test the result before using it.
MetaShowroom* Showroom() {
    Engine::GameObject* object = Engine::GameObject::Find(MetaShowroom::ObjectName);
    return object ? object->GetComponent<MetaShowroom>() : nullptr;
}

// Opens the window of that type over the meta scene, without its opening animation.
template <class W>
void OpenWindow() {
    // The window gets an empty context, so this suits only windows that can stand without one.
    if (VL::WindowSystem::WindowManager::Initialized())
        VL::WindowSystem::WindowManager::Instance()->OpenWindow<W>({}, {}, {}, false);
}

// Takes the first locked car in the order FindObjects gives; ShowCar puts up the crate because the
// car is locked. When every car is unlocked, the turntable stays as it was.
void ShowLockedCar() {
    MetaShowroom* room = Showroom();
    if (!room || !VL::MetaSystem::Meta::Initialized()) return;
    for (MetaCar* car : VL::MetaSystem::Meta::Instance()->FindObjects<MetaCar>())
        if (!car->unlocked()) return room->ShowCar(car);
}

// Three chests, the last one open, so that both poses show.
void ShowChests() {
    MetaShowroom* room = Showroom();
    if (!room) return;
    room->ShowChests(3);
    Engine::GameObject* stage = room->Stage();
    // ShowChests makes the chests from left to right, so the last child is the third one.
    Engine::Transform* last = stage ? stage->GetTransform()->GetChild(stage->GetTransform()->ChildCount() - 1) : nullptr;
    // Only this chest gets the trigger; the other two stay in the closed pose they were made with.
    if (auto* animator = last ? last->GetGameObject()->GetComponent<Engine::Animator>() : nullptr)
        animator->SetTrigger(ChestModel::OpenInstantlyTrigger);
}

// A rise from level 4 to 6 that unlocks two features and raises the key limit and count.
void OpenPlayerLevelUp() {
    // The figures are fixed here and not read from the player, so the picture is the same on any
    // save: the key limit rises by 5 and the key count by 6.
    PlayerLevelUpContext context;
    context.PrevLevel = 4;
    context.CurrLevel = 6;
    context.PrevKeyLimit = 20;
    context.CurrKeyLimit = 25;
    context.PrevKeyCount = 12;
    context.CurrKeyCount = 18;
    context.Unlocked = {"Raids", "Shop"};
    // A std::any gives its content back only as the exact type put in, so the type wrapped here
    // has to be the one the window asks for.
    if (VL::WindowSystem::WindowManager::Initialized())
        VL::WindowSystem::WindowManager::Instance()->OpenWindow<PlayerLevelUpWindow>(std::any(context), {}, {}, false);
}

// The first car's promotion to its next star, with the rows such a promotion gives.
void OpenCarPromoted() {
    // Both managers are tested before either Instance() is used, and an empty car list ends the
    // function before front() is called on it.
    if (!VL::MetaSystem::Meta::Initialized() || !VL::WindowSystem::WindowManager::Initialized()) return;
    const std::vector<MetaCar*> cars = VL::MetaSystem::Meta::Instance()->FindObjects<MetaCar>();
    if (cars.empty()) return;
    MetaCar* car = cars.front();
    const int32_t star = car->starLevel();
    CarPromotedWindow::Context context;
    context.Car = car;
    // The two growths belong to the car's present star and the one after it: for a car at star 2
    // they are those of stars 2 and 3. The car itself is not promoted here.
    context.PrevGrowth = car->CalculateStatsGrowthFromLevel(star);
    context.CurrGrowth = car->CalculateStatsGrowthFromLevel(star + 1);
    // The two calls differ only in the star, so everything else cancels out and the promotion's
    // own gain remains: a value of 100 at the present star and 130 at the next gives an increase
    // of 30.
    context.Increase = car->CalculateStatsValue(std::nullopt, star + 1, std::nullopt, true) -
                       car->CalculateStatsValue(std::nullopt, star, std::nullopt, true);
    VL::WindowSystem::WindowManager::Instance()->OpenWindow<CarPromotedWindow>(std::any(context), {}, {}, false);
}

void AskExitQuestion() {
    // Not through the back key: that leaves the key alone while the loading screen still shows.
    if (CanvasScreenManager::Initialized()) CanvasScreenManager::Instance()->AskExitQuestion(false);
}

// Does nothing when the gem resource or the window manager is absent.
void ShowMissingGems() {
    MetaResource* gems = MetaResource::gems();
    if (!gems || !VL::WindowSystem::WindowManager::Initialized()) return;
    MissingResourcesWindow::Context context;
    context.Resource = gems;
    // Counted from what the player holds, so the shortage is 120 on any save: with 80 gems the
    // window is told that 200 are required.
    context.RequiredCount = gems->count() + 120;
    VL::WindowSystem::WindowManager::Instance()->OpenWindow<MissingResourcesWindow>(context, {}, {}, false);
}

// The sheet is given the same header height that the screens lay their content under.
void ShowKitSheet() {
    KitSheet::Build(MetaScreenTemplateParts::HeaderBarHeight);
}

// The first unlocked car, or null.
MetaCar* FirstUnlockedCar() {
    // Testing the meta data here spares the callers that test; they only have to allow for null,
    // which also stands for a player with no unlocked car.
    if (!VL::MetaSystem::Meta::Initialized()) return nullptr;
    for (MetaCar* car : VL::MetaSystem::Meta::Instance()->FindObjects<MetaCar>())
        if (car->unlocked()) return car;
    return nullptr;
}

// Opens a window whose whole context is a car, given as a handle and not as a raw pointer. The
// window is returned so that the caller can set it up further; null means there was no car or no
// window manager.
template <class W>
W* OpenCarWindow() {
    MetaCar* car = FirstUnlockedCar();
    if (!car || !VL::WindowSystem::WindowManager::Initialized()) return nullptr;
    return VL::WindowSystem::WindowManager::Instance()->OpenWindow<W>(Engine::Handle<MetaCar>(car), {}, {}, false);
}

// The token window of the car the most stages drop, its list of those stages out.
void OpenLongestFind() {
    if (!VL::MetaSystem::Meta::Initialized() || !VL::WindowSystem::WindowManager::Initialized()) return;
    // Starts at null so that the first car is taken even if no stage drops it. The comparison is
    // strict, so the earliest car wins a tie: with 3, 5 and 5 stages the second car is chosen.
    MetaCar* most = nullptr;
    for (MetaCar* car : VL::MetaSystem::Meta::Instance()->FindObjects<MetaCar>())
        if (!most || car->StagesToFind().size() > most->StagesToFind().size()) most = car;
    if (!most) return;
    auto* window = VL::WindowSystem::WindowManager::Instance()->OpenWindow<CarTokenWindow>(Engine::Handle<MetaCar>(most), {}, {}, false);
    // The list is opened out after the window exists, as a separate step, since the context
    // carries only the car.
    if (window) window->SetExpanded(true);
}

// A three-star win of a full team, the first five cars, with what the first stage gives them.
void OpenTeamWin() {
    if (!VL::MetaSystem::Meta::Initialized() || !VL::WindowSystem::WindowManager::Initialized()) return;
    std::vector<Engine::Handle<MetaCar>> team;
    // Cars are taken in order without asking whether they are unlocked, and the size test stops
    // the team at the selection limit. With fewer cars than that the team is simply smaller.
    for (MetaCar* car : VL::MetaSystem::Meta::Instance()->FindObjects<MetaCar>())
        if (team.size() < static_cast<std::size_t>(MetaCar::MaxSelectedCars)) team.emplace_back(car);
    const std::vector<MetaStage*> stages = VL::MetaSystem::Meta::Instance()->FindObjects<MetaStage>();
    // The rewards below come from the first stage, so without any stage no window opens.
    if (stages.empty()) return;
    GameplayWinWindow::Context context;
    context.Stars = 3;
    // The rewards come from the stage's own calculation for this team, so the picture follows the
    // game's data and not figures written here.
    context.Rewards = stages.front()->CalculateRewards(team);
    VL::WindowSystem::WindowManager::Instance()->OpenWindow<GameplayWinWindow>(std::any(context), {}, {}, false);
}

// The part window of the first unlocked car's first slot, its obtain panel out when `expanded`.
void OpenPartWindow(bool expanded) {
    MetaCar* car = FirstUnlockedCar();
    // requiredItems is tested before it is dereferenced, so a car without it opens no window.
    if (!car || !car->requiredItems || !VL::WindowSystem::WindowManager::Initialized()) return;
    PartItemWindow::Context context;
    context.Item = (*car->requiredItems)[0];
    context.UnitLevel = car->carLevel();
    // The item and the installed state are read from the same slot, so installing is offered only
    // while the slot of the part shown is still unfilled. Change both indices together.
    context.AllowInstall = !car->installedItems()[0];
    auto* window = VL::WindowSystem::WindowManager::Instance()->OpenWindow<PartItemWindow>(context, {}, {}, false);
    if (window && expanded) window->SetExpanded(true);
}

// The part window over the part that needs the highest car level, for the first unlocked car:
// the greyed install button and the level the part needs.
void OpenPartWindowBeyondLevel() {
    MetaCar* car = FirstUnlockedCar();
    if (!car || !VL::WindowSystem::WindowManager::Initialized()) return;
    // Ends as the part with the highest required level, the earliest one on a tie: for levels 5,
    // 12 and 12 it is the second part. It is chosen from all parts, whether or not this car uses
    // it.
    MetaPartItem* part = nullptr;
    for (MetaPartItem* item : VL::MetaSystem::Meta::Instance()->FindObjects<MetaPartItem>())
        if (!part || item->requiredLevel > part->requiredLevel) part = item;
    if (!part) return;
    PartItemWindow::Context context;
    context.Item = Engine::Handle<MetaPartItem>(part);
    context.UnitLevel = car->carLevel();
    // Set to true so that the gap between the car's level and the part's is what greys the button,
    // not a filled slot.
    context.AllowInstall = true;
    VL::WindowSystem::WindowManager::Instance()->OpenWindow<PartItemWindow>(context, {}, {}, false);
}

// The ability window of the first unlocked car's last ability (locked on a young car).
void OpenAbility() {
    MetaCar* car = FirstUnlockedCar();
    if (!car || !VL::WindowSystem::WindowManager::Initialized()) return;
    const std::vector<Engine::Handle<MetaAbility>> abilities = car->AbilityList();
    // back() must not be called on an empty list, so a car without abilities opens nothing.
    if (abilities.empty()) return;
    VL::WindowSystem::WindowManager::Instance()->OpenWindow<AbilityWindow>(abilities.back(), {}, {}, false);
}

void OpenReward() {
    if (!VL::WindowSystem::WindowManager::Initialized()) return;
    RewardCollectWindow::Context context;
    context.rewardSprite = Engine::SpriteRegistry::Load(Icons::Gold);
    // The amount stands twice, in the link and in rewardCount below; change both together, or the
    // two will disagree.
    context.reward = VL::MetaSystem::MetaLink(MetaResource::gold(), "count", 50);
    context.rewardCount = 50;
    VL::WindowSystem::WindowManager::Instance()->OpenWindow<RewardCollectWindow>(context, {}, {}, false);
}

// The collection, or the shop on a category, without the switch's fade.
void OpenCollection() {
    if (CanvasScreenManager::Initialized())
        CanvasScreenManager::Instance()->SwitchScreen(CanvasScreenManager::ScreenRole::Collection, {}, false);
}
void OpenShop(MetaProductCategory category) {
    if (!CanvasScreenManager::Initialized()) return;
    // The category can be set only on the screen the switch returns. The cast gives null both for
    // no screen and for one of another type, and then the switch stands without a category.
    CanvasScreen* screen = CanvasScreenManager::Instance()->SwitchScreen(CanvasScreenManager::ScreenRole::Shop, {}, false);
    if (auto* shop = dynamic_cast<CanvasScreenShop*>(screen)) shop->SetCategory(category);
}


// The map, or the stage and team pages of the first unlocked stage, without the switch's fade.
void OpenMap() {
    if (CanvasScreenManager::Initialized())
        CanvasScreenManager::Instance()->SwitchScreen(CanvasScreenManager::ScreenRole::MetaMap, {}, false);
}
// One function serves both pages because each takes a stage handle as its context; the caller
// picks the page by its role.
void OpenStagePage(CanvasScreenManager::ScreenRole role) {
    if (!CanvasScreenManager::Initialized() || !VL::MetaSystem::Meta::Initialized()) return;
    // The loop ends at the first unlocked stage, and the cast to void drops the screen that
    // SwitchScreen returns. With no unlocked stage the page in front stays.
    for (MetaStage* stage : VL::MetaSystem::Meta::Instance()->FindObjects<MetaStage>())
        if (stage->unlocked())
            return void(CanvasScreenManager::Instance()->SwitchScreen(role, std::any(Engine::Handle<MetaStage>(stage)), false));
}

// The player's card, opened without its animation.
PlayerInfoWindow* OpenPlayerInfo() {
    // Returns null when there is no local player or no window manager; the entries that go on from
    // the card to a second window depend on that.
    MetaPlayer* player = MetaPlayer::local();
    if (!player || !VL::WindowSystem::WindowManager::Initialized()) return nullptr;
    return VL::WindowSystem::WindowManager::Instance()->OpenWindow<PlayerInfoWindow>(
        std::any(Engine::Handle<MetaPlayer>(player)), {}, {}, false);
}
}  // namespace

const std::vector<ScreenPictures::Entry>& ScreenPictures::Entries() {
    // Built on the first call and kept for the rest of the run, so the pointers Find returns stay
    // valid. Names must be unique, since Find stops at the first match. The "Meta" entry opens
    // nothing because the scene itself is its picture.
    static const std::vector<Entry> entries{
        {"Meta", "the meta scene: the hub under the header bar", [] {}},
        {"QuestionWindow", "the quit question of the back key", &AskExitQuestion},
        {"MissingResourcesWindow", "the missing-resources window short of 120 gems", &ShowMissingGems},
        {"LockedCar", "the showroom with a locked car's crate", &ShowLockedCar},
        {"Chests", "the showroom with a row of three chests, the last one open", &ShowChests},
        {"Vehicle", "the vehicle screen on the first unlocked car", &VehicleScreenTemplate::OpenInfo},
        {"VehicleTrain", "the vehicle screen's training", &VehicleScreenTemplate::OpenTrain},
        {"VehicleLocked", "the vehicle screen on the first locked car, in its crate", &VehicleScreenTemplate::OpenLocked},
        {"VehicleReveal", "the first locked car's unlock reveal, as the tutorial plays it", &VehicleScreenTemplate::OpenReveal},
        {"Collection", "the collection of every car", &OpenCollection},
        {"Shop", "the shop's reinforcements", [] { OpenShop(MetaProductCategory::Reinforcements); }},
        {"ShopSupplies", "the shop's supplies", [] { OpenShop(MetaProductCategory::Supplies); }},
        {"ShopGems", "the shop's gem packs", [] { OpenShop(MetaProductCategory::Gems); }},
        {"Cheats", "the cheat screen (a --dev run only)", &CheatsScreenTemplate::Open},
        {"UiKit", "every part of the interface kit on one sheet", &ShowKitSheet},
        {"MetaTutorial", "the meta tutorial's fade, arrow and speech box over the meta scene", &MetaTutorialPicture::Show},
        {"GameplayWinWindow", "the battle's win window without its context", &OpenWindow<GameplayWinWindow>},
        {"GameplayWinWindowTeam", "the win window of three stars with a full team's five cards", &OpenTeamWin},
        {"GameplayLoseWindow", "the battle's loss window without its context", &OpenWindow<GameplayLoseWindow>},
        {"PauseGameplayWindow", "the battle's pause window", &OpenWindow<PauseGameplayWindow>},
        {"PlayerLevelUpWindow", "the level-up window from level 4 to 6", &OpenPlayerLevelUp},
        {"CarPromotedWindow", "the promotion window of the first car", &OpenCarPromoted},
        {"CarInfoWindow", "the first unlocked car's card with its part slots", [] { OpenCarWindow<CarInfoWindow>(); }},
        {"CarTokenWindow", "the first unlocked car's tokens and promotion", [] { OpenCarWindow<CarTokenWindow>(); }},
        {"CarTokenWindowFind", "the same tokens with the stages that drop them",
         [] {
             // The same opener as the plain token entry; opening out the list is the only
             // difference, and it is skipped when no window came up.
             if (CarTokenWindow* window = OpenCarWindow<CarTokenWindow>()) window->SetExpanded(true);
         }},
        {"CarTokenWindowFindMost", "the tokens of the car the most stages drop, with those stages", &OpenLongestFind},
        {"PartItemWindow", "the part of the first unlocked car's first slot", [] { OpenPartWindow(false); }},
        {"PartItemWindowObtain", "the same part with the way to obtain it", [] { OpenPartWindow(true); }},
        {"PartItemWindowBeyondLevel", "the part that needs the highest car level, greyed for the first car", &OpenPartWindowBeyondLevel},
        {"RewardCollectWindow", "a reward of 50 gold to claim", &OpenReward},
        {"AbilityWindow", "the first unlocked car's last ability", &OpenAbility},
        {"MetaMap", "the campaign map on its first chapter", &OpenMap},
        {"Stage", "the first stage's page with its enemies and rewards",
         [] { OpenStagePage(CanvasScreenManager::ScreenRole::Stage); }},
        {"SelectTeam", "the team page of the first stage", [] { OpenStagePage(CanvasScreenManager::ScreenRole::SelectTeam); }},
        {"SettingsWindow", "the settings with the sound switches and the support mail", [] { SettingsWindowOpener().Open(); }},
        {"PlayerInfoWindow", "the player's card", [] { OpenPlayerInfo(); }},
        {"ChangeNameWindow", "the rename window over the player's card",
         [] {
             // The second window is reached through the card's own handler, so the card has to be
             // opened first.
             if (PlayerInfoWindow* card = OpenPlayerInfo()) card->OnChangeNameClicked();
         }},
        {"ChooseAvatarWindow", "the avatar chooser over the player's card",
         [] {
             // As with the rename window, no card means no chooser.
             if (PlayerInfoWindow* card = OpenPlayerInfo()) card->OnAvatarSwitchClick();
         }},
    };
    return entries;
}

// The name must match an entry exactly, including upper and lower case; any other name gives null.
const ScreenPictures::Entry* ScreenPictures::Find(const std::string& name) {
    for (const Entry& entry : Entries())
        if (name == entry.name) return &entry;
    return nullptr;
}

// An unknown name is refused at once and leaves no object behind. True means only that an opener
// is waiting: the picture itself appears later, from the opener's Update.
bool ScreenPictures::OpenWhenReady(const std::string& name) {
    if (!Find(name)) return false;
    Engine::GameObject* object = Engine::GameObject::Create("ScreenPictureOpener");
    // The opener may have to live through the switch from the tutorial to the meta scene, which
    // would otherwise destroy it along with the scene it was made in.
    Engine::SceneManager::DontDestroyOnLoad(object);
    object->AddComponent<ScreenPictureOpener>()->m_name = name;
    return true;
}

// Runs each frame until the meta scene is ready; every early return below means trying again on
// the next one.
void ScreenPictureOpener::Update() {
    const Engine::Scene* scene = Engine::SceneManager::GetActiveScene();
    // A fresh data folder starts in the battle tutorial: the picture's screen is in the meta
    // scene, so the tutorial gives way to it, unplayed (the next ordinary start begins it).
    if (scene && scene->Name() == GameScenes::TutorialScene && SceneLoader::Initialized() &&
        !SceneLoader::Instance()->loading()) {
        // Asked for only while no load is running, so that a switch already under way is not
        // requested again each frame.
        SceneLoader::Instance()->SwitchToMeta(SceneLoader::Priority::Tutorial);
        return;
    }
    // The entry gets a single try and many of the opening functions do nothing without these two
    // managers, so both must exist before it runs.
    if (!scene || scene->Name() != GameScenes::MetaScene || !VL::MetaSystem::Meta::Initialized() ||
        !VL::WindowSystem::WindowManager::Initialized())
        return;
    // The scene's own objects take their first step before the entry changes them.
    if (!m_waited) {
        m_waited = true;
        return;
    }
    if (const ScreenPictures::Entry* entry = ScreenPictures::Find(m_name)) entry->open();
    // Without this the entry would be opened again on every following frame.
    Engine::Object::Destroy(GetGameObject());
}
