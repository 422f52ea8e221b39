#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichTextLabel.h"
#include "framework/meta_system/Meta.h"
#include "framework/meta_system/MetaContext.h"
#include "game/meta_ui/CanvasScreenHUDConfig.h"
#include "game/meta_ui/CanvasScreenStage.h"
#include "game/meta_views/MetaCarRosterView.h"
#include "game/meta_views/MetaCarSlotView.h"
#include "game/meta_views/MetaViewTexts.h"
#include "game/meta_views/MetaStageBasicView.h"
#include "game/meta_views/TeamSelector.h"
#include "game/progression/MetaCar.h"
#include "game/scenes/MetaScreenTemplateParts.h"
#include "game/scenes/StageScreenTemplates.h"
#include "game/ui_kit/Icons.h"
#include "game/ui_kit/Kit.h"
#include "game/meta_tutorial/MetaTutorialScript.h"
#include "game/shell/NamedObject.h"

namespace {

using Kit::TextStyle;
using VL::MetaSystem::MetaContext;

// Canvas units of the 1280 x 720 interface, from the screen's centre; the header bar takes the
// top 104.
constexpr Engine::Vector2 SlotSize{150.0f, 172.0f};
constexpr float SlotStep = 166.0f;
constexpr float SlotsY = 70.0f;
constexpr float SlotsX = -150.0f;
// Two rows of roster cards fit the roster's place, every unlocked car with its name and level.
constexpr Engine::Vector2 EntrySize{130.0f, 112.0f};
constexpr int32_t RosterColumns = 8;
constexpr float RosterSpacing = 10.0f;
constexpr Engine::Vector2 PortraitSize{128.0f, 96.0f};
constexpr Engine::Vector2 EntryPortraitSize{78.0f, 58.0f};

Engine::Image* Portrait(Engine::Transform* card, float y, Engine::Vector2 size = PortraitSize) {
    Engine::RectTransform* rect = Kit::Rect("Portrait", card, size, {0.0f, y});
    auto* image = rect->GetGameObject()->AddComponent<Engine::Image>();
    image->SetPreserveAspect(true);
    image->SetRaycastTarget(false);
    return image;
}

// Small texts of a card: the name, shrunk to the card's width when it is long, over the level.
void NameAndLevel(Engine::Transform* card, float width, float nameY, Engine::RichTextLabel*& name, Engine::RichTextLabel*& level) {
    name = Kit::FitLabel("Name", card, {width, 26.0f}, {0.0f, nameY}, TextStyle::Small);
    name->SetColor(Theme::Colors().text);
    level = Kit::Label("Level", card, {width, 24.0f}, {0.0f, nameY - 25.0f}, TextStyle::Small);
    level->SetFontSize(Kit::FontSizeOf(TextStyle::Small) - 3.0f);
}

// One roster entry: a card taking the taps and drags, with the car's portrait, name and level;
// while the car stands in the team the card wears the chosen colour's frame and a check.
MetaCarRosterView* RosterEntryTemplate() {
    Engine::GameObject* object = Engine::GameObject::CreateTemplate("RosterEntry");
    auto* rect = object->AddComponent<Engine::RectTransform>();
    rect->SetSizeDelta(EntrySize);
    Kit::Card("Card", rect, EntrySize, {0.0f, 0.0f});
    Engine::Image* portrait = Portrait(rect, 26.0f, EntryPortraitSize);
    object->AddComponent<MetaContext>();
    auto* button = Kit::AddButton(object);
    auto* view = object->AddComponent<MetaCarRosterView>();
    view->icon = portrait;
    view->m_InteractButton = button;
    auto* texts = object->AddComponent<MetaCarTileView>();
    Engine::RichTextLabel *name = nullptr, *level = nullptr;
    // Inside the chosen frame's border, which lies over the card's edge.
    NameAndLevel(rect, EntrySize.x - 24.0f, -12.0f, name, level);
    texts->m_NameText = name;
    texts->m_LevelText = level;
    Engine::RectTransform* chosen = Kit::Rect("Chosen", rect, EntrySize, {0.0f, 0.0f});
    Engine::Image* frame = Kit::RarityFrame("Frame", chosen, EntrySize, {0.0f, 0.0f}, 0);
    frame->SetColor(Theme::Colors().desired);
    Engine::Image* badge = Kit::Card("Badge", chosen, {30.0f, 30.0f}, {EntrySize.x * 0.5f - 18.0f, EntrySize.y * 0.5f - 18.0f});
    badge->SetColor(Theme::Colors().desired);
    badge->SetRaycastTarget(false);
    Kit::Icon("Check", badge->GetTransform(), Icons::Check, 22.0f, {0.0f, 0.0f}, Theme::Colors().textOnButton);
    chosen->GetGameObject()->SetActive(false);
    view->m_SelectedGroup = {chosen->GetGameObject()};
    return view;
}

// A team slot bound to `slot`, the `index`th of a row of five centred in `parent`: the card is
// what the drops hit, so it carries the view.
MetaCarSlotView* Slot(Engine::Transform* parent, int index, MetaCarSlot* slot) {
    const std::string name = "Slot" + std::to_string(index + 1);
    Engine::Image* card = Kit::Card(name.c_str(), parent, SlotSize, {SlotStep * (static_cast<float>(index) - 2.0f), 0.0f});
    Engine::Transform* cardRect = card->GetTransform();
    Engine::Image* portrait = Portrait(cardRect, 24.0f);
    Engine::RichTextLabel *label = nullptr, *level = nullptr;
    NameAndLevel(cardRect, SlotSize.x - 20.0f, -SlotSize.y * 0.5f + 42.0f, label, level);
    if (slot) label->SetText(MetaViewTexts::Display(slot->displayName));
    Engine::GameObject* object = card->GetGameObject();
    auto* context = object->AddComponent<MetaContext>();
    context->m_InitialObject = Engine::Handle<VL::MetaSystem::MetaObject>(slot);
    auto* button = Kit::AddButton(object);
    auto* view = object->AddComponent<MetaCarSlotView>();
    view->displayIcon = portrait;
    view->m_NameText = label;
    view->m_LevelText = level;
    view->m_InteractButton = button;
    view->m_draggable = true;
    return view;
}

}  // namespace

