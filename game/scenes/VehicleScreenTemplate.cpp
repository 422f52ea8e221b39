/*
 * Assembles the screen on which a car is shown, trained, unlocked and promoted, as a template made
 * in code. Build creates sliding panels, puts views on them and hands both to CanvasScreenVehicle:
 * the panels through its own fields, the views through m_CarViews, a list that grows during the
 * build and is also searched in it, so the order of the calls matters. Templates and render assets
 * made on the way are recorded in a VehicleTemplateKeeper outside the screen, which destroys them
 * when it is destroyed itself. The Open functions at the end bring a car onto the screen in a
 * given mode.
 */
#include "game/scenes/VehicleScreenTemplate.h"

#include "engine/core/GameObject.h"
#include "engine/render/AssetStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichTextLabel.h"
#include "framework/audio_system/AudioSample.h"
#include "framework/meta_system/Meta.h"
#include "framework/meta_system/MetaContainer.h"
#include "framework/meta_system/MetaContext.h"
#include "framework/utils/RotateAroundAxis.h"
#include "game/combat/kits/CarTemplateLibrary.h"
#include "game/meta_ui/BackButton.h"
#include "game/meta_ui/CanvasScreenHUDConfig.h"
#include "game/meta_ui/MetaScreenObject.h"
#include "game/meta_ui/CanvasScreenManager.h"
#include "game/meta_ui/CanvasScreenVehicle.h"
#include "game/meta_ui/CarViewTemplates.h"
#include "game/meta_ui/SlidePanel.h"
#include "game/meta_views/MetaCarAbilitiesView.h"
#include "game/meta_views/MetaCarAudioView.h"
#include "game/meta_views/MetaCarBasicView.h"
#include "game/meta_views/MetaCarLazyView.h"
#include "game/meta_views/MetaCarLazyViewAnimator.h"
#include "game/meta_views/MetaCarStatsView.h"
#include "game/meta_views/MetaCarTokensView.h"
#include "game/meta_views/MetaCarTrainingView.h"
#include "game/meta_views/MetaInteractiveView.h"
#include "game/meta_views/MetaXpItemView.h"
#include "game/models/LockedCrateModel.h"
#include "game/progression/MetaCar.h"
#include "game/scenes/MetaShowroom.h"
#include "game/ui_kit/Icons.h"
#include "game/ui_kit/Kit.h"
#include "game/ui_kit/KitPictures.h"
#include "game/meta_tutorial/MetaTutorialScript.h"
#include "game/shell/NamedObject.h"

