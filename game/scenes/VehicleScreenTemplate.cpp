#include "game/scenes/VehicleScreenTemplate.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichTextLabel.h"
#include "framework/audio_system/AudioSample.h"
#include "framework/meta_system/MetaContainer.h"
#include "framework/meta_system/MetaContext.h"
#include "framework/utils/RotateAroundAxis.h"
#include "game/meta_ui/BackButton.h"
#include "game/meta_ui/CanvasScreenManager.h"
#include "game/meta_ui/CanvasScreenHUDConfig.h"
#include "game/meta_ui/CanvasScreenVehicle.h"
#include "game/meta_ui/SlidePanel.h"
#include "game/meta_views/MetaCarAbilitiesView.h"
#include "game/meta_views/MetaCarLazyView.h"
#include "game/meta_views/MetaCarLazyViewAnimator.h"
#include "game/meta_views/MetaCarTrainingView.h"
#include "game/meta_views/MetaInteractiveView.h"
#include "framework/meta_system/Meta.h"
#include "game/combat/kits/CarTemplateLibrary.h"
#include "game/models/LockedCrateModel.h"
#include "game/progression/MetaCar.h"
#include "game/scenes/MetaShowroom.h"
#include "game/ui_kit/Icons.h"
#include "game/ui_kit/Kit.h"

namespace {

using Engine::Vector2;
using Kit::TextStyle;
using Theme::ButtonKind;

constexpr float kSideWidth = 330.0f;
constexpr float kSideHeight = 470.0f;
constexpr float kSideX = 640.0f - kSideWidth * 0.5f - 24.0f;
constexpr float kSideY = -20.0f;
constexpr float kBottomY = -360.0f + 56.0f;

// A rect that slides between its place and `hidden` (an anchored position).
SlidePanel* Sliding(const char* name, Engine::Transform* parent, Vector2 size, Vector2 position, Vector2 hidden) {
    Engine::RectTransform* rect = Kit::Rect(name, parent, size, position);
    auto* panel = rect->GetGameObject()->AddComponent<SlidePanel>();
    panel->m_HidePosition = hidden;
    return panel;
}

Engine::Transform* SideBody(SlidePanel* panel) {
    return Kit::Panel("Body", panel->GetTransform(), {kSideWidth, kSideHeight}, {0.0f, 0.0f});
}

Engine::RichTextLabel* Heading(Engine::Transform* body, const char* key) {
    return Kit::Label("Heading", body, {kSideWidth - 40.0f, 44.0f}, {0.0f, kSideHeight * 0.5f - 46.0f}, TextStyle::Heading, key);
}

// Four ability slots in a row, each an icon on a button with its level below and its markers.
void BuildAbilities(Engine::Transform* body, Engine::GameObject* holder) {
    auto* view = holder->AddComponent<MetaCarAbilitiesView>();
    const float size = 64.0f, gap = 10.0f;
    for (int i = 0; i < 4; ++i) {
        const float x = (static_cast<float>(i) - 1.5f) * (size + gap);
        Engine::Button* button = Kit::Button("Slot", body, {size, size}, {x, 110.0f}, ButtonKind::Default);
        view->m_AbilitiesButton.emplace_back(button);
        view->m_Abilities.emplace_back(Kit::Icon("Icon", button->GetTransform(), "", size - 14.0f, {0.0f, 0.0f}));
        view->m_AbilitiesLocked.emplace_back(Kit::LockBadge(button->GetTransform(), {size * 0.3f, size * 0.3f})->GetGameObject());
        view->m_AbilitiesUnlocked.emplace_back(
            Kit::Icon("Unlocked", button->GetTransform(), Icons::Star, 18.0f, {-size * 0.32f, size * 0.32f})->GetGameObject());
        view->m_AbilitiesLevel.emplace_back(Kit::Label("Level", body, {size, 28.0f}, {x, 110.0f - size * 0.5f - 16.0f}, TextStyle::Small));
    }
}

// The training tiles: one per experience item, tapped to feed it to the car.
void BuildTraining(Engine::Transform* body, Engine::GameObject* holder) {
    auto* view = holder->AddComponent<MetaCarTrainingView>();
    Engine::RectTransform* grid = Kit::Rect("Tiles", body, {kSideWidth - 40.0f, 300.0f}, {0.0f, -20.0f});
    auto* layout = grid->GetGameObject()->AddComponent<Engine::GridLayoutGroup>();
    layout->SetCellSize({90.0f, 90.0f});
    layout->SetSpacing({12.0f, 12.0f});
    view->m_ItemContainer = grid->GetGameObject()->AddComponent<VL::MetaSystem::MetaContainer>();
    Engine::GameObject* tile = Engine::GameObject::CreateTemplate("TrainingTile");
    tile->AddComponent<Engine::RectTransform>()->SetSizeDelta({90.0f, 90.0f});
    Engine::Button* button = Kit::Button("Feed", tile->GetTransform(), {90.0f, 90.0f}, {0.0f, 0.0f}, ButtonKind::Default);
    Kit::Icon("Icon", button->GetTransform(), Icons::Experience, 48.0f, {0.0f, 6.0f});
    tile->AddComponent<VL::MetaSystem::MetaContext>();
    auto* interactive = tile->AddComponent<MetaInteractiveView>();
    interactive->m_InteractButton = button;
    view->m_ItemTemplate = interactive;
}

Engine::GameObject* CrateTemplate() {
    Engine::GameObject* holder = Engine::GameObject::CreateTemplate("LockedCarTemplates");
    Engine::GameObject* crate = LockedCrateModel::Create(holder->GetTransform());
    auto* reveal = crate->AddComponent<MetaCarLazyViewAnimator>();
    reveal->m_SequenceTrigger = LockedCrateModel::ExplodeTrigger;
    reveal->m_StateLayer = LockedCrateModel::ExplosionLayer;
    reveal->m_StateName = LockedCrateModel::ExplosionState;
    reveal->m_explosionSFX = VL::AudioSystem::AudioSample::Load("Audio/Samples/Explosion");
    return crate;
}

}  // namespace

