#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichTextLabel.h"
#include "framework/meta_system/MetaContainer.h"
#include "framework/meta_system/MetaContext.h"
#include "game/meta_ui/CanvasScreenHUDConfig.h"
#include "game/meta_ui/CanvasScreenStage.h"
#include "game/meta_ui/CarViewTemplates.h"
#include "game/meta_views/MetaCarBasicView.h"
#include "game/meta_views/MetaItemBasicView.h"
#include "game/meta_views/MetaResourceBasicView.h"
#include "game/meta_views/MetaStageBasicView.h"
#include "game/meta_views/MetaStageListViews.h"
#include "game/meta_views/MetaStageRaidView.h"
#include "game/meta_views/MetaStageScreenButtons.h"
#include "game/progression/MetaConsts.h"
#include "game/scenes/StageScreenTemplates.h"
#include "game/ui_kit/Icons.h"
#include "game/ui_kit/Kit.h"
#include "game/ui_kit/KitPictures.h"
#include "game/meta_tutorial/MetaTutorialScript.h"
#include "game/shell/NamedObject.h"

namespace {

using Kit::TextStyle;
using Theme::ButtonKind;
using VL::MetaSystem::MetaContainer;
template <class T>
using H = Engine::Handle<T>;

// Canvas units of the 1280 x 720 interface, from the page's centre; the header bar takes the
// top 104. The stage's card runs across the top, its enemies and rewards below it side by side.
constexpr Engine::Vector2 CardSize{1200.0f, 226.0f};
constexpr float CardY = 134.0f;
constexpr int32_t MaxStars = 3;
constexpr Engine::Vector2 EnemiesSize{700.0f, 350.0f};
constexpr Engine::Vector2 EnemiesAt{-250.0f, -164.0f};
// The most distinct enemies a stage of the campaign has fit two rows of five inside the panel's
// padding: five cells and four gaps (648 units) in the list's 660, two rows and a gap in its 274.
constexpr Engine::Vector2 EnemySize{120.0f, 130.0f};
constexpr int32_t EnemyColumns = 5;
constexpr Engine::Vector2 RewardsSize{480.0f, 214.0f};
constexpr Engine::Vector2 RewardsAt{360.0f, -94.0f};
// Five rewards and their gaps fit the list inside the panel's padding.
constexpr Engine::Vector2 RewardSize{78.0f, 128.0f};
constexpr float CaptionHeight = 36.0f;
constexpr float CarNameSize = 14.0f;
constexpr float ButtonsY = -294.0f;

Engine::Image* Portrait(Engine::Transform* parent, Engine::Vector2 size, Engine::Vector2 position) {
    auto* image = Kit::Rect("Portrait", parent, size, position)->GetGameObject()->AddComponent<Engine::Image>();
    image->SetPreserveAspect(true);
    image->SetRaycastTarget(false);
    return image;
}

// A panel with a caption at its top and, below it, a list filling the rest.
MetaContainer* CaptionedList(const char* name, Engine::Transform* parent, Engine::Vector2 size, Engine::Vector2 position,
                             const char* captionKey, Engine::Vector2 cell, int32_t columns) {
    Engine::RectTransform* panel = Kit::Panel(name, parent, size, position);
    Kit::Label("Caption", panel, {size.x - 40.0f, CaptionHeight}, {0.0f, size.y * 0.5f - 30.0f}, TextStyle::Heading, captionKey);
    const Engine::Vector2 listSize{size.x - 40.0f, size.y - CaptionHeight - 40.0f};
    Engine::RectTransform* list = Kit::Rect("List", panel, listSize, {0.0f, -CaptionHeight * 0.5f - 10.0f});
    auto* grid = list->GetGameObject()->AddComponent<Engine::GridLayoutGroup>();
    grid->SetCellSize(cell);
    grid->SetSpacing({Theme::Space().small, Theme::Space().small});
    grid->SetConstraint(Engine::GridLayoutGroup::Constraint::FixedColumnCount);
    grid->SetConstraintCount(columns);
    grid->SetChildAlignment(Engine::TextAnchor::UpperCenter);
    return list->GetGameObject()->AddComponent<MetaContainer>();
}

// An enemy: its portrait in the frame of its tier, its level and its stars, all the enemy's own
// (the link's pairs), not the player's car's.
MetaCarView* EnemyTemplate() {
    Engine::GameObject* object = CarViewTemplates::EntryTemplate("Enemy", EnemySize);
    Engine::Transform* body = object->GetTransform();
    Kit::Card("Card", body, EnemySize, {0.0f, 0.0f});
    auto* view = object->AddComponent<MetaCarCardView>();
    view->m_EnemyPaint = true;
    view->m_Tiers = CarViewTemplates::RarityFrames(body, EnemySize);
    view->m_IconImage = H<Engine::Image>(Portrait(body, {108.0f, 80.0f}, {0.0f, 20.0f}));
    Engine::RichTextLabel* caption = Kit::Label("LevelCaption", body, {48.0f, 26.0f}, {-28.0f, -30.0f}, TextStyle::Small,
                                                "StageScreen.Level");
    caption->SetAlignment(Engine::TextAlignment::Right);
    Engine::RichTextLabel* level = Kit::Label("Level", body, {48.0f, 32.0f}, {28.0f, -30.0f}, TextStyle::Number);
    level->SetAlignment(Engine::TextAlignment::Left);
    view->m_LevelText = H<Engine::RichTextLabel>(level);
    // The lit stars only, centred in their row.
    const float starSize = Theme::Sizes().starSize * 0.6f;
    Engine::RectTransform* stars = Kit::Rect("Stars", body, {EnemySize.x - 8.0f, starSize}, {0.0f, -51.0f});
    auto* row = stars->GetGameObject()->AddComponent<Engine::HorizontalLayoutGroup>();
    row->SetChildAlignment(Engine::TextAnchor::MiddleCenter);
    row->SetChildControlWidth(false);
    row->SetChildControlHeight(false);
    row->SetChildForceExpandWidth(false);
    row->SetChildForceExpandHeight(false);
    row->SetSpacing(1.0f);
    for (int32_t i = 0; i < MetaConsts::StarsCount; ++i)
        view->m_Stars.emplace_back(
            Kit::Icon("Star", stars, KitPictures::Star, starSize, {0.0f, 0.0f}, Theme::Colors().starFull)->GetGameObject());
    return view;
}

// The parts of a reward tile: a picture on a square card with a line below it.
struct RewardTileParts {
    Engine::GameObject* object = nullptr;
    Engine::Transform* card = nullptr;
    Engine::Image* picture = nullptr;
    Engine::RichTextLabel* line = nullptr;
};
RewardTileParts RewardTile(const char* name, TextStyle style) {
    RewardTileParts parts;
    parts.object = CarViewTemplates::EntryTemplate(name, RewardSize);
    Engine::Transform* body = parts.object->GetTransform();
    parts.card = Kit::Card("Card", body, {RewardSize.x, RewardSize.x}, {0.0f, (RewardSize.y - RewardSize.x) * 0.5f})->GetTransform();
    parts.picture = Portrait(parts.card, {RewardSize.x - 14.0f, RewardSize.x - 14.0f}, {0.0f, 0.0f});
    parts.line = Kit::Label("Line", body, {RewardSize.x + 8.0f, 32.0f}, {0.0f, -RewardSize.y * 0.5f + 16.0f}, style);
    return parts;
}

// A currency with the amount the stage can give.
MetaResourceView* ResourceRewardTemplate() {
    const RewardTileParts tile = RewardTile("ResourceReward", TextStyle::Number);
    auto* view = tile.object->AddComponent<MetaResourceBasicView>();
    view->m_IconImage = H<Engine::Image>(tile.picture);
    view->m_CountText = H<Engine::RichTextLabel>(tile.line);
    return view;
}

// A car whose tokens a chest can hold: its portrait and name.
MetaCarView* CarRewardTemplate() {
    const RewardTileParts tile = RewardTile("CarReward", TextStyle::Small);
    auto* view = tile.object->AddComponent<MetaCarBasicView>();
    view->m_IconImage = H<Engine::Image>(tile.picture);
    // A long car name shrinks to the tile's width.
    tile.line->SetFontSize(CarNameSize);
    view->m_NameText = H<Engine::RichTextLabel>(Kit::FitToRect(tile.line));
    return view;
}

// An item in the frame of its rarity, with its kind below.
MetaItemView* ItemRewardTemplate() {
    const RewardTileParts tile = RewardTile("ItemReward", TextStyle::Small);
    auto* view = tile.object->AddComponent<MetaItemBasicView>();
    view->m_IconImage = H<Engine::Image>(tile.picture);
    view->m_Rarities = CarViewTemplates::RarityFrames(tile.card, {RewardSize.x, RewardSize.x});
    view->m_TypeText = H<Engine::RichTextLabel>(tile.line);
    return view;
}

}  // namespace

