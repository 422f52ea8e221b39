/*
 * Builds the templates of the profile, rename and avatar chooser windows in code. Each
 * BuildTemplate makes the window object and a centred panel, adds the window component, then
 * creates the controls and stores them in the fields the window works with at run time. Positions
 * are offsets between centres with y pointing up, so moving or resizing one element means checking
 * its neighbours. The helpers supply the chooser's tile and the repeated rows and grids.
 */
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "framework/meta_system/MetaContext.h"
#include "game/meta_ui/ChangeNameWindow.h"
#include "game/meta_ui/ChooseAvatarWindow.h"
#include "game/meta_ui/PlayerInfoWindow.h"
#include "game/meta_views/MetaAvatarView.h"
#include "game/progression/MetaPlayer.h"
#include "game/shell/UiBlocks.h"
#include "game/ui_kit/Icons.h"
#include "game/ui_kit/Kit.h"
#include "game/ui_kit/Theme.h"

namespace {

using Kit::TextStyle;
using Theme::ButtonKind;

// One avatar of the chooser: its picture on a card, the whole card the button. A locked avatar's
// picture is drawn grey and dark (the tile's effect).
MetaAvatarView* BuildAvatarTile() {
    // The tile is a template of its own, outside the window's hierarchy. Its 120 by 120 size
    // equals the grid's cell size, so the two must change together; the picture's 104 leaves a
    // margin of 8 on each side.
    Engine::GameObject* object = Engine::GameObject::CreateTemplate("AvatarTile");
    auto* rect = object->AddComponent<Engine::RectTransform>();
    rect->SetSizeDelta({120.0f, 120.0f});
    object->AddComponent<VL::MetaSystem::MetaContext>();
    Engine::Image* frame = Kit::Card("Frame", rect, {120.0f, 120.0f}, {0.0f, 0.0f});
    auto* tile = object->AddComponent<MetaAvatarView>();
    tile->m_AvatarImage = Kit::Icon("Picture", frame->GetTransform(), "", 104.0f, {0.0f, 0.0f});
    tile->m_InteractButton = Kit::AddButton(frame->GetGameObject());
    return tile;
}

// A labelled line of the profile: its caption on the left, the value on the right.
Engine::RichTextLabel* InfoRow(Engine::Transform* panel, const char* name, const char* captionKey, float y) {
    // The row is centred 110 right of the panel's centre and the value another 110 right of that.
    // With a width of 300 the value runs from 70 to 370, which is past the row's own edge at 320
    // but still within the panel's at 380.
    Engine::RectTransform* row = Kit::Rect(name, panel, {420.0f, 50.0f}, {110.0f, y});
    Kit::Label("Caption", row, {160.0f, 50.0f}, {-130.0f, 0.0f}, TextStyle::Body, captionKey)
        ->SetAlignment(Engine::TextAlignment::Left);
    // Wide enough for the 24 characters of the player's id in the small face.
    Engine::RichTextLabel* value = Kit::Label("Value", row, {300.0f, 50.0f}, {110.0f, 0.0f}, TextStyle::Body);
    value->SetAlignment(Engine::TextAlignment::Left);
    return value;
}

VL::MetaSystem::MetaContainer* AvatarGrid(Engine::Transform* panel, const char* name, const char* captionKey, float y,
                                          float height) {
    Kit::Label("Caption", panel, {760.0f, 44.0f}, {0.0f, y}, TextStyle::Heading, captionKey);
    // Places the grid's top edge 30 below the caption's centre, whatever the height. For y 205 and
    // height 120 the centre is 205 - 30 - 60 = 115, so the grid spans 175 down to 55, and the
    // caption, 44 high, ends at 183.
    Engine::RectTransform* grid = Kit::Rect(name, panel, {760.0f, height}, {0.0f, y - 30.0f - height * 0.5f});
    auto* layout = grid->GetGameObject()->AddComponent<Engine::GridLayoutGroup>();
    // Five cells fit a line: 5 × 120 + 4 × 12 = 648 of the 760, while a sixth would need 780. The
    // height passed in sets the lines that fit: 120 holds one, 252 holds two with their spacing.
    layout->SetCellSize({120.0f, 120.0f});
    layout->SetSpacing({12.0f, 12.0f});
    layout->SetChildAlignment(Engine::TextAnchor::UpperCenter);
    return grid->GetGameObject()->AddComponent<VL::MetaSystem::MetaContainer>();
}

}  // namespace

