#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichTextLabel.h"
#include "framework/meta_system/MetaContext.h"
#include "game/meta_ui/CanvasScreenHUDConfig.h"
#include "game/meta_ui/CanvasScreenStage.h"
#include "game/meta_views/MetaStageBasicView.h"
#include "game/meta_views/MetaStageRaidView.h"
#include "game/meta_views/MetaStageScreenButtons.h"
#include "game/scenes/StageScreenTemplates.h"
#include "game/ui_kit/Kit.h"
#include "game/ui_kit/KitPictures.h"
#include "game/meta_tutorial/MetaTutorialScript.h"
#include "game/shell/NamedObject.h"

namespace {

using Kit::TextStyle;
using Theme::ButtonKind;

constexpr Engine::Vector2 CardSize{760.0f, 500.0f};
constexpr int32_t MaxStars = 3;

}  // namespace

CanvasScreen* StageScreenTemplates::BuildStageScreen() {
    auto* screen = Page<CanvasScreenStage>("StageScreen", "StageScreen.Header", "StageScreen.Description");
    Engine::Transform* root = screen->GetTransform();

    // The stage's card: every view of the stage on the panel's own object.
    Engine::RectTransform* card = Kit::Panel("StageCard", root, CardSize, {0.0f, -44.0f});
    Engine::GameObject* cardObject = card->GetGameObject();
    auto* context = cardObject->AddComponent<VL::MetaSystem::MetaContext>();
    screen->m_Contexts.emplace_back(context);
    auto* basic = cardObject->AddComponent<MetaStageBasicView>();
    basic->m_ChapterText = Kit::Label("Chapter", card, {700.0f, 36.0f}, {0.0f, 200.0f}, TextStyle::Small);
    basic->m_NameText = Kit::Label("Name", card, {700.0f, 64.0f}, {0.0f, 152.0f}, TextStyle::Title);
    basic->m_DifficultyText = Kit::Label("Difficulty", card, {700.0f, 36.0f}, {0.0f, 104.0f}, TextStyle::Heading);
    const float starSize = Theme::Sizes().starSize * 1.6f;
    for (int32_t i = 0; i < MaxStars; ++i) {
        const Engine::Vector2 at{(static_cast<float>(i) - 1.0f) * starSize * 1.2f, 40.0f};
        Kit::Icon("StarSlot", card, KitPictures::Star, starSize, at, Theme::Colors().starEmpty);
        basic->m_Stars.emplace_back(
            Kit::Icon("Star", card, KitPictures::Star, starSize, at, Theme::Colors().starFull)->GetGameObject());
    }
    basic->m_DescText = Kit::Label("Description", card, {680.0f, 130.0f}, {0.0f, -60.0f}, TextStyle::Body);

    // The ways to fight it: choosing the team, and the raid of a stage won with three stars.
    const float buttonY = -CardSize.y * 0.5f + 70.0f;
    auto* chooseTeam = cardObject->AddComponent<MetaStageSelectTeamView>();
    chooseTeam->m_InteractButton =
        Kit::Button("ChooseTeam", card, {300.0f, 96.0f}, {150.0f, buttonY}, ButtonKind::Desired, "StageScreen.ChooseTeam");
    chooseTeam->m_InteractButton->GetGameObject()->AddComponent<NamedObject>()->globalName = MetaTutorialScript::StageTeamButton;
    auto* raid = cardObject->AddComponent<MetaStageRaidView>();
    Engine::Button* raidButton = Kit::Button("Raid", card, {260.0f, 96.0f}, {-180.0f, buttonY}, ButtonKind::Default);
    raid->m_InteractButton = raidButton;
    raid->m_CostText = raidButton->GetGameObject()->GetComponentInChildren<Engine::RichTextLabel>(true);
    raid->m_PossibleGroup.emplace_back(raidButton->GetGameObject());
    return screen;
}