CanvasScreen* StageScreenTemplates::BuildStageScreen() {
    auto* screen = Page<CanvasScreenStage>("StageScreen", "StageScreen.Header", "StageScreen.Description");
    Engine::Transform* root = screen->GetTransform();

    // The stage's card: every view of the stage on the panel's own object.
    Engine::RectTransform* card = Kit::Panel("StageCard", root, CardSize, {0.0f, CardY});
    Engine::GameObject* cardObject = card->GetGameObject();
    auto* context = cardObject->AddComponent<VL::MetaSystem::MetaContext>();
    screen->m_Contexts.emplace_back(context);
    auto* basic = cardObject->AddComponent<MetaStageBasicView>();
    basic->m_ChapterText = Kit::Label("Chapter", card, {700.0f, 32.0f}, {0.0f, 86.0f}, TextStyle::Small);
    basic->m_NameText = Kit::Label("Name", card, {700.0f, 60.0f}, {0.0f, 46.0f}, TextStyle::Title);
    Engine::RichTextLabel* difficulty = Kit::Label("Difficulty", card, {260.0f, 36.0f}, {-200.0f, 0.0f}, TextStyle::Heading);
    basic->m_DifficultyText = difficulty;
    const float starSize = Theme::Sizes().starSize * 1.4f;
    for (int32_t i = 0; i < MaxStars; ++i) {
        const Engine::Vector2 at{100.0f + (static_cast<float>(i) - 1.0f) * starSize * 1.2f, 0.0f};
        Kit::Icon("StarSlot", card, KitPictures::Star, starSize, at, Theme::Colors().starEmpty);
        basic->m_Stars.emplace_back(
            Kit::Icon("Star", card, KitPictures::Star, starSize, at, Theme::Colors().starFull)->GetGameObject());
    }
    basic->m_DescText = Kit::Label("Description", card, {CardSize.x - 60.0f, 40.0f}, {0.0f, -66.0f}, TextStyle::Body);

    // What the stage sends against the player, and what it can give.
    auto* enemies = cardObject->AddComponent<MetaStageEnemiesView>();
    enemies->m_Container = H<MetaContainer>(
        CaptionedList("Enemies", root, EnemiesSize, EnemiesAt, "StageScreen.Enemies", EnemySize, EnemyColumns));
    enemies->m_Template = H<MetaCarView>(EnemyTemplate());
    auto* rewards = cardObject->AddComponent<MetaStageRewardsView>();
    rewards->m_Container = H<MetaContainer>(CaptionedList("Rewards", root, RewardsSize, RewardsAt, "StageScreen.Rewards",
                                                          RewardSize, 5));
    rewards->m_ResourceTemplate = H<MetaResourceView>(ResourceRewardTemplate());
    rewards->m_CarTemplate = H<MetaCarView>(CarRewardTemplate());
    rewards->m_ItemTemplate = H<MetaItemView>(ItemRewardTemplate());

    // The ways to fight it: choosing the team, and the raid of a stage won with three stars.
    auto* chooseTeam = cardObject->AddComponent<MetaStageSelectTeamView>();
    chooseTeam->m_InteractButton = Kit::Button("ChooseTeam", root, {300.0f, 96.0f}, {RewardsAt.x + 80.0f, ButtonsY},
                                               ButtonKind::Desired, "StageScreen.ChooseTeam");
    chooseTeam->m_InteractButton->GetGameObject()->AddComponent<NamedObject>()->globalName = MetaTutorialScript::StageTeamButton;
    auto* raid = cardObject->AddComponent<MetaStageRaidView>();
    Engine::Button* raidButton = Kit::Button("Raid", root, {150.0f, 96.0f}, {RewardsAt.x - 170.0f, ButtonsY}, ButtonKind::Default);
    raid->m_InteractButton = raidButton;
    raid->m_CostText = raidButton->GetGameObject()->GetComponentInChildren<Engine::RichTextLabel>(true);
    raid->m_PossibleGroup.emplace_back(raidButton->GetGameObject());
    // The button itself shows only the price.
    Engine::RichTextLabel* raidCaption = Kit::Label("RaidCaption", root, {150.0f, 30.0f}, {RewardsAt.x - 170.0f, ButtonsY + 66.0f},
                                                    TextStyle::Small, "StageScreen.Raid");
    raid->m_PossibleGroup.emplace_back(raidCaption->GetGameObject());
    return screen;
}