namespace {

using Engine::Vector2;
using Kit::TextStyle;
using Theme::ButtonKind;

// The side columns: a short back block at the top (shown in Info and Train) over a tall block
// that changes with the mode, between the header bar and the navigation row.
constexpr float kSideWidth = 400.0f;
// Measured from the middle of the screen's height, the top block covers 80 to 250 and the low
// block -240 to 70, which leaves 10 units between them. Change a height together with its centre,
// or the blocks overlap.
constexpr float kTopHeight = 170.0f;
constexpr float kTopY = 165.0f;
constexpr float kLowHeight = 310.0f;
constexpr float kLowY = -85.0f;
// From the screen's left and right edges to the columns' centres.
constexpr float kSideInset = kSideWidth * 0.5f + 24.0f;
// The centre line, at -304, of three panels: the navigation row, the unlock controls and the
// continue button. They take the same place, so two of them shown at once would cover each other.
constexpr float kBottomY = -360.0f + 56.0f;
// How far a side panel slides out past its edge.
constexpr float kSideOut = kSideWidth + 80.0f;
// Leaves a margin of 20 on either side of a column, so 360 of its 400 can be used.
constexpr float kContentWidth = kSideWidth - 40.0f;
// The part slots are laid out 460 wide and 190 tall, and shrunk to the column.
constexpr float kPartsWidth = 460.0f;
constexpr float kPartsHeight = 190.0f;
// 360 / 460, about 0.78, which makes the 190 tall slots about 149 tall in the column.
constexpr float kPartsScale = kContentWidth / kPartsWidth;

enum class Side { Left, Right, Centre };

// A rect that slides between its place and `away` from it, anchored on the screen's left or
// right edge (or its centre) so that wider screens keep the panels at their edges.
SlidePanel* Sliding(const char* name, Engine::Transform* parent, Side side, Vector2 size, Vector2 position, Vector2 away) {
    Engine::RectTransform* rect = Kit::Rect(name, parent, size, {0.0f, 0.0f});
    // The two anchors get the same x, so the rect keeps the size it was given and `position`
    // counts from that edge: 224 for a left column, -224 for a right one.
    const float x = side == Side::Left ? 0.0f : side == Side::Right ? 1.0f : 0.5f;
    rect->SetAnchors({x, 0.5f}, {x, 0.5f});
    rect->SetAnchoredPosition(position);
    // The panel takes its shown place as it is created.
    auto* panel = rect->GetGameObject()->AddComponent<SlidePanel>();
    // The hidden place is a full position, not an offset. A left column shown at 224 hides at 224
    // - 480 = -256; its right edge, 200 further on, is then still 56 units outside the screen.
    panel->m_HidePosition = position + away;
    return panel;
}

// A side panel with its body, `height` tall at `y`.
SlidePanel* SidePanel(const char* name, Engine::Transform* root, Side side, float height, float y) {
    // The right side mirrors the left: position and slide direction both change sign, so each
    // column leaves over its own edge.
    const float x = side == Side::Left ? kSideInset : -kSideInset;
    const float out = side == Side::Left ? -kSideOut : kSideOut;
    SlidePanel* panel = Sliding(name, root, side, {kSideWidth, height}, {x, y}, {out, 0.0f});
    Kit::Panel("Body", panel->GetTransform(), {kSideWidth, height}, {0.0f, 0.0f});
    return panel;
}

// The heading's centre lies 32 below the panel's top edge, at 155 - 32 = 123, so content placed by
// the caller has to start below it.
SlidePanel* LowPanel(const char* name, Engine::Transform* root, Side side, const char* heading) {
    SlidePanel* panel = SidePanel(name, root, side, kLowHeight, kLowY);
    Kit::Label("Heading", panel->GetTransform(), {kContentWidth, 44.0f}, {0.0f, kLowHeight * 0.5f - 32.0f}, TextStyle::Heading, heading);
    return panel;
}

// An empty place another view fills.
void Place(const char* name, Engine::Transform* parent, Vector2 size, Vector2 position) { Kit::Rect(name, parent, size, position); }

// Four ability slots in a row, each an icon on a button with its level below and its markers.
void BuildAbilities(MetaCarAbilitiesView& view, Engine::Transform* body) {
    // Four slots and three gaps take 4 * 72 + 3 * 14 = 330 of the column's 360. A larger slot or a
    // fifth one needs these numbers worked out again.
    const float size = 72.0f, gap = 14.0f, y = 40.0f;
    for (int i = 0; i < 4; ++i) {
        // Subtracting 1.5 centres the row on the body: the slots land at -129, -43, 43 and 129.
        const float x = (static_cast<float>(i) - 1.5f) * (size + gap);
        Engine::Button* button = Kit::Button("Slot", body, {size, size}, {x, y}, ButtonKind::Default);
        // The view's lists run in parallel: entry i of each belongs to slot i. Each pass therefore
        // has to add exactly one entry to every one of them.
        view.m_AbilitiesButton.emplace_back(button);
        view.m_Abilities.emplace_back(Kit::Icon("Icon", button->GetTransform(), Icons::AbilityEmpty, size - 14.0f, {0.0f, 0.0f}));
        view.m_AbilitiesLocked.emplace_back(Kit::LockBadge(button->GetTransform(), {size * 0.3f, size * 0.3f})->GetGameObject());
        view.m_AbilitiesUnlocked.emplace_back(
            Kit::Icon("Unlocked", button->GetTransform(), Icons::Star, 18.0f, {-size * 0.32f, size * 0.32f})->GetGameObject());
        view.m_AbilitiesLevel.emplace_back(Kit::Label("Level", body, {size, 26.0f}, {x, y - size * 0.5f - 15.0f}, TextStyle::Small));
    }
}

// The five main stats, a row each: the name, the value and what a level adds.
void BuildStats(MetaCarStatsView& view, Engine::Transform* body) {
    // Member pointers let one loop create the labels and store them in the view's separate fields.
    // A further stat takes one more row in the table, provided the view has two fields for it.
    struct Row {
        const char* key;
        MetaCarStatsView::Label MetaCarStatsView::*value;
        MetaCarStatsView::Label MetaCarStatsView::*growth;
    };
    const Row rows[] = {
        {"Stat.Health", &MetaCarStatsView::m_Health, &MetaCarStatsView::m_HealthGrowth},
        {"Stat.PhysDmg", &MetaCarStatsView::m_PhysDmg, &MetaCarStatsView::m_PhysDmgGrowth},
        {"Stat.SpecDmg", &MetaCarStatsView::m_SpecDmg, &MetaCarStatsView::m_SpecDmgGrowth},
        {"Stat.Armor", &MetaCarStatsView::m_Armor, &MetaCarStatsView::m_ArmorGrowth},
        {"Stat.Resistance", &MetaCarStatsView::m_Resistance, &MetaCarStatsView::m_ResistanceGrowth},
    };
    // With w = 380 the columns are 212.8, 87.4 and 79.8 wide. The value column ends at 110.2 from
    // the centre, just where the growth column begins.
    const float rowHeight = 40.0f, w = kSideWidth - 20.0f;
    // Name, value and growth take 56, 23 and 21 hundredths of the row, from the left.
    const float nameWidth = w * 0.56f, valueWidth = w * 0.23f, growthWidth = w * 0.21f;
    // The rows go down from here in steps of 40: 64, 24, -16, -56 and -96. The panel's lower edge
    // is at -155, so one more row at -136 would just touch it.
    float y = 64.0f;
    // The caption is 60 wider than the growth column it stands over. Its centre is worked out from
    // the right edge, so the extra width reaches to the left and the right-aligned text still
    // lines up with the numbers below.
    Engine::RichTextLabel* caption = Kit::Label("PerLevel", body, {growthWidth + 60.0f, 26.0f},
                                                {w * 0.5f - (growthWidth + 60.0f) * 0.5f, y + 30.0f}, TextStyle::Small,
                                                VehicleScreenTemplate::StatsPerLevelKey);
    caption->SetAlignment(Engine::TextAlignment::Right);
    caption->SetColor(Theme::Colors().textMuted);
    for (const Row& row : rows) {
        Engine::RichTextLabel* name =
            Kit::Label("Name", body, {nameWidth, rowHeight}, {-w * 0.5f + nameWidth * 0.5f, y}, TextStyle::Small, row.key);
        name->SetAlignment(Engine::TextAlignment::Left);
        Engine::RichTextLabel* value = Kit::Label("Value", body, {valueWidth, rowHeight},
                                                  {-w * 0.5f + nameWidth + valueWidth * 0.5f, y}, TextStyle::Body);
        value->SetAlignment(Engine::TextAlignment::Right);
        view.*row.value = value;
        Engine::RichTextLabel* growth =
            Kit::Label("Growth", body, {growthWidth, rowHeight}, {w * 0.5f - growthWidth * 0.5f, y}, TextStyle::Small);
        growth->SetAlignment(Engine::TextAlignment::Right);
        view.*row.growth = growth;
        y -= rowHeight;
    }
}

// The training tiles: one per experience item, tapped to feed it to the car; each shows the
// item's icon in its rarity's frame, the experience it gives and how many the player holds,
// greyed while none is held. The tile template is `keeper`'s to free.
void BuildTraining(MetaCarTrainingView& view, Engine::Transform* body, VehicleTemplateKeeper& keeper) {
    const Vector2 cell{112.0f, 112.0f};
    // The width holds exactly three tiles, 3 * 112 + 2 * 12 = 360, and the height two rows, 2 *
    // 112 + 12 = 236. A wider tile or gap would leave room for two in a row.
    Engine::RectTransform* grid = Kit::Rect("Tiles", body, {kContentWidth, cell.y * 2.0f + 12.0f}, {0.0f, -24.0f});
    auto* layout = grid->GetGameObject()->AddComponent<Engine::GridLayoutGroup>();
    layout->SetCellSize(cell);
    layout->SetSpacing({12.0f, 12.0f});
    view.m_ItemContainer = grid->GetGameObject()->AddComponent<VL::MetaSystem::MetaContainer>();
    // The tile is built once as a template and is not a child of the grid, so the screen's object
    // tree does not cover it. That is why it goes to the keeper at once.
    Engine::GameObject* tile = CarViewTemplates::EntryTemplate("TrainingTile", cell);
    keeper.m_Templates.emplace_back(tile);
    Engine::Button* button = Kit::Button("Feed", tile->GetTransform(), cell, {0.0f, 0.0f}, ButtonKind::Default);
    // The tile's pictures and texts hang under the button, not under the tile, so they belong to
    // the face that is pressed.
    Engine::Transform* face = button->GetTransform();
    auto* item = tile->AddComponent<MetaXpItemView>();
    for (const auto& frame : CarViewTemplates::RarityFrames(face, cell - Vector2{6.0f, 6.0f})) item->m_Rarities.push_back(frame);
    item->m_IconImage = Kit::Icon("Icon", face, Icons::Experience, 52.0f, {0.0f, 14.0f});
    // The gain and the count stay inside the rarity frame.
    item->m_GainText = Kit::Label("Gain", face, {cell.x - 24.0f, 26.0f}, {0.0f, -30.0f}, TextStyle::Small);
    item->m_GainText->SetFontSize(Kit::FontSizeOf(TextStyle::Small) * 0.82f);
    item->m_GainTextFormat = VL::LocaleSystem::LocaleString(VehicleScreenTemplate::TrainGainKey);
    item->m_GainTextDefaultColor = Theme::Colors().textOnButton;
    item->m_ZeroEffectTextColor = Theme::Colors().textMuted;
    // The count sits in the upper right of the tile: its centre is at 56 - 38 = 18 across and 56 -
    // 32 = 24 up, so its box ends 16 short of the tile's right edge.
    Engine::RichTextLabel* count =
        Kit::Label("Count", face, {44.0f, 36.0f}, {cell.x * 0.5f - 38.0f, cell.y * 0.5f - 32.0f}, TextStyle::Number);
    count->SetFontSize(Kit::FontSizeOf(TextStyle::Number) * 0.8f);
    count->SetAlignment(Engine::TextAlignment::Right);
    item->m_CountText = count;
    // While none is held the tile is dimmed.
    Engine::Image* dim = Kit::Card("Empty", face, cell - Vector2{4.0f, 4.0f}, {0.0f, 0.0f});
    // Black at 45 percent, so the icon and the texts still show through the dimmed tile.
    dim->SetColor(Engine::Color(0.0f, 0.0f, 0.0f, 0.45f));
    // The cover lies over the whole face; it must not take the pointer from the button.
    dim->SetRaycastTarget(false);
    item->m_ZeroGroup = {Engine::Handle<Engine::GameObject>(dim->GetGameObject())};
    // The graphics that change their look at zero are the icon and the button's own image. The
    // gain text has its own pair of colours, set above.
    item->m_ZeroEffect = {Engine::Handle<Engine::Graphic>(item->m_IconImage.Get()),
                          Engine::Handle<Engine::Graphic>(button->GetComponent<Engine::Image>())};
    auto* interactive = tile->AddComponent<MetaInteractiveView>();
    interactive->m_InteractButton = button;
    view.m_ItemTemplate = interactive;
}

// The crate a locked car waits in, as a template for the showcase, with its reveal.
Engine::GameObject* CrateTemplate() {
    // The crate hangs under a template holder, and the function returns the crate, not the holder.
    // The caller has to reach the holder through the crate's parent to free both.
    Engine::GameObject* holder = Engine::GameObject::CreateTemplate("LockedCarTemplates");
    Engine::GameObject* crate = LockedCrateModel::Create(holder->GetTransform());
    constexpr float scale = LockedCrateModel::ShowroomScale;
    crate->GetTransform()->SetLocalScale({scale, scale, scale});
    auto* reveal = crate->AddComponent<MetaCarLazyViewAnimator>();
    // Trigger, layer and state name all come from the crate's model, so the reveal stays in step
    // with the animator it drives.
    reveal->m_SequenceTrigger = LockedCrateModel::ExplodeTrigger;
    reveal->m_StateLayer = LockedCrateModel::ExplosionLayer;
    reveal->m_StateName = LockedCrateModel::ExplosionState;
    reveal->m_explosionSFX = VL::AudioSystem::AudioSample::Load("Audio/Samples/Explosion");
    return crate;
}

// Gives a view an object of its own under `parent`, with its MetaContext added before the view.
// The widgets it drives may hang elsewhere, as the view reaches them through its fields. The
// caller still has to add the view to the screen's m_CarViews.
template <class View>
View* ViewOn(const char* name, Engine::Transform* parent) {
    Engine::GameObject* object = Engine::GameObject::Create(name, parent);
    object->AddComponent<VL::MetaSystem::MetaContext>();
    return object->AddComponent<View>();
}

// The unlock panel's controls under the token bar: a locked car's unlock (greyed, opening the
// token window, while the tokens are short), an unlocked car's promotion with its gold cost
// (greyed, opening the token window, while it is not possible) or the top-star note.
void BuildUnlockControls(CanvasScreenVehicle& screen, Engine::Transform* panel) {
    // The token view is not created here: it is looked up among the views gathered so far, and the
    // first one found is used. This function therefore has to run after the call that fills the
    // vehicle places.
    MetaCarTokensView* tokens = nullptr;
    for (const auto& view : screen.m_CarViews)
        if (!tokens) tokens = dynamic_cast<MetaCarTokensView*>(view.Get());
    auto* state = ViewOn<MetaCarBasicView>("UnlockState", panel);
    screen.m_CarViews.emplace_back(state);
    const float height = Theme::Sizes().buttonHeight, width = 240.0f;

    // The locked and the promotion group are laid on the same spot, and so are the buttons within
    // each. Which one is seen depends on the view groups they are registered in, so a control left
    // out of its group would stay on top of the others or under them.
    Engine::Transform* locked = Kit::Rect("Locked", panel, {width, height}, {0.0f, 0.0f});
    state->m_LockedGroup.emplace_back(locked->GetGameObject());
    screen.m_UnlockButton = Kit::Button("Unlock", locked, {width, height}, {0.0f, 0.0f}, ButtonKind::Desired, "Vehicle.Unlock");
    state->m_UnlockPossibleGroup.emplace_back(screen.m_UnlockButton->GetGameObject());
    // A second button under the same caption, in the disabled style. It is a real button, as a tap
    // on it has to open the token window.
    Engine::Button* short_ = Kit::Button("UnlockImpossible", locked, {width, height}, {0.0f, 0.0f}, ButtonKind::Disabled,
                                         "Vehicle.Unlock");
    state->m_UnlockImpossibleGroup.emplace_back(short_->GetGameObject());

    Engine::Transform* promotion = Kit::Rect("Promotion", panel, {width, height}, {0.0f, 0.0f});
    state->m_UnlockedGroup.emplace_back(promotion->GetGameObject());
    // Without a token view the locked car's buttons exist, but the promotion group stays empty and
    // the greyed unlock button is tied to no window.
    if (!tokens) return;
    tokens->m_TokenWindowButtons.emplace_back(short_);
    Engine::RichTextLabel* cost = nullptr;
    // PricedButton hands back its price label through the last argument, which is why `cost` is
    // declared before it.
    Engine::Button* promote = Kit::PricedButton("Promote", promotion, {width, height}, {0.0f, 0.0f},
                                               ButtonKind::Desired, CarViewTemplates::PromoteKey, cost);
    tokens->m_UpgradeCostText = cost;
    tokens->m_UpgradeButtons.emplace_back(promote);
    tokens->m_UpgradeGroup.emplace_back(promote->GetGameObject());
    Engine::Button* cannot = Kit::Button("PromoteImpossible", promotion, {width, height}, {0.0f, 0.0f},
                                         ButtonKind::Disabled, CarViewTemplates::PromoteKey);
    tokens->m_TokenWindowButtons.emplace_back(cannot);
    tokens->m_DefaultGroup.emplace_back(cannot->GetGameObject());
    Engine::RichTextLabel* max = Kit::Label("MaxStars", promotion, {width + 100.0f, height}, {0.0f, 0.0f},
                                            TextStyle::Heading, CarViewTemplates::MaxStarsKey);
    tokens->m_MaxGroup.emplace_back(max->GetGameObject());
}

// The button sits near the foot of a low panel, its centre at -155 + 62 = -93, so the two columns'
// wide buttons stand at the same height.
Engine::Button* WideButton(const char* name, Engine::Transform* panel, ButtonKind kind, const char* key) {
    return Kit::Button(name, panel, {kContentWidth, Theme::Sizes().buttonHeight}, {0.0f, -kLowHeight * 0.5f + 62.0f}, kind, key);
}

}  // namespace