CanvasScreen* StageScreenTemplates::BuildSelectTeamScreen() {
    auto* screen = Page<CanvasScreenSelectTeam>("SelectTeamScreen", "SelectTeam.Header", "SelectTeam.Description");
    Engine::Transform* root = screen->GetTransform();

    // The stage the team is chosen for.
    Engine::RichTextLabel* stageName = Kit::Label("StageName", root, {900.0f, 56.0f}, {0.0f, 222.0f}, TextStyle::Title);
    auto* stageContext = stageName->GetGameObject()->AddComponent<MetaContext>();
    stageName->GetGameObject()->AddComponent<MetaStageBasicView>()->m_NameText = stageName;
    screen->m_Contexts.emplace_back(stageContext);

    Engine::RectTransform* lineUp = Kit::Rect("LineUp", root, {0.0f, 0.0f}, {0.0f, 0.0f});
    lineUp->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    auto* selector = lineUp->GetGameObject()->AddComponent<TeamSelector>();

    // The slots, one per saved slot of the model, and the play button beside them.
    Engine::RectTransform* team = Kit::Panel("Team", lineUp, {5.0f * SlotStep + 40.0f, SlotSize.y + 40.0f}, {SlotsX, SlotsY});
    const std::vector<MetaCarSlot*> carSlots = VL::MetaSystem::Meta::Initialized()
                                                   ? VL::MetaSystem::Meta::Instance()->FindObjects<MetaCarSlot>()
                                                   : std::vector<MetaCarSlot*>{};
    for (std::size_t i = 0; i < carSlots.size(); ++i)
        selector->slots.emplace_back(Slot(team, static_cast<int>(i), carSlots[i]));
    Engine::Button* play = Kit::Button("Play", lineUp, {250.0f, 96.0f}, {470.0f, SlotsY}, Theme::ButtonKind::Desired,
                                       "SelectTeam.Play");
    selector->playButton = play;
    play->GetGameObject()->AddComponent<NamedObject>()->globalName = MetaTutorialScript::StagePlayButton;

    // The roster of the unlocked cars, in rows below.
    Engine::RectTransform* rosterPanel = Kit::Panel("RosterPanel", lineUp, {1180.0f, 300.0f}, {0.0f, -196.0f});
    Kit::Label("Caption", rosterPanel, {1100.0f, 36.0f}, {0.0f, 122.0f}, TextStyle::Heading, "SelectTeam.Roster");
    Engine::RectTransform* roster = Kit::Rect("Roster", rosterPanel, {1120.0f, 2.0f * EntrySize.y + RosterSpacing}, {0.0f, -28.0f});
    auto* grid = roster->GetGameObject()->AddComponent<Engine::GridLayoutGroup>();
    grid->SetCellSize(EntrySize);
    grid->SetSpacing({RosterSpacing, RosterSpacing});
    grid->SetConstraint(Engine::GridLayoutGroup::Constraint::FixedColumnCount);
    grid->SetConstraintCount(RosterColumns);
    grid->SetChildAlignment(Engine::TextAnchor::UpperCenter);
    selector->roster = roster;
    roster->GetGameObject()->AddComponent<NamedObject>()->globalName = MetaTutorialScript::TeamRosterContainer;
    selector->viewTemplate = RosterEntryTemplate();
    return screen;
}