PlayerInfoWindow* PlayerInfoWindow::BuildTemplate() {
    Engine::GameObject* object = UiBlocks::WindowObject("PlayerInfoWindow");
    Engine::RectTransform* panel = Kit::Panel("Panel", object->GetTransform(), {760.0f, 600.0f}, {0.0f, 0.0f});
    Kit::Label("Title", panel, {640.0f, 80.0f}, {0.0f, 235.0f}, TextStyle::Title, "Profile.Title");
    auto* window = object->AddComponent<PlayerInfoWindow>();
    // The picture built here is also the default: the window remembers its sprite and colour and
    // puts them back on closing, so a change here changes what a player without an avatar sees.
    Engine::Image* avatarFrame = Kit::Card("Avatar", panel, {200.0f, 200.0f}, {-230.0f, 60.0f});
    // Without a chosen avatar the picture is the header badge's: the lit star.
    window->m_AvatarImage = Kit::Icon("Picture", avatarFrame->GetTransform(), Icons::Star, 150.0f, {0.0f, 0.0f},
                                      Theme::Colors().starFull);
    window->m_SwitchAvatarButton =
        Kit::Button("SwitchAvatar", panel, {200.0f, 64.0f}, {-230.0f, -90.0f}, ButtonKind::Default, "Profile.Avatar");
    // The rows step down by 55 and are 50 high, which leaves 5 between them. Their left edge, at
    // -100, clears the avatar card, which ends at -130.
    window->m_NameText = InfoRow(panel, "Name", "Profile.Name", 150.0f);
    window->m_NameText->SetRichText(false);
    window->m_LevelText = InfoRow(panel, "Level", "Profile.Level", 95.0f);
    window->m_XPText = InfoRow(panel, "Experience", "Profile.Experience", 40.0f);
    window->m_ServerText = InfoRow(panel, "Server", "Profile.Server", -15.0f);
    window->m_IDText = InfoRow(panel, "Id", "Profile.Id", -70.0f);
    // Every 24-character id fits its row, the widest hex digits included.
    window->m_IDText->SetFontSize(Kit::FontSizeOf(TextStyle::Small) * 0.9f);
    window->m_ChangeNameButtons = {
        Kit::Button("ChangeName", panel, {240.0f, 64.0f}, {130.0f, -150.0f}, ButtonKind::Default, "Profile.Rename")};
    window->SetCloseButtons(
        {Kit::Button("Close", panel, {240.0f, 72.0f}, {0.0f, -235.0f}, ButtonKind::Warning, "Settings.Close")});
    return window;
}

ChangeNameWindow* ChangeNameWindow::BuildTemplate() {
    Engine::GameObject* object = UiBlocks::WindowObject("ChangeNameWindow");
    Engine::RectTransform* panel = Kit::Panel("Panel", object->GetTransform(), {640.0f, 400.0f}, {0.0f, 0.0f});
    Kit::Label("Title", panel, {520.0f, 80.0f}, {0.0f, 130.0f}, TextStyle::Title, "Profile.RenameTitle");
    auto* window = object->AddComponent<ChangeNameWindow>();
    Engine::Image* box = Kit::Card("Field", panel, {520.0f, 84.0f}, {0.0f, 20.0f});
    Engine::RichTextLabel* text = Kit::Label("Text", box->GetTransform(), {490.0f, 70.0f}, {0.0f, 0.0f}, TextStyle::Heading);
    // The name is edited as plain characters, so markup typed into it stays visible instead of
    // being applied.
    text->SetRichText(false);
    text->SetAlignment(Engine::TextAlignment::Left);
    // The text starts at -245 and the placeholder at -229, 16 further right; being 16 narrower as
    // well, it ends at the same right edge, 245.
    Engine::RichTextLabel* placeholder =
        Kit::Label("Placeholder", box->GetTransform(), {474.0f, 70.0f}, {8.0f, 0.0f}, TextStyle::Body, "Profile.NameHint");
    placeholder->SetAlignment(Engine::TextAlignment::Left);
    // A little right of where the text starts, clear of the caret that stands there.
    placeholder->SetColor(Theme::Colors().textMuted);
    // The insertion point: a bar as tall as the text, in the text's colour.
    Engine::Image* caret = Kit::Rect("Caret", text->GetTransform(), {3.0f, Kit::FontSizeOf(TextStyle::Heading) * 1.1f}, {0.0f, 0.0f})
                               ->GetGameObject()
                               ->AddComponent<Engine::Image>();
    caret->SetColor(text->GetColor());
    // A press on the caret goes through to what lies under it instead of stopping at the thin bar.
    caret->SetRaycastTarget(false);
    // The field sits on the card, not on the label, and is handed the text, placeholder and caret
    // built above. The limit comes from the window's own MaxNameLength, so typing and the window
    // share one number.
    auto* field = box->GetGameObject()->AddComponent<Engine::InputField>();
    field->SetTextComponent(text);
    field->SetPlaceholder(placeholder);
    field->SetCaret(caret);
    field->SetCharacterLimit(MaxNameLength);
    window->m_inputField = field;
    // Cancel and save go into the window's own fields and not through SetCloseButtons, unlike the
    // close buttons of the other two windows.
    window->m_cancelButton =
        Kit::Button("Cancel", panel, {220.0f, 76.0f}, {-130.0f, -110.0f}, ButtonKind::Default, "Profile.Cancel");
    window->m_saveButton = Kit::Button("Save", panel, {220.0f, 76.0f}, {130.0f, -110.0f}, ButtonKind::Desired, "Profile.Save");
    return window;
}

ChooseAvatarWindow* ChooseAvatarWindow::BuildTemplate() {
    Engine::GameObject* object = UiBlocks::WindowObject("ChooseAvatarWindow");
    Engine::RectTransform* panel = Kit::Panel("Panel", object->GetTransform(), {840.0f, 660.0f}, {0.0f, 0.0f});
    Kit::Label("Title", panel, {720.0f, 80.0f}, {0.0f, 270.0f}, TextStyle::Title, "Profile.AvatarTitle");
    auto* window = object->AddComponent<ChooseAvatarWindow>();
    window->m_ViewTemplate = BuildAvatarTile();
    // The vertical space is almost used up: the second grid spans 0 down to -252 and the close
    // button begins at -254 and ends at -326, with the panel's edge at -330. Another line of
    // avatars, 132 more, needs a taller panel and new offsets.
    window->m_BasicContainer = AvatarGrid(panel, "Basic", "Profile.BasicAvatars", 205.0f, 120.0f);
    window->m_UnitContainer = AvatarGrid(panel, "Unit", "Profile.UnitAvatars", 30.0f, 252.0f);
    window->SetCloseButtons(
        {Kit::Button("Close", panel, {240.0f, 72.0f}, {0.0f, -290.0f}, ButtonKind::Warning, "Settings.Close")});
    return window;
}