void VehicleShowroomStage::OnEnable() {
    if (Engine::GameObject* stage = m_Stage.Get()) stage->SetActive(false);
}

void VehicleShowroomStage::OnDisable() {
    if (Engine::GameObject* stage = m_Stage.Get()) stage->SetActive(true);
}

CanvasScreen* VehicleScreenTemplate::Build() {
    // The cars' own models come from their battle templates.
    if (VL::MetaSystem::Meta::Initialized()) CarTemplateLibrary::BindMeta(*VL::MetaSystem::Meta::Instance());
    Engine::GameObject* room = Engine::GameObject::Find(MetaShowroom::ObjectName);
    MetaShowroom* showroom = room ? room->GetComponent<MetaShowroom>() : nullptr;
    Engine::Transform* carRoot = nullptr;
    if (showroom) carRoot = Engine::GameObject::Create(CarRootName, room->GetTransform())->GetTransform();

    Engine::GameObject* object = Engine::GameObject::CreateTemplate("CanvasScreenVehicle");
    auto* rect = object->AddComponent<Engine::RectTransform>();
    rect->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    rect->SetSizeDelta({0.0f, 0.0f});
    object->AddComponent<Engine::Canvas>();
    object->AddComponent<Engine::GraphicRaycaster>();
    object->AddComponent<CanvasScreenHUDConfig>();
    auto* screen = object->AddComponent<CanvasScreenVehicle>();
    if (showroom) object->AddComponent<VehicleShowroomStage>()->m_Stage = showroom->Stage();
    Engine::Transform* root = object->GetTransform();
    screen->m_TrainHUDHeader.SetKey(TrainHeaderKey);
    screen->m_TrainHUDDesc.SetKey(TrainDescKey);

    // Dragging anywhere that no panel covers turns the car.
    Engine::RectTransform* drag = Kit::Rect("TurnArea", root, {0.0f, 0.0f}, {0.0f, 0.0f});
    drag->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    drag->GetGameObject()->AddComponent<Engine::Image>()->SetColor(Engine::Color(0.0f, 0.0f, 0.0f, 0.0f));
    auto* rotator = drag->GetGameObject()->AddComponent<VL::Utils::RotateAroundAxis>();
    rotator->m_target = carRoot;
    screen->m_CarRotator = rotator;

    Engine::GameObject* showcaseObject = Engine::GameObject::Create("Showcase", root);
    showcaseObject->AddComponent<VL::MetaSystem::MetaContext>();
    auto* showcase = showcaseObject->AddComponent<MetaCarLazyView>();
    showcase->m_CarRoot = carRoot;
    showcase->m_LockedCarTemplate = CrateTemplate();
    screen->m_CarViews.emplace_back(showcase);

    const Vector2 side{kSideWidth, kSideHeight};
    const float out = kSideWidth + 80.0f;
    screen->m_LeftBackPanel = Sliding("LeftBackPanel", root, side, {-kSideX, kSideY}, {-kSideX - out, kSideY});
    screen->m_RightBackPanel = Sliding("RightBackPanel", root, side, {kSideX, kSideY}, {kSideX + out, kSideY});
    SideBody(screen->m_LeftBackPanel.Get());
    SideBody(screen->m_RightBackPanel.Get());

    SlidePanel* leftInfo = Sliding("LeftInfoPanel", root, side, {-kSideX, kSideY}, {-kSideX - out, kSideY});
    screen->m_LeftInfoPanel = leftInfo;
    Heading(leftInfo->GetTransform(), "Vehicle.Abilities");
    Engine::GameObject* abilities = Engine::GameObject::Create("Abilities", leftInfo->GetTransform());
    abilities->AddComponent<VL::MetaSystem::MetaContext>();
    BuildAbilities(leftInfo->GetTransform(), abilities);
    screen->m_CarViews.emplace_back(abilities->GetComponent<MetaCarAbilitiesView>());
    const float buttonHeight = Theme::Sizes().buttonHeight;
    screen->m_InfoButton = Kit::Button("Info", leftInfo->GetTransform(), {kSideWidth - 60.0f, buttonHeight},
                                       {0.0f, -kSideHeight * 0.5f + 50.0f}, ButtonKind::Default, "Vehicle.Info");

    SlidePanel* rightInfo = Sliding("RightInfoPanel", root, side, {kSideX, kSideY}, {kSideX + out, kSideY});
    screen->m_RightInfoPanel = rightInfo;
    Heading(rightInfo->GetTransform(), "Vehicle.Parts");
    screen->m_TrainButton = Kit::Button("Train", rightInfo->GetTransform(), {kSideWidth - 60.0f, buttonHeight},
                                        {0.0f, -kSideHeight * 0.5f + 50.0f}, ButtonKind::Desired, "Vehicle.Train");

    SlidePanel* leftTrain = Sliding("LeftTrainPanel", root, side, {-kSideX, kSideY}, {-kSideX - out, kSideY});
    screen->m_LeftTrainPanel = leftTrain;
    Heading(leftTrain->GetTransform(), "Vehicle.Training");
    Engine::GameObject* training = Engine::GameObject::Create("Training", leftTrain->GetTransform());
    training->AddComponent<VL::MetaSystem::MetaContext>();
    BuildTraining(leftTrain->GetTransform(), training);
    screen->m_CarViews.emplace_back(training->GetComponent<MetaCarTrainingView>());

    SlidePanel* rightTrain = Sliding("RightTrainPanel", root, side, {kSideX, kSideY}, {kSideX + out, kSideY});
    screen->m_RightTrainPanel = rightTrain;
    Heading(rightTrain->GetTransform(), "Vehicle.Level");

    SlidePanel* navigation = Sliding("NavigationPanel", root, {600.0f, buttonHeight}, {0.0f, kBottomY}, {0.0f, kBottomY - 160.0f});
    screen->m_NavigationPanel = navigation;
    screen->m_LeftButton = Kit::Button("Previous", navigation->GetTransform(), {buttonHeight * 1.6f, buttonHeight},
                                       {-240.0f, 0.0f}, ButtonKind::Default, "Vehicle.Previous");
    screen->m_RightButton = Kit::Button("Next", navigation->GetTransform(), {buttonHeight * 1.6f, buttonHeight},
                                        {240.0f, 0.0f}, ButtonKind::Default, "Vehicle.Next");

    SlidePanel* unlock = Sliding("UnlockPanel", root, {200.0f, buttonHeight}, {0.0f, kBottomY}, {0.0f, kBottomY - 160.0f});
    screen->m_UnlockPanel = unlock;
    screen->m_UnlockButton = Kit::Button("Unlock", unlock->GetTransform(), {200.0f, buttonHeight}, {0.0f, 0.0f},
                                         ButtonKind::Desired, "Vehicle.Unlock");

    SlidePanel* top = Sliding("UnlockTopPanel", root, {520.0f, 90.0f}, {0.0f, 230.0f}, {0.0f, 480.0f});
    screen->m_UnlockTopPanel = top;
    Kit::Panel("Banner", top->GetTransform(), {520.0f, 90.0f}, {0.0f, 0.0f});
    Kit::Label("Title", top->GetTransform(), {480.0f, 70.0f}, {0.0f, 0.0f}, TextStyle::Title, "Vehicle.Unlocked");

    SlidePanel* bottom = Sliding("UnlockBottomPanel", root, {260.0f, buttonHeight}, {0.0f, kBottomY}, {0.0f, kBottomY - 160.0f});
    screen->m_UnlockBottomPanel = bottom;
    Engine::Button* proceed = Kit::Button("Continue", bottom->GetTransform(), {260.0f, buttonHeight}, {0.0f, 0.0f},
                                          ButtonKind::Desired, "Vehicle.Continue");
    // Back to the car's information, as the header bar's back button goes.
    proceed->GetGameObject()->AddComponent<BackButton>();
    return screen;
}

