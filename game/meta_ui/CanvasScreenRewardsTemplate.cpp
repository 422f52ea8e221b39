/*
 * Builds the rewards screen as one object tree and stores the parts the screen drives in its
 * public fields. Build makes the screen object first, then the content block with header, price,
 * chest slots and buttons, and last the tap catcher, so that the catcher is the root's later child
 * and lies over the rest. Slots get their sounds and reward tile here, but no index, contents or
 * chest model; those come with their Setup. Texts are given as localisation keys, and the price
 * labels stay blank until something fills them from the stored formats.
 */
#include "game/meta_ui/CanvasScreenRewardsTemplate.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichTextLabel.h"
#include "framework/audio_system/AudioSample.h"
#include "game/meta_ui/CanvasScreenHUDConfig.h"
#include "game/meta_ui/CanvasScreenRewards.h"
#include "game/meta_ui/MetaScreenObject.h"
#include "game/meta_ui/RewardsChestPicture.h"
#include "game/progression/RewardChests.h"
#include "game/ui_kit/Icons.h"
#include "game/ui_kit/Kit.h"
#include "game/ui_kit/Theme.h"
#include "game/shell/NamedObject.h"

namespace {

using Kit::TextStyle;
using Theme::ButtonKind;

// SlotSpacing runs from centre to centre, so neighbouring cards leave 300 - 240 = 60 units between
// them. Widening SlotWidth without SlotSpacing eats into that gap.
constexpr float SlotWidth = 240.0f;
constexpr float SlotHeight = 280.0f;
constexpr float SlotSpacing = 300.0f;
constexpr float ChestSize = 170.0f;

Engine::RectTransform* FullScreen(const char* name, Engine::Transform* parent) {
    Engine::RectTransform* rect = Engine::RectTransform::Create(name, parent);
    rect->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    rect->SetSizeDelta({0.0f, 0.0f});
    return rect;
}

// Places the slot so that the whole row is centred on the parent: with three slots the x offsets
// are (0 - 1) * 300 = -300, 0 and 300; with two they are -150 and 150. The slot component sits on
// the card itself, which makes the full card the tap area.
CanvasScreenRewardsChestSlot* Slot(int index, int count, Engine::Transform* parent) {
    const float x = (static_cast<float>(index) - static_cast<float>(count - 1) * 0.5f) * SlotSpacing;
    Engine::Image* card = Kit::Card("ChestSlot", parent, {SlotWidth, SlotHeight}, {x, 10.0f});
    auto* slot = card->GetGameObject()->AddComponent<CanvasScreenRewardsChestSlot>();
    slot->m_ChestRoot = Kit::Rect("ChestRoot", card->GetTransform(), {ChestSize, ChestSize}, {0.0f, 30.0f});
    // The main reward's tile, under the chest once it is open.
    Engine::Image* reward = Kit::Card("Reward", card->GetTransform(), {96.0f, 96.0f}, {0.0f, -80.0f});
    slot->m_RewardElement = reward->GetGameObject();
    slot->m_RewardIcon = Kit::Icon("Icon", reward->GetTransform(), Icons::Star, 72.0f, {0.0f, 0.0f});
    // Hidden from the start, so a closed chest does not give away its reward.
    reward->GetGameObject()->SetActive(false);
    slot->m_ChestShowSound = VL::AudioSystem::AudioSample::Load(CanvasScreenRewardsTemplate::ChestShowSample);
    slot->m_ChestOpenSound = VL::AudioSystem::AudioSample::Load(CanvasScreenRewardsTemplate::ChestOpenSample);
    return slot;
}

}  // namespace

