/*
 * Builds the map as one horizontal scroll view with a full-width page per chapter, between a top
 * row (chapter name and difficulty switch) and a bottom row of chapter buttons. Build reads the
 * chapters once, gives each page its chapter as context and fills it with enough slots for its
 * longest difficulty; the helpers store the widgets they make in the map component's fields. The
 * stageScreen argument decides what a tap on a slot does. Without a stage screen a small extra
 * component selects the last team when the map is enabled, since a tap then goes straight to the
 * fight.
 */
#include "game/scenes/MetaMapScreenTemplate.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichTextLabel.h"
#include "engine/ui/ScrollRect.h"
#include "framework/meta_system/MetaContext.h"
#include "game/meta_ui/CanvasScreenHub.h"
#include "game/meta_ui/CanvasScreenMetaMap.h"
#include "game/meta_ui/ScrollRectSnap.h"
#include "game/meta_views/MetaLocationStagesView.h"
#include "game/meta_views/MetaStageBasicView.h"
#include "game/meta_views/MetaStagePlayView.h"
#include "game/meta_views/MetaStageScreenButtons.h"
#include "game/scenes/GameScenes.h"
#include "game/scenes/MetaScreenTemplateParts.h"
#include "game/ui_kit/Icons.h"
#include "game/ui_kit/Kit.h"
#include "game/meta_tutorial/MetaTutorialScript.h"
#include "game/shell/NamedObject.h"

using Kit::TextStyle;
using MetaScreenTemplateParts::HeaderBarHeight;
using MetaScreenTemplateParts::Stretch;
using Theme::ButtonKind;
using VL::MetaSystem::MetaContext;
using Config = CanvasScreenHUDConfig;
using Resources = CanvasScreenHUDModes::ResourcesPanelMode;