// The handles are tested first because an object may already be gone by now, for instance
// destroyed along with the scene. Clearing the lists afterwards leaves no handles behind.
void VehicleTemplateKeeper::OnDestroy() {
    for (const auto& asset : m_Assets)
        if (asset) Engine::Object::Destroy(asset.Get());
    for (const auto& object : m_Templates)
        if (object) Engine::Object::Destroy(object.Get());
    m_Assets.clear();
    m_Templates.clear();
}

// The showroom's stage is the reverse of this screen: hidden while the screen is enabled and back
// when it is disabled. A stage that no longer exists is passed over.
void VehicleShowroomStage::OnEnable() {
    if (Engine::GameObject* stage = m_Stage.Get()) stage->SetActive(false);
}

void VehicleShowroomStage::OnDisable() {
    if (Engine::GameObject* stage = m_Stage.Get()) stage->SetActive(true);
}

CanvasScreen* VehicleScreenTemplate::Build() {
    // Notes how many render assets exist before anything is built. The last step of this function
    // gives the keeper those adopted since, so whatever creates assets for the screen has to stand
    // between the two.
    const std::size_t mark = Engine::AssetStore::Current().AssetCount();
    // The cars' own models come from their battle templates.
    if (VL::MetaSystem::Meta::Initialized()) CarTemplateLibrary::BindMeta(*VL::MetaSystem::Meta::Instance());
    // The showroom is optional. Without it the car root is created with no parent, and no
    // component is added to hide the stage.
    Engine::GameObject* room = Engine::GameObject::Find(MetaShowroom::ObjectName);
    MetaShowroom* showroom = room ? room->GetComponent<MetaShowroom>() : nullptr;
    Engine::GameObject* carRoot = Engine::GameObject::Create(CarRootName, room ? room->GetTransform() : nullptr);
    // The keeper sits on the car root, outside the screen's own object, because that object is
    // itself one of the templates it destroys.
    auto* keeper = carRoot->AddComponent<VehicleTemplateKeeper>();

    Engine::GameObject* object = MetaScreenTemplateParts::ScreenObject(
        "CanvasScreenVehicle", CanvasScreenHUDConfig::LeftPanelMode::BackWithDescription,
        CanvasScreenHUDConfig::RightPanelMode::BackToHub,
        CanvasScreenHUDModes::ResourcesPanelMode::Gems | CanvasScreenHUDModes::ResourcesPanelMode::Gold,
        MetaScreenTemplateParts::PageWorld::Shown);
    keeper->m_Templates.emplace_back(object);
    auto* screen = object->AddComponent<CanvasScreenVehicle>();
    if (showroom) object->AddComponent<VehicleShowroomStage>()->m_Stage = showroom->Stage();
    Engine::Transform* root = object->GetTransform();
    screen->m_TrainHUDHeader.SetKey(TrainHeaderKey);
    screen->m_TrainHUDDesc.SetKey(TrainDescKey);

    // Dragging anywhere that no panel covers turns the car.
    Engine::RectTransform* drag = Kit::Rect("TurnArea", root, {0.0f, 0.0f}, {0.0f, 0.0f});
    drag->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    // The image is fully transparent: it is there to give the pointer something to hit, not to be
    // seen.
    drag->GetGameObject()->AddComponent<Engine::Image>()->SetColor(Engine::Color(0.0f, 0.0f, 0.0f, 0.0f));
    auto* rotator = drag->GetGameObject()->AddComponent<VL::Utils::RotateAroundAxis>();
    // The drag turns the car root, and the showcase below uses the same root for its car, so the
    // rotation carries over when another car is shown.
    rotator->m_target = carRoot->GetTransform();
    screen->m_CarRotator = rotator;

    auto* showcase = ViewOn<MetaCarLazyView>("Showcase", root);
    showcase->m_CarRoot = carRoot->GetTransform();
    Engine::GameObject* crate = CrateTemplate();
    // The holder above the crate is recorded, not the crate, so that destroying it takes both.
    keeper->m_Templates.emplace_back(crate->GetTransform()->Parent()->GetGameObject());
    showcase->m_LockedCarTemplate = crate;
    screen->m_CarViews.emplace_back(showcase);

    // The back blocks hold the car's card (left) and its level and experience (right).
    screen->m_LeftBackPanel = SidePanel("LeftBackPanel", root, Side::Left, kTopHeight, kTopY);
    // Only an empty rect with a known name is made here. FillVehiclePlaces, called near the end,
    // is given the root and puts the content in.
    Place(CardPlace, screen->m_LeftBackPanel->GetTransform(), {kContentWidth, kTopHeight - 20.0f}, {0.0f, 0.0f});
    screen->m_RightBackPanel = SidePanel("RightBackPanel", root, Side::Right, kTopHeight, kTopY);
    Place(ExperiencePlace, screen->m_RightBackPanel->GetTransform(), {kContentWidth, kTopHeight - 20.0f}, {0.0f, 0.0f});

    SlidePanel* leftInfo = LowPanel("LeftInfoPanel", root, Side::Left, "Vehicle.Abilities");
    screen->m_LeftInfoPanel = leftInfo;
    auto* abilities = ViewOn<MetaCarAbilitiesView>("Abilities", leftInfo->GetTransform());
    BuildAbilities(*abilities, leftInfo->GetTransform());
    screen->m_CarViews.emplace_back(abilities);
    screen->m_InfoButton = WideButton("Info", leftInfo->GetTransform(), ButtonKind::Default, "Vehicle.Info");

    // The part slots carry their own title.
    SlidePanel* rightInfo = SidePanel("RightInfoPanel", root, Side::Right, kLowHeight, kLowY);
    screen->m_RightInfoPanel = rightInfo;
    // Gives the panel a name the meta tutorial's script shares, so renaming has to go through that
    // constant.
    rightInfo->GetGameObject()->AddComponent<NamedObject>()->globalName = MetaTutorialScript::VehiclePartsContainer;
    const float partsTop = kLowHeight * 0.5f - 14.0f;
    // The rect keeps its full layout size and is shrunk by its scale, so half of its height has to
    // be scaled too when it is hung from the top: 141 - 95 * 0.78 gives a centre at about 67.
    Engine::RectTransform* parts = Kit::Rect(PartsPlace, rightInfo->GetTransform(), {kPartsWidth, kPartsHeight},
                                             {0.0f, partsTop - kPartsHeight * 0.5f * kPartsScale});
    parts->SetLocalScale({kPartsScale, kPartsScale, 1.0f});
    screen->m_TrainButton = WideButton("Train", rightInfo->GetTransform(), ButtonKind::Desired, "Vehicle.Train");
    // A locked car has nothing to train: the button shows only while the car is unlocked.
    auto* trainState = ViewOn<MetaCarBasicView>("TrainState", rightInfo->GetTransform());
    trainState->m_UnlockedGroup = {Engine::Handle<Engine::GameObject>(screen->m_TrainButton->GetGameObject())};
    screen->m_CarViews.emplace_back(trainState);

    SlidePanel* leftTrain = LowPanel("LeftTrainPanel", root, Side::Left, "Vehicle.Training");
    screen->m_LeftTrainPanel = leftTrain;
    auto* training = ViewOn<MetaCarTrainingView>("Training", leftTrain->GetTransform());
    BuildTraining(*training, leftTrain->GetTransform(), *keeper);
    screen->m_CarViews.emplace_back(training);
    // The training is where a car's level rises while it is shown.
    training->GetGameObject()->AddComponent<MetaCarAudioView>()->m_LevelUpSound =
        VL::AudioSystem::AudioSample::Load(MetaCarAudioView::LevelUpSample);

    SlidePanel* rightTrain = LowPanel("RightTrainPanel", root, Side::Right, "Vehicle.Stats");
    screen->m_RightTrainPanel = rightTrain;
    auto* stats = ViewOn<MetaCarStatsView>("Stats", rightTrain->GetTransform());
    BuildStats(*stats, rightTrain->GetTransform());
    // The stats follow the training beside them.
    stats->m_RedrawOnChange = true;
    screen->m_CarViews.emplace_back(stats);

    const float buttonHeight = Theme::Sizes().buttonHeight;
    // The bottom panels hide by moving 160 down, from -304 to -464.
    const Vector2 down{0.0f, -160.0f};
    SlidePanel* navigation = Sliding("NavigationPanel", root, Side::Centre, {600.0f, buttonHeight}, {0.0f, kBottomY}, down);
    screen->m_NavigationPanel = navigation;
    // The car switch: the kit's arrows on plain buttons, the face's upper part holding the arrow.
    auto arrowButton = [&](const char* name, float x, const char* arrow) {
        // Both arrows share this shape, 1.6 times as wide as it is tall, and sit 240 to either
        // side of the row's centre.
        Engine::Button* button = Kit::Button(name, navigation->GetTransform(), {buttonHeight * 1.6f, buttonHeight}, {x, 0.0f},
                                             ButtonKind::Default);
        Kit::Icon("Arrow", button->GetTransform(), arrow, buttonHeight * 0.62f, {0.0f, KitPictures::ButtonPressDepth * 0.5f});
        return button;
    };
    screen->m_LeftButton = arrowButton("Previous", -240.0f, KitPictures::ArrowLeft);
    screen->m_RightButton = arrowButton("Next", 240.0f, KitPictures::ArrowRight);

    SlidePanel* unlock = Sliding("UnlockPanel", root, Side::Centre, {360.0f, buttonHeight}, {0.0f, kBottomY}, down);
    screen->m_UnlockPanel = unlock;
    Place(TokensPlace, unlock->GetTransform(), {340.0f, 40.0f}, {0.0f, buttonHeight * 0.5f + 26.0f});

    // The banner names the car it celebrates.
    SlidePanel* top = Sliding("UnlockTopPanel", root, Side::Centre, {520.0f, 130.0f}, {0.0f, 240.0f}, {0.0f, 250.0f});
    screen->m_UnlockTopPanel = top;
    Kit::Panel("Banner", top->GetTransform(), {520.0f, 130.0f}, {0.0f, 0.0f});
    Kit::Label("Title", top->GetTransform(), {480.0f, 70.0f}, {0.0f, 20.0f}, TextStyle::Title, "Vehicle.Unlocked");
    auto* unlocked = ViewOn<MetaCarBasicView>("UnlockedCar", top->GetTransform());
    unlocked->m_NameText = Kit::Label("Name", top->GetTransform(), {480.0f, 44.0f}, {0.0f, -34.0f}, TextStyle::Heading);
    screen->m_CarViews.emplace_back(unlocked);

    SlidePanel* bottom = Sliding("UnlockBottomPanel", root, Side::Centre, {260.0f, buttonHeight}, {0.0f, kBottomY}, down);
    screen->m_UnlockBottomPanel = bottom;
    Engine::Button* proceed = Kit::Button("Continue", bottom->GetTransform(), {260.0f, buttonHeight}, {0.0f, 0.0f},
                                          ButtonKind::Desired, "Vehicle.Continue");
    // Back to the car's information, as the header bar's back button goes.
    proceed->GetGameObject()->AddComponent<BackButton>();

    // These two calls keep this order: the first adds the views of the places to m_CarViews, and
    // the second searches that list for the token view.
    CarViewTemplates::FillVehiclePlaces(root, screen->m_CarViews);
    BuildUnlockControls(*screen, unlock->GetTransform());

    // Stays last, so that assets adopted in any step above are recorded and freed with the
    // templates.
    for (Engine::RenderAsset* asset : Engine::AssetStore::Current().AdoptedSince(mark)) keeper->m_Assets.emplace_back(asset);
    return screen;
}

