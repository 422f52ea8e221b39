/*
 * Builds the sample sheet from the kit's own builders at hand-set positions. Build makes the
 * canvas and one large panel, works out the room left under the title, and hands each of four row
 * functions the height at which to place its samples. Positions count from the panel's middle with
 * y growing upwards, so a row further down gets a smaller y.
 */
#include "game/ui_kit/KitSheet.h"

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichTextLabel.h"
#include "game/ui_kit/Icons.h"
#include "game/ui_kit/Kit.h"
#include "game/ui_kit/KitPictures.h"
#include "framework/utils/NumberFormat.h"

namespace KitSheet {
namespace {

using Kit::TextStyle;
using Theme::ButtonKind;

void Buttons(Engine::Transform* panel, float y) {
    // Read in step with Theme::kAllButtonKinds, so this needs a name for each kind, in the same
    // order; a kind added there needs one here too.
    const char* names[] = {"Desired", "Default", "Warning", "Disabled"};
    float x = -450.0f;
    int i = 0;
    for (ButtonKind kind : Theme::kAllButtonKinds) {
        Engine::Button* button = Kit::Button(names[i], panel, {200.0f, Theme::Sizes().buttonHeight}, {x, y}, kind);
        Engine::GameObject* object = button->GetGameObject();
        object->GetComponentInChildren<Engine::RichTextLabel>()->SetText(names[i]);
        if (i == 0) Kit::NotificationDot(object->GetTransform(), {92.0f, 34.0f});
        // Buttons 200 wide at steps of 220 leave gaps of 20. After the loop x already stands at
        // the next free place, which the pressed sample takes: -450 + 4 * 220 = 430.
        x += 220.0f;
        ++i;
    }
    // The pressed look, as a held button shows it.
    auto* pressed = Kit::Rect("Pressed", panel, {200.0f, Theme::Sizes().buttonHeight}, {x, y})->GetGameObject();
    auto* image = pressed->AddComponent<Engine::Image>();
    image->SetSprite(KitPictures::Button(ButtonKind::Desired, true));
    // The picture is 96 units square and is stretched to 200 wide here; slicing keeps its corners
    // undistorted.
    image->SetType(Engine::Image::Type::Sliced);
    // The text moves down by half the press depth, 2.5 units, to go with the lowered face.
    Kit::Label("Text", pressed->GetTransform(), {176.0f, 60.0f}, {0.0f, -KitPictures::ButtonPressDepth * 0.5f},
               TextStyle::Button)
        ->SetText("Pressed");
}

void Progress(Engine::Transform* panel, float y) {
    Kit::Tab("TabA", panel, {180.0f, Theme::Sizes().tabHeight}, {-450.0f, y}, {}, true)
        ->GetGameObject()->GetComponentInChildren<Engine::RichTextLabel>()->SetText("Chosen");
    Kit::Tab("TabB", panel, {180.0f, Theme::Sizes().tabHeight}, {-260.0f, y}, {}, false)
        ->GetGameObject()->GetComponentInChildren<Engine::RichTextLabel>()->SetText("Other");
    Kit::ProgressBar("Bar", panel, {300.0f, Theme::Sizes().barHeight}, {40.0f, y})->SetValue(0.65f);
    Kit::StarRow("Stars", panel, {380.0f, y}, 6, 4);
}

void Frames(Engine::Transform* panel, float y) {
    const char* names[] = {"Normal", "Uncommon", "Rare", "Epic", "Legendary"};
    // One index picks the name, the icon part and the frame, so the bound must not exceed the
    // names above or the entries in Icons::Parts.
    for (int rarity = 0; rarity < 5; ++rarity) {
        const float x = -450.0f + static_cast<float>(rarity) * 130.0f;
        Engine::Image* card = Kit::Card(names[rarity], panel, {110.0f, 110.0f}, {x, y});
        Kit::Icon("Icon", card->GetTransform(), Icons::Parts[static_cast<std::size_t>(rarity)], 64.0f, {0.0f, 4.0f});
        Kit::RarityFrame("Frame", card->GetTransform(), {110.0f, 110.0f}, {0.0f, 0.0f}, rarity);
    }
    // The fifth card is centred at -450 + 4 * 130 = 70 and ends at 125; this one starts at 145,
    // keeping the same gap of 20.
    Engine::Image* locked = Kit::Card("Locked", panel, {110.0f, 110.0f}, {200.0f, y});
    Kit::LockBadge(locked->GetTransform(), {0.0f, 0.0f});
    Kit::Label("Number", panel, {160.0f, 50.0f}, {340.0f, y + 24.0f}, TextStyle::Number)->SetText(VL::Utils::NumberFormat::Count(12500));
    Kit::Label("Small", panel, {160.0f, 30.0f}, {340.0f, y - 24.0f}, TextStyle::Small)->SetText("small print");
}

void IconRow(Engine::Transform* panel, float y) {
    // Fifteen icons at steps of 68 run from -476 to -476 + 14 * 68 = 476, evenly about the middle.
    // One more would put the row off centre.
    std::vector<std::pair<const char*, Engine::Color>> icons{
        {Icons::Gold, Theme::Colors().gold},        {Icons::Gems, Theme::Colors().gem},
        {Icons::Keys, Theme::Colors().key},         {Icons::Experience, Theme::Colors().experience},
        {Icons::Boost, Theme::Colors().boost},      {Icons::RoleAttacker, Theme::Colors().text},
        {Icons::RoleSupport, Theme::Colors().text}, {Icons::RoleDefender, Theme::Colors().text},
        {Icons::Settings, Theme::Colors().text},    {Icons::Hub, Theme::Colors().text},
        {Icons::Shop, Theme::Colors().text},        {Icons::Cheats, Theme::Colors().text},
        {Icons::Back, Theme::Colors().text},        {Icons::SoundOn, Theme::Colors().text},
        {Icons::SoundOff, Theme::Colors().textMuted},
    };
    std::vector<std::pair<const char*, Engine::Color>> second{
        {Icons::Lock, Theme::Colors().text},       {Icons::Unlock, Theme::Colors().positive},
        {Icons::Star, Theme::Colors().starFull},   {Icons::Chest, Theme::Colors().gold},
        {Icons::ChestOpen, Theme::Colors().gold},  {Icons::ChestLocked, Theme::Colors().negative},
        {KitPictures::ArrowLeft, Theme::Colors().text}, {KitPictures::ArrowRight, Theme::Colors().text},
    };
    // The parts follow the eight fixed entries, so a part added to Icons::Parts appears without a
    // change here. Up to seven parts keep this row within the first one's width.
    for (const char* part : Icons::Parts) second.emplace_back(part, Theme::Colors().text);
    const float step = 68.0f;
    for (std::size_t i = 0; i < icons.size(); ++i)
        Kit::Icon("Icon", panel, icons[i].first, Theme::Sizes().iconSize, {-476.0f + step * static_cast<float>(i), y},
                  icons[i].second);
    for (std::size_t i = 0; i < second.size(); ++i)
        Kit::Icon("Icon", panel, second[i].first, Theme::Sizes().iconSize,
                  {-476.0f + step * static_cast<float>(i), y - 64.0f}, second[i].second);
}

}  // namespace

Engine::RectTransform* Build(float top) {
    Engine::RectTransform* root = Engine::RectTransform::Create("KitSheet");
    root->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    root->SetSizeDelta({0.0f, 0.0f});
    root->GetGameObject()->AddComponent<Engine::Canvas>();
    // The panel fills the height under `top`, a space's width from the bars around it.
    const float height = 720.0f - top - 2.0f * Theme::Space().small;
    // Moving the centre down by half of `top` leaves equal gaps above and below. With `top` 80 and
    // a small space of 8 the height is 624, and the panel spans 272 to -352 on a canvas of 360 to
    // -360.
    Engine::RectTransform* panel = Kit::Panel("Panel", root, {1180.0f, height}, {0.0f, -top * 0.5f});
    const float half = height * 0.5f;
    const float titleY = half - 48.0f;
    Kit::Label("Title", panel, {1100.0f, 72.0f}, {0.0f, titleY}, TextStyle::Title)->SetText("Interface kit");
    Kit::Label("Body", panel, {1100.0f, 40.0f}, {0.0f, titleY - 52.0f}, TextStyle::Body)
        ->SetText("Panels, buttons, tabs, bars, stars, frames and <color=#FFCC33>icons</color>");
    // The rows share what is left under the title evenly.
    const float rowsTop = titleY - 96.0f;
    // A quarter of the height from rowsTop down to 40 units above the panel's bottom. For a height
    // of 624, half is 312, rowsTop 168 and the step (168 + 312 - 40) / 4 = 110.
    const float step = (rowsTop + half - 40.0f) / 4.0f;
    Buttons(panel, rowsTop - step * 0.4f);
    Progress(panel, rowsTop - step * 1.3f);
    Frames(panel, rowsTop - step * 2.3f);
    // The factor leaves room for the second line of icons 64 units lower: with a step of 110 the
    // lines lie at -200.5 and -264.5, above the panel's bottom at -312.
    IconRow(panel, rowsTop - step * 3.35f);
    return root;
}

}  // namespace KitSheet