namespace {

constexpr Engine::Vector2 SlotSize{210.0f, 140.0f};
// The distance between slot centres, which leaves gaps of 22 across and 18 down. It must stay
// larger than SlotSize or the cards overlap.
constexpr Engine::Vector2 SlotPitch{232.0f, 158.0f};
// This and the chapter row's height also set the height and offset of the scroll view, so a change
// here moves the pages too.
constexpr float TopRowHeight = 70.0f;
constexpr float ChapterRowHeight = 120.0f;

// One stage slot of a chapter page: a card with the stage's name over its stars, or over a lock
// while it is closed (the name greyed; the card keeps its colour, so that it still stands out
// from the page's dark background); a tap opens the stage screen, or fights
// the stage without one.
void StageSlot(Engine::Transform* page, int index, Engine::Vector2 position, bool stageScreen) {
    Engine::Image* card = Kit::Card(("Slot" + std::to_string(index + 1)).c_str(), page, SlotSize, position);
    Engine::GameObject* object = card->GetGameObject();
    // Starts without an object: during the build only the pages' contexts are given one.
    object->AddComponent<MetaContext>();
    auto* basic = object->AddComponent<MetaStageBasicView>();
    auto* button = Kit::AddButton(object);
    // Exactly one of the two components gets the button, so a tap never both opens the stage
    // screen and starts a fight.
    if (stageScreen) {
        object->AddComponent<MetaStageShowScreenView>()->m_InteractButton = button;
    } else {
        auto* play = object->AddComponent<MetaStagePlayView>();
        play->m_PlayButton = button;
    }
    // The unlocked and locked groups cover the same area and are meant to be switched as a pair.
    // The name belongs to the card itself, outside both, so it stays visible in either state.
    Engine::RectTransform* shown = Kit::Rect("Unlocked", card->GetTransform(), SlotSize, {0.0f, 0.0f});
    basic->m_UnlockedGroup = {shown->GetGameObject()};
    basic->m_NameText = Kit::Label("Name", card->GetTransform(), {SlotSize.x - 16.0f, 56.0f}, {0.0f, 22.0f}, TextStyle::Body);
    basic->m_LockEffect = {basic->m_NameText.Get()};
    const float starSize = Theme::Sizes().starSize;
    for (int star = 0; star < MetaStage::MaxStars; ++star) {
        // Stars 0, 1 and 2 land one step left, in the centre and one step right; the fixed 1.0
        // centres a row of three.
        const Engine::Vector2 at{(static_cast<float>(star) - 1.0f) * (starSize + 4.0f), -36.0f};
        // The empty star lies under the full one at the same spot, and only the full one goes into
        // m_Stars. Hiding a full star therefore uncovers the empty one.
        Kit::Icon("Empty", shown, Icons::Star, starSize, at, Theme::Colors().starEmpty);
        basic->m_Stars.push_back(Kit::Icon("Star", shown, Icons::Star, starSize, at, Theme::Colors().starFull)->GetGameObject());
    }
    Engine::RectTransform* locked = Kit::Rect("Locked", card->GetTransform(), SlotSize, {0.0f, 0.0f});
    Engine::Image* lock = Kit::LockBadge(locked, {0.0f, -34.0f});
    Engine::RectTransform::Of(lock->GetGameObject())->SetSizeDelta({44.0f, 44.0f});
    basic->m_LockedGroup = {locked->GetGameObject()};
}

// The chapter's name and the difficulty switch, under the header bar.
void TopRow(CanvasScreenMetaMap* map) {
    using MetaMapScreenTemplate::PageWidth;
    Engine::RectTransform* top = Kit::Rect("Top", map->GetTransform(), {PageWidth, TopRowHeight}, {0.0f, 0.0f});
    top->SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
    // Hangs from the top edge: the header's height, half of this row and an 8 unit gap down to its
    // centre.
    top->SetAnchoredPosition({0.0f, -HeaderBarHeight - TopRowHeight * 0.5f - 8.0f});
    // The chapter's name is centred on the page; the difficulty switch sits to its right.
    map->m_ChapterNameText = Kit::Label("ChapterName", top, {460.0f, 64.0f}, {0.0f, 0.0f}, TextStyle::Title);
    const Engine::Vector2 size{170.0f, 60.0f};
    // Each button's neutral face lies over its chosen face and is switched off while its
    // difficulty is chosen.
    auto difficultyButton = [&](const char* name, const char* key, float x, Engine::Handle<Engine::Image>& idle) {
        // The button itself has the chosen look (Desired); the neutral card made next covers it.
        Engine::Button* button = Kit::Button(name, top, size, {x, 0.0f}, ButtonKind::Desired, key);
        Engine::Image* face = Kit::Card("Idle", button->GetTransform(), size, {0.0f, 0.0f});
        face->SetRaycastTarget(false);
        // First among the button's children, the face is drawn over the button's own picture but
        // under its label, which would otherwise be hidden.
        face->GetTransform()->SetAsFirstSibling();
        idle = face;
        return button;
    };
    map->m_NormalButton = difficultyButton("Normal", MetaMapScreenTemplate::NormalKey, 330.0f, map->m_NormalButtonImage);
    map->m_HardButton = difficultyButton("Hard", MetaMapScreenTemplate::HardKey, 520.0f, map->m_HardButtonImage);
    // Made after the hard button at the same 520, so it covers that button while both are active.
    Engine::Button* hardLocked =
        Kit::Button("HardLocked", top, size, {520.0f, 0.0f}, ButtonKind::Disabled, MetaMapScreenTemplate::HardKey);
    // Near the top right corner: (85 - 12, 30 - 12) = (73, 18) from the button's centre.
    Kit::LockBadge(hardLocked->GetTransform(), {size.x * 0.5f - 12.0f, size.y * 0.5f - 12.0f});
    map->m_HardButtonLocked = hardLocked;
}

// The scroll view over the pages, between the top row and the chapter buttons; returns its content.
Engine::RectTransform* ChapterScroll(CanvasScreenMetaMap* map, float height) {
    using MetaMapScreenTemplate::PageWidth;
    Engine::RectTransform* view = Kit::Rect("Chapters", map->GetTransform(), {PageWidth, height}, {0.0f, 0.0f});
    // Shifts the view from the screen's centre to the middle of the space between the rows. With a
    // header of 80, for example, (120 - 80 - 70) / 2 = -15, so it sits 15 lower.
    view->SetAnchoredPosition({0.0f, (ChapterRowHeight - HeaderBarHeight - TopRowHeight) * 0.5f});
    auto* scroll = view->GetGameObject()->AddComponent<Engine::ScrollRect>();
    scroll->SetVertical(false);
    scroll->SetHorizontal(true);
    // Without inertia a released drag does not coast on past the page.
    scroll->SetInertia(false);
    scroll->SetMovementType(Engine::ScrollRect::MovementType::Clamped);
    // Catches the drags over the gaps between the slots.
    view->GetGameObject()->AddComponent<Engine::Image>()->SetColor(Engine::Color(1.0f, 1.0f, 1.0f, 0.0f));
    Engine::RectTransform* viewport = Stretch(Engine::RectTransform::Create("Viewport", view));
    viewport->GetGameObject()->AddComponent<Engine::Image>()->SetColor(Engine::Color(1.0f, 1.0f, 1.0f, 0.01f));
    viewport->GetGameObject()->AddComponent<Engine::Mask>();
    Engine::RectTransform* content = Engine::RectTransform::Create("Content", viewport);
    // Anchored and pivoted at the left edge, so position 0 shows the first page and page c starts
    // c page widths to the right.
    content->SetAnchors({0.0f, 0.0f}, {0.0f, 1.0f});
    content->SetPivot({0.0f, 0.5f});
    content->SetSizeDelta({PageWidth, 0.0f});
    content->SetAnchoredPosition({0.0f, 0.0f});
    scroll->SetViewport(viewport);
    scroll->SetContent(content);
    map->m_ScrollRect = scroll;
    view->GetGameObject()->AddComponent<ScrollRectSnap>()->m_Horizontal = ScrollRectSnap::SnapType::FromScript;
    return content;
}

// The chapter buttons along the bottom, one per chapter.
void ChapterRow(CanvasScreenMetaMap* map, std::size_t chapters) {
    using MetaMapScreenTemplate::PageWidth;
    Engine::RectTransform* row = Kit::Rect("ChapterButtons", map->GetTransform(), {PageWidth, ChapterRowHeight}, {0.0f, 0.0f});
    row->SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
    row->SetAnchoredPosition({0.0f, ChapterRowHeight * 0.5f + 8.0f});
    const Engine::Vector2 size{96.0f, 96.0f};
    for (std::size_t c = 0; c < chapters; ++c) {
        // Centres the buttons 130 apart: four chapters give -195, -65, 65 and 195. With no
        // chapters the loop does not run, so the unsigned chapters - 1 is never evaluated at zero.
        const float x = (static_cast<float>(c) - static_cast<float>(chapters - 1) * 0.5f) * 130.0f;
        Engine::Button* button = Kit::Button(("Chapter" + std::to_string(c + 1)).c_str(), row, size, {x, 0.0f}, ButtonKind::Default);
        Engine::GameObject* object = button->GetGameObject();
        object->AddComponent<MetaContext>();
        auto* element = object->AddComponent<CanvasScreenMetaMapChapterElement>();
        element->m_Button = button;
        // The button's own label shows the chapter's number.
        element->m_OrderText = button->GetTransform()->GetChild(0)->GetGameObject()->GetComponent<Engine::RichTextLabel>();
        // The label was taken as child 0 above, which holds only while nothing is put ahead of it
        // among the button's children.
        element->m_LockElement = Kit::LockBadge(button->GetTransform(), {0.0f, 6.0f})->GetGameObject();
        // Under the number, the chapter's progress in the difficulty shown, in its colour.
        auto mark = [&](const char* name, Engine::Color colour, Engine::Handle<Engine::Image>& progress) {
            // Both marks are laid at the same spot, each an object of its own so that one can be
            // shown without the other. The 58 by 6 fill leaves a border of 3 inside the 64 by 12
            // track.
            Engine::Image* track = Kit::BarTrack(name, button->GetTransform(), {64.0f, 12.0f}, {0.0f, -32.0f});
            track->SetRaycastTarget(false);
            auto* fill = Kit::Rect("Fill", track->GetTransform(), {58.0f, 6.0f}, {0.0f, 0.0f})
                             ->GetGameObject()
                             ->AddComponent<Engine::Image>();
            fill->SetColor(colour);
            fill->SetType(Engine::Image::Type::Filled);
            fill->SetFillMethod(Engine::Image::FillMethod::Horizontal);
            // Starts empty; the image handed out through progress is the one whose fill amount
            // shows the chapter's progress.
            fill->SetFillAmount(0.0f);
            fill->SetRaycastTarget(false);
            progress = fill;
            return track->GetGameObject();
        };
        element->m_NormalElement = mark("NormalMark", Theme::Colors().positive, element->m_NormalProgress);
        element->m_HardElement = mark("HardMark", Theme::Colors().negative, element->m_HardProgress);
        element->m_InactiveColorElements = {object->GetComponent<Engine::Image>()};
        // Added in chapter order, the same order as the pages, so element c belongs to page c.
        map->m_ChapterElements.emplace_back(element);
    }
}

}  // namespace