namespace {

// Returns the first car in the hub's own order whose lock state matches, or null when the hub is
// not up or no car matches.
MetaCar* FirstCar(bool unlocked) {
    if (!VL::MetaSystem::Meta::Initialized()) return nullptr;
    for (MetaCar* car : VL::MetaSystem::Meta::Instance()->FindObjects<MetaCar>())
        if (car->unlocked() == unlocked) return car;
    return nullptr;
}

// A null car is accepted and gives null, so callers can pass FirstCar's result on unchecked.
CanvasScreenVehicle* OpenOn(MetaCar* car) {
    if (!CanvasScreenManager::Initialized() || !car) return nullptr;
    return CanvasScreenManager::Instance()->SwitchScreen<CanvasScreenVehicle>(Engine::Handle<MetaCar>(car), false);
}

// The handle is taken by value because the routine goes on after its caller has returned.
Engine::Routine TrainOnceShown(Engine::Handle<CanvasScreenVehicle> screen) {
    // The wait also ends when the screen is destroyed; without that test it would go on forever.
    // The handle is therefore checked once more before the click.
    Engine::WaitUntil shown([screen] { return !screen || screen->state() == CanvasScreenVehicle::State::Shown; });
    co_await shown;
    if (CanvasScreenVehicle* live = screen.Get()) live->OnTrainClick();
}

}  // namespace

// Does nothing when there is no unlocked car or no screen manager.
void VehicleScreenTemplate::OpenInfo() { OpenOn(FirstCar(true)); }

void VehicleScreenTemplate::OpenTrain() {
    CanvasScreenVehicle* screen = OpenOn(FirstCar(true));
    if (!screen) return;
    // The switch may wait for the one before it; every show starts in Info.
    CanvasScreenManager::Instance()->StartRoutine(TrainOnceShown(Engine::Handle<CanvasScreenVehicle>(screen)));
}

void VehicleScreenTemplate::OpenLocked() { OpenOn(FirstCar(false)); }

void VehicleScreenTemplate::OpenReveal() {
    MetaCar* car = FirstCar(false);
    // Checked here because this path starts a routine on the manager directly instead of going
    // through OpenOn.
    if (!car || !CanvasScreenManager::Initialized()) return;
    CanvasScreenManager::Instance()->StartRoutine(CanvasScreenVehicle::ShowUnlockSequence(Engine::Handle<MetaCar>(car)));
}