namespace {

MetaCar* FirstCar(bool unlocked) {
    if (!VL::MetaSystem::Meta::Initialized()) return nullptr;
    for (MetaCar* car : VL::MetaSystem::Meta::Instance()->FindObjects<MetaCar>())
        if (car->unlocked() == unlocked) return car;
    return nullptr;
}

CanvasScreenVehicle* OpenOn(MetaCar* car) {
    if (!CanvasScreenManager::Initialized() || !car) return nullptr;
    return CanvasScreenManager::Instance()->SwitchScreen<CanvasScreenVehicle>(Engine::Handle<MetaCar>(car), false);
}

}  // namespace

void VehicleScreenTemplate::OpenInfo() { OpenOn(FirstCar(true)); }

void VehicleScreenTemplate::OpenTrain() {
    if (CanvasScreenVehicle* screen = OpenOn(FirstCar(true))) screen->OnTrainClick();
}

void VehicleScreenTemplate::OpenLocked() { OpenOn(FirstCar(false)); }

void VehicleScreenTemplate::OpenReveal() {
    MetaCar* car = FirstCar(false);
    if (!car || !CanvasScreenManager::Initialized()) return;
    CanvasScreenManager* manager = CanvasScreenManager::Instance();
    manager->StartRoutine(CanvasScreenVehicle::ShowUnlockSequence(Engine::Handle<MetaCar>(car)));
}