CanvasScreen* MetaMapScreenTemplate::Build(bool stageScreen) {
    Engine::GameObject* object =
        MetaScreenTemplateParts::ScreenObject("MetaMap", Config::LeftPanelMode::Back, Config::RightPanelMode::BackToHub,
                                              Resources::Gold | Resources::Gems | Resources::Keys);
    // Fighting straight from a slot skips the screen where a team could be picked, so one has to
    // be selected beforehand.
    if (!stageScreen) object->AddComponent<MetaMapLastTeamSelection>();
    auto* map = object->AddComponent<CanvasScreenMetaMap>();
    TopRow(map);
    // The 24 is split evenly, 12 at each end: 8 make up for the rows' own shift from the edges and
    // 4 remain as a gap. With a header of 80 the view is 720 - 80 - 70 - 120 - 24 = 426 high.
    const float viewHeight = GameScenes::InterfaceHeight - HeaderBarHeight - TopRowHeight - ChapterRowHeight - 24.0f;
    Engine::RectTransform* content = ChapterScroll(map, viewHeight);
    content->GetGameObject()->AddComponent<NamedObject>()->globalName = MetaTutorialScript::MapStagesContainer;

    // Empty handles are dropped first, so pages and buttons are numbered without gaps. The list is
    // read only here: the locations must exist before the build, and one added later gets no page.
    std::vector<MetaLocation*> chapters;
    for (const Engine::Handle<MetaLocation>& chapter : MetaLocation::globalLocations())
        if (chapter) chapters.push_back(chapter.Get());
    for (std::size_t c = 0; c < chapters.size(); ++c) {
        Engine::RectTransform* page = Engine::RectTransform::Create("Page" + std::to_string(c + 1), content);
        page->SetAnchors({0.0f, 0.0f}, {0.0f, 1.0f});
        page->SetPivot({0.0f, 0.5f});
        page->SetSizeDelta({PageWidth, 0.0f});
        page->SetAnchoredPosition({PageWidth * static_cast<float>(c), 0.0f});
        page->GetGameObject()->AddComponent<MetaContext>()->m_InitialObject = chapters[c];
        page->GetGameObject()->AddComponent<MetaLocationStagesView>();
        // The slots sit in a centred grid on the page.
        Engine::RectTransform* grid = Kit::Rect("Stages", page, {PageWidth, viewHeight}, {0.0f, 0.0f});
        grid->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        // Points the view at the grid, since the slots are children of the grid and not of the
        // page itself.
        page->GetGameObject()->GetComponent<MetaLocationStagesView>()->m_StagesRoot = grid;
        std::size_t slots = 0;
        // One set of slots serves every difficulty, so it is sized for the longest: 10 normal and
        // 6 hard stages make 10 slots.
        for (StageDifficulty difficulty : AllStageDifficulties) slots = std::max(slots, chapters[c]->StagesOf(difficulty).size());
        const std::size_t perRow = SlotsPerRow;
        // Rounds up, so a part-filled last row counts: at five per row, 12 slots give (12 + 4) / 5
        // = 3 rows.
        const std::size_t rows = std::max<std::size_t>(1, (slots + perRow - 1) / perRow);
        for (std::size_t i = 0; i < slots; ++i) {
            // Fills from the top left, row by row. At five per row and three rows, slot 0 is at
            // (-464, 158) and slot 7, column 2 of row 1, at (0, 0). A short last row stays aligned
            // to the left.
            const float x = (static_cast<float>(i % perRow) - static_cast<float>(perRow - 1) * 0.5f) * SlotPitch.x;
            const float y = (static_cast<float>(rows - 1) * 0.5f - static_cast<float>(i / perRow)) * SlotPitch.y;
            StageSlot(grid, static_cast<int>(i), {x, y}, stageScreen);
        }
    }
    ChapterRow(map, chapters.size());
    return map;
}

void MetaMapLastTeamSelection::OnEnable() {
    // A selection that already exists is kept, so coming back to the map does not override it.
    if (!MetaStagePlayView::SelectedTeam().empty()) return;
    int32_t chosen = 0;
    for (MetaCar* car : CanvasScreenHub::LastTeam())
        if (chosen < MetaCar::MaxSelectedCars && car->unlocked()) {
            // Only unlocked cars are counted, so a locked one in the last team does not use up a
            // place under MaxSelectedCars.
            car->SetSelected(true);
            ++chosen;
        }
}