CanvasScreenRewards* CanvasScreenRewardsTemplate::Build() {
    using Modes = CanvasScreenHUDModes::ResourcesPanelMode;
    Engine::GameObject* object = MetaScreenTemplateParts::ScreenObject(
        "CanvasScreenRewards", CanvasScreenHUDConfig::LeftPanelMode::ProfileInactive,
        CanvasScreenHUDConfig::RightPanelMode::Hidden, Modes::Gold | Modes::Gems | Modes::Keys,
        MetaScreenTemplateParts::PageWorld::Shown);
    // All that follows hangs from this rect, so ScreenObject has to return an object that already
    // carries one.
    auto* root = object->GetComponent<Engine::RectTransform>();
    auto* screen = object->AddComponent<CanvasScreenRewards>();

    Engine::RectTransform* content = Kit::Rect("Content", root, {1000.0f, 560.0f}, {0.0f, -40.0f});
    screen->m_HeaderElement =
        Kit::Label("Header", content, {800.0f, 70.0f}, {0.0f, 230.0f}, TextStyle::Title, HeaderKey)->GetGameObject();
    Engine::Image* cost = Kit::Card("Cost", content, {300.0f, 54.0f}, {0.0f, 175.0f});
    screen->m_CostElement = cost->GetGameObject();
    screen->m_OpenPriceIcon = Kit::Icon("Icon", cost->GetTransform(), Icons::Keys, 40.0f, {-110.0f, 0.0f}, Theme::Colors().key);
    screen->m_OpenPriceText = Kit::Label("Price", cost->GetTransform(), {220.0f, 44.0f}, {25.0f, 0.0f}, TextStyle::Body);
    // The price label above was made without a key because its text is composed from this format;
    // the header's text is fixed and takes its key directly.
    screen->m_OpenPriceFormat.SetKey(OpenPriceKey);

    // Slots are added from left to right, so a slot's position in m_ChestSlots matches its place
    // in the row.
    for (int i = 0; i < RewardChestSlots; ++i) screen->m_ChestSlots.emplace_back(Slot(i, RewardChestSlots, content));
    content->GetGameObject()->AddComponent<NamedObject>()->globalName = "Tutorial_Container_ChestSlot";
    // Uses the same size as the slot's ChestRoot, so a model made from the template fills its
    // root.
    screen->m_ChestTemplate = RewardsChestPicture::BuildTemplate(ChestSize);

    Engine::RectTransform* buttons = Kit::Rect("Buttons", content, {1000.0f, 90.0f}, {0.0f, -225.0f});
    auto* panel = buttons->GetGameObject()->AddComponent<SlidePanel>();
    panel->m_HidePosition = {0.0f, -600.0f};
    screen->m_ButtonPanel = panel;
    // Three buttons of 280 at -310, 0 and 310 leave gaps of 30 and span -450 to 450, inside the
    // 1000 wide row.
    const Engine::Vector2 buttonSize{280.0f, Theme::Sizes().buttonHeight};
    screen->m_PlayAgainButton = Kit::Button("PlayAgain", buttons, buttonSize, {-310.0f, 0.0f}, ButtonKind::Default, PlayAgainKey);
    // The keys it costs on the kit's price plate, readable in the warning colour when short.
    Engine::RichTextLabel* openAllPrice = nullptr;
    // The call hands the price label back through openAllPrice, so the pointer may be stored only
    // afterwards.
    screen->m_OpenAllButton =
        Kit::PricedButton("OpenAll", buttons, buttonSize, {0.0f, 0.0f}, ButtonKind::Desired, OpenAllKey, openAllPrice);
    screen->m_OpenAllPriceText = openAllPrice;
    screen->m_OpenAllPriceFormat.SetKey(OpenAllPriceKey);
    screen->m_ContinueButton = Kit::Button("Continue", buttons, buttonSize, {310.0f, 0.0f}, ButtonKind::Default, ContinueKey);

    // These texts have no label in this tree; the screen just keeps their keys for its exit
    // question.
    screen->m_ExitQuestionText.SetKey(ExitQuestionKey);
    screen->m_ExitPositiveText.SetKey(ExitPositiveKey);
    screen->m_ExitNegativeText.SetKey(ExitNegativeKey);

    // Over everything, invisible: it takes the taps while an opening ends in a level-up.
    Engine::RectTransform* catcher = FullScreen("InputCatcher", root);
    auto* image = catcher->GetGameObject()->AddComponent<Engine::Image>();
    image->SetColor(Engine::Color(0.0f, 0.0f, 0.0f, 0.0f));
    screen->m_InputCatcher = catcher->GetGameObject()->AddComponent<Engine::Button>();
    // Has to start inactive: left on, it would cover the buttons and chests below it.
    catcher->GetGameObject()->SetActive(false);
    return screen;
}
