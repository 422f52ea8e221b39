/*
 * Builds the car cards, tiles and page blocks in code. A builder creates the child objects with
 * the Kit helpers, adds the view component and stores in it handles to the children it works with.
 * CarCardEntry and CarCollectionEntry return free-standing templates, while FillVehiclePlaces
 * fills named places under an existing root and appends the views to the caller's list for
 * binding. Positions are offsets from the parent's centre with y upwards, so layouts start from
 * half the height and count down.
 */
#include "game/meta_ui/CarViewTemplates.h"

#include <algorithm>
#include <cstddef>

#include "engine/ui/Button.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichTextLabel.h"
#include "engine/ui/ScrollRect.h"
#include "framework/locale_system/LocaleString.h"
#include "framework/meta_system/MetaContainer.h"
#include "framework/meta_system/MetaContext.h"
#include "framework/meta_system/MetaView.h"
#include "game/meta_views/MetaCarBasicView.h"
#include "game/meta_views/MetaCarCollectionView.h"
#include "game/meta_views/MetaCarItemsSimpleView.h"
#include "game/meta_views/MetaCarSmallViews.h"
#include "game/meta_views/MetaCarTokensView.h"
#include "game/progression/MetaCar.h"
#include "game/progression/MetaConsts.h"
#include "game/ui_kit/Icons.h"
#include "game/ui_kit/KitPictures.h"
#include "game/ui_kit/Theme.h"

namespace CarViewTemplates {

using Kit::TextStyle;
using Theme::ButtonKind;
using VL::MetaSystem::MetaContainer;
using VL::MetaSystem::MetaContext;
template <class T>
using H = Engine::Handle<T>;

// Makes the object that a view builder works on inside an existing layout: a placed rect with its
// MetaContext already on it. EntryTemplate does the same for a template, which has neither parent
// nor position.
Engine::GameObject* ViewObject(const char* name, Engine::Transform* parent, Engine::Vector2 size, Engine::Vector2 position) {
    Engine::GameObject* object = Kit::Rect(name, parent, size, position)->GetGameObject();
    object->AddComponent<MetaContext>();
    return object;
}

Engine::GameObject* EntryTemplate(const char* name, Engine::Vector2 size) {
    Engine::GameObject* object = Engine::GameObject::CreateTemplate(name);
    auto* rect = object->AddComponent<Engine::RectTransform>();
    // This size is the one that counts in a List, since the layout group there leaves its
    // children's size alone.
    rect->SetSizeDelta(size);
    object->AddComponent<MetaContext>();
    return object;
}

MetaContainer* List(const char* name, Engine::Transform* parent, Engine::Vector2 size, Engine::Vector2 position, bool row) {
    Engine::GameObject* object = Kit::Rect(name, parent, size, position)->GetGameObject();
    Engine::HorizontalOrVerticalLayoutGroup* layout = nullptr;
    if (row)
        layout = object->AddComponent<Engine::HorizontalLayoutGroup>();
    else
        layout = object->AddComponent<Engine::VerticalLayoutGroup>();
    layout->SetSpacing(Theme::Space().small);
    // A row is centred both ways, while a column starts at the top, so a short one leaves its
    // spare room below.
    layout->SetChildAlignment(row ? Engine::TextAnchor::MiddleCenter : Engine::TextAnchor::UpperCenter);
    // The group only places its children. It neither resizes them nor spreads them over spare
    // room, so entries keep the size of their template.
    layout->SetChildControlWidth(false);
    layout->SetChildControlHeight(false);
    layout->SetChildForceExpandWidth(false);
    layout->SetChildForceExpandHeight(false);
    return object->AddComponent<MetaContainer>();
}

// Makes `view` scroll `content` up and down. The fitter takes the content's height from its
// preferred size, so `content` needs something that reports one, such as the layout group that
// List adds.
Engine::ScrollRect* VerticalScroll(Engine::RectTransform* view, Engine::RectTransform* content, float notch) {
    content->GetGameObject()->AddComponent<Engine::ContentSizeFitter>()->SetVerticalFit(
        Engine::ContentSizeFitter::FitMode::PreferredSize);
    auto* scroll = view->GetGameObject()->AddComponent<Engine::ScrollRect>();
    scroll->SetContent(content);
    scroll->SetHorizontal(false);
    scroll->SetMovementType(Engine::ScrollRect::MovementType::Elastic);
    scroll->SetScrollSensitivity(notch);
    return scroll;
}

MetaContainer* ScrollingColumn(const char* name, Engine::Transform* parent, Engine::Vector2 size, Engine::Vector2 position,
                               float rowHeight) {
    Engine::RectTransform* view = Kit::Rect(name, parent, size, position);
    // The mask clips by the graphic on its own object, so the view needs an image even though
    // nothing of it is to be seen.
    view->GetGameObject()->AddComponent<Engine::Image>()->SetColor(Engine::Color(0.0f, 0.0f, 0.0f, 0.0f));
    view->GetGameObject()->AddComponent<Engine::Mask>()->SetShowMaskGraphic(false);
    // The column hangs from the view's top, as tall as its rows.
    MetaContainer* column = List("Content", view, {0.0f, 0.0f}, {0.0f, 0.0f}, false);
    Engine::RectTransform* content = Engine::RectTransform::Of(column->GetGameObject());
    // Anchored to both top corners, the column takes the view's width from its size delta of zero.
    // With the pivot on its top edge it grows downwards as rows are added.
    content->SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
    content->SetPivot({0.5f, 1.0f});
    // One step of the wheel is meant to move by a row and the spacing under it, so `rowHeight` has
    // to match the height of the entries.
    VerticalScroll(view, content, rowHeight + Theme::Space().small);
    return column;
}

// Makes one frame for each rarity, all on the same spot. The index in the list is the rarity, so
// the order must be kept.
std::vector<H<Engine::GameObject>> RarityFrames(Engine::Transform* parent, Engine::Vector2 size) {
    std::vector<H<Engine::GameObject>> frames;
    for (int rarity = 0; rarity < MetaConsts::RarityCount; ++rarity)
        frames.emplace_back(Kit::RarityFrame("Rarity", parent, size, {0.0f, 0.0f}, rarity)->GetGameObject());
    return frames;
}

// Returns the fill and not the track, because the fill is what a view drives, through its fill
// amount rather than its width.
Engine::Image* FillBar(const char* name, Engine::Transform* parent, Engine::Vector2 size, Engine::Vector2 position,
                       Engine::Color color) {
    Engine::Image* track = Kit::BarTrack(name, parent, size, position);
    // Leaves 3 units of the track visible on each side: a track of 300 by 20 gets a fill of 294 by
    // 14.
    Engine::Image* fill = Kit::Rect("Fill", track->GetTransform(), {size.x - 6.0f, size.y - 6.0f}, {0.0f, 0.0f})
                              ->GetGameObject()
                              ->AddComponent<Engine::Image>();
    fill->SetColor(color);
    fill->SetType(Engine::Image::Type::Filled);
    fill->SetFillMethod(Engine::Image::FillMethod::Horizontal);
    fill->SetRaycastTarget(false);
    return fill;
}

namespace {

Engine::RichTextLabel* Text(const char* name, Engine::Transform* parent, Engine::Vector2 size, Engine::Vector2 position,
                            TextStyle style, const std::string& key = {}) {
    return Kit::Label(name, parent, size, position, style, key);
}

// Six lit stars over a row of empty ones; the views show the first ones.
std::vector<H<Engine::GameObject>> Stars(Engine::Transform* parent, Engine::Vector2 position, float size) {
    Kit::KitStarRow* row = Kit::StarRow("Stars", parent, position, MetaConsts::StarsCount, 0);
    std::vector<H<Engine::GameObject>> stars;
    // Each image in the row gets one lit star as its child, so the result matches the stars only
    // as long as the row holds no other images. The images are gathered before the first lit star
    // is added, so the new ones are not visited.
    for (Engine::Image* star : row->GetGameObject()->GetComponentsInChildren<Engine::Image>(true)) {
        Engine::Image* lit = Kit::Icon("Lit", star->GetTransform(), KitPictures::Star, size, {0.0f, 0.0f}, Theme::Colors().starFull);
        stars.emplace_back(lit->GetGameObject());
    }
    return stars;
}

// The lock badge and the grey-out of a locked car's card.
// From a card's top right corner to its lock badge's centre, each way.
constexpr float LockBadgeInset = 26.0f;

// Has to run after the card's other children are made, since it collects the graphics that exist
// at that moment. The badge is added after the collecting and so stays out of the grey-out.
void LockLook(Engine::GameObject* object, Engine::Vector2 size, std::vector<H<Engine::GameObject>>& lockedGroup,
              std::vector<H<Engine::Graphic>>& lockEffect) {
    for (Engine::Graphic* graphic : object->GetComponentsInChildren<Engine::Graphic>(true)) lockEffect.emplace_back(graphic);
    // On a card of 200 by 300 the badge's centre lies at (100 - 26, 150 - 26) = (74, 124).
    Engine::Image* badge = Kit::LockBadge(object->GetTransform(), {size.x * 0.5f - LockBadgeInset, size.y * 0.5f - LockBadgeInset});
    lockedGroup.emplace_back(badge->GetGameObject());
}

}  // namespace

// How far down from its top a car card's texts reach.
constexpr float CardTextsHeight = 172.0f;

// Adds the card view to an object and lays out its frames and texts from the top down at fixed
// offsets. It makes no background and no picture; CarCardEntry adds those around it.
MetaCarCardView* CarCard(Engine::GameObject* object, Engine::Vector2 size) {
    Engine::Transform* body = object->GetTransform();
    auto* card = object->AddComponent<MetaCarCardView>();
    card->m_Tiers = RarityFrames(body, size);
    const float top = size.y * 0.5f;
    card->m_NameText =
        H<Engine::RichTextLabel>(Kit::FitToRect(Text("Name", body, {size.x - 20.0f, 44.0f}, {0.0f, top - 34.0f}, TextStyle::Heading)));
    card->m_TagsText = H<Engine::RichTextLabel>(Text("Tags", body, {size.x - 20.0f, 28.0f}, {0.0f, top - 66.0f}, TextStyle::Small));
    card->m_Stars = Stars(body, {0.0f, top - 96.0f}, Theme::Sizes().starSize);
    // The level and the might, each over its caption.
    const float half = size.x * 0.5f - 10.0f;
    // The two columns are centred a quarter of the width to either side. On a card 240 wide,
    // `half` is 110, so the level spans -115 to -5 and the might 5 to 115.
    card->m_LevelText = H<Engine::RichTextLabel>(Text("Level", body, {half, 34.0f}, {-size.x * 0.25f, top - 128.0f}, TextStyle::Number));
    card->m_MightText = H<Engine::RichTextLabel>(Text("Might", body, {half, 34.0f}, {size.x * 0.25f, top - 128.0f}, TextStyle::Number));
    // The captions are 26 high and centred 158 below the top, so they end at 158 + 13 = 171,
    // inside the 172. The assert repeats these numbers and does not read them from the layout, so
    // moving the captions means changing it too.
    static_assert(CardTextsHeight >= 158.0f + 13.0f, "the captions' lower edge");
    Text("LevelCaption", body, {half, 26.0f}, {-size.x * 0.25f, top - 158.0f}, TextStyle::Small, LevelCaptionKey);
    Text("MightCaption", body, {half, 26.0f}, {size.x * 0.25f, top - 158.0f}, TextStyle::Small, MightKey);
    return card;
}

// Adds the experience view with a bar and its text, whose centre is 28 below the bar's. The level
// label is left unset; FillVehiclePlaces adds one for its own block.
MetaCarExpView* Experience(Engine::GameObject* object, float width, Engine::Vector2 position) {
    Engine::Transform* body = object->GetTransform();
    auto* exp = object->AddComponent<MetaCarExpView>();
    exp->m_ExpBar = H<Engine::Image>(FillBar("Experience", body, {width, Theme::Sizes().barHeight}, position, Theme::Colors().experience));
    exp->m_ExpText = H<Engine::RichTextLabel>(
        Text("ExpText", body, {width, 28.0f}, {position.x, position.y - 28.0f}, TextStyle::Small));
    return exp;
}

// `top` is the centre line of the title row, not the upper edge of the block. The rest is measured
// from it: the slots are centred 66 below and the button 145 below.
MetaCarItemsSimpleView* PartSlots(Engine::GameObject* object, float top) {
    Engine::Transform* body = object->GetTransform();
    auto* slots = object->AddComponent<MetaCarItemsSimpleView>();
    // The title spans -230 to 70 and the tier 80 to 230, which leaves 10 units between them. These
    // are fixed numbers, so the block does not adapt to a narrower object.
    Text("Title", body, {300.0f, 36.0f}, {-80.0f, top}, TextStyle::Body, PartSlotsKey)->SetAlignment(Engine::TextAlignment::Left);
    Engine::RichTextLabel* tier = Text("Tier", body, {150.0f, 34.0f}, {155.0f, top}, TextStyle::Number);
    tier->SetAlignment(Engine::TextAlignment::Right);
    slots->m_TierText = H<Engine::RichTextLabel>(tier);
    slots->m_TierTextFormat = VL::LocaleSystem::LocaleString(TierKey);
    slots->m_TierColors = {H<Engine::Graphic>(tier)};
    const float size = 66.0f, gap = Theme::Space().small;
    for (std::size_t i = 0; i < MetaCar::SlotCount; ++i) {
        // 2.5 is the middle index of six slots: slot 0 lies 2.5 steps left of the centre and slot
        // 5 the same distance right. Another SlotCount would put the row off centre.
        const float x = (static_cast<float>(i) - 2.5f) * (size + gap);
        const std::string name = "Slot" + std::to_string(i);
        Engine::Image* frame = Kit::Card(name.c_str(), body, {size, size}, {x, top - 66.0f});
        Engine::Transform* slot = frame->GetTransform();
        // The remainder keeps the index valid when there are fewer part pictures than slots; the
        // pictures then repeat.
        Engine::Image* picture = Kit::Icon("Part", slot, Icons::Parts[i % Icons::Parts.size()],
                                           size * 0.7f, {0.0f, 0.0f});
        // The item lists run in parallel, with entry i of each belonging to slot i, so every round
        // has to add exactly one entry to each of them.
        slots->m_Items.emplace_back(picture);
        slots->m_ItemsButton.emplace_back(Kit::AddButton(frame->GetGameObject()));
        // Bound to the slot's part by the view, so that the slot of a given part can be found.
        frame->GetGameObject()->AddComponent<MetaContext>();
        // All five markers share this spot, so they cover one another if several are shown. For
        // the slot of 66 it is 21.12 from the centre each way, and an icon of 22 then ends at
        // 32.12, just inside the slot's edge at 33.
        const Engine::Vector2 corner{size * 0.32f, size * 0.32f};
        slots->m_ItemsNeedItem.emplace_back(Kit::Icon("NeedItem", slot, Icons::Lock, 22.0f, corner, Theme::Colors().negative));
        slots->m_ItemsCraftable.emplace_back(Kit::Icon("Craftable", slot, Icons::Unlock, 22.0f, corner, Theme::Colors().textMuted));
        slots->m_ItemsCraftableNow.emplace_back(Kit::Icon("CraftableNow", slot, Icons::Unlock, 22.0f, corner, Theme::Colors().positive));
        slots->m_ItemsNeedLevel.emplace_back(Kit::Icon("NeedLevel", slot, Icons::Experience, 22.0f, corner, Theme::Colors().experience));
        slots->m_ItemsCanInstall.emplace_back(Kit::NotificationDot(slot, corner));
    }
    Engine::Button* tierUp = Kit::Button("TierUp", body, {200.0f, Theme::Sizes().buttonHeight}, {0.0f, top - 145.0f},
                                         ButtonKind::Desired, TierUpKey);
    slots->m_UpgradeButton = H<Engine::Button>(tierUp);
    slots->m_UpgradeGroup = {H<Engine::GameObject>(tierUp->GetGameObject())};
    return slots;
}

// Adds the tokens view with its bar, its text and the promotion controls. `top` is the bar's
// centre line; the text is centred 30 below it and the controls 110 below.
MetaCarTokensView* Tokens(Engine::GameObject* object, float width, float top) {
    Engine::Transform* body = object->GetTransform();
    auto* tokens = object->AddComponent<MetaCarTokensView>();
    tokens->m_TokensBar = H<Engine::Image>(FillBar("Tokens", body, {width, Theme::Sizes().barHeight}, {0.0f, top}, Theme::Colors().gem));
    tokens->m_TokensText = H<Engine::RichTextLabel>(Text("TokensText", body, {width, 28.0f}, {0.0f, top - 30.0f}, TextStyle::Small));
    tokens->m_TokensTextFormat = VL::LocaleSystem::LocaleString(TokensKey);
    // The promotion's gold price on the button, as on every priced button.
    const float height = Theme::Sizes().buttonHeight, y = top - 110.0f, buttonWidth = 240.0f;
    // PricedButton hands back its price label through the last argument, so the label can be
    // stored only after the call.
    Engine::RichTextLabel* cost = nullptr;
    Engine::Button* promote = Kit::PricedButton("Promote", body, {buttonWidth, height}, {0.0f, y}, ButtonKind::Desired, PromoteKey, cost);
    tokens->m_UpgradeCostText = H<Engine::RichTextLabel>(cost);
    Engine::Button* cannot = Kit::Button("PromoteImpossible", body, {buttonWidth, height}, {0.0f, y}, ButtonKind::Disabled, PromoteKey);
    Engine::RichTextLabel* max = Text("MaxStars", body, {width, height}, {0.0f, y}, TextStyle::Heading, MaxStarsKey);
    // The priced button, the disabled one and the text for full stars all occupy the same place.
    // They are kept in separate groups so that the view can show one and hide the others.
    tokens->m_UpgradeButtons = {H<Engine::Button>(promote)};
    tokens->m_UpgradeGroup = {H<Engine::GameObject>(promote->GetGameObject())};
    tokens->m_DefaultGroup = {H<Engine::GameObject>(cannot->GetGameObject())};
    tokens->m_MaxGroup = {H<Engine::GameObject>(max->GetGameObject())};
    return tokens;
}

Engine::GameObject* CarCardEntry(Engine::Vector2 size, bool picture) {
    Engine::GameObject* object = EntryTemplate("CarCard", size);
    // Made first, so that the frames, texts and picture lie over it.
    Kit::Card("Background", object->GetTransform(), size, {0.0f, 0.0f});
    MetaCarCardView* card = CarCard(object, size);
    if (picture) {
        // Below the card's texts (down to the captions under the level and the might), in the
        // portraits' 4:3.
        const float room = size.y - CardTextsHeight - 16.0f;
        const float width = std::min(size.x - 20.0f, room * 4.0f / 3.0f);
        Engine::Image* image = Kit::Rect("Picture", object->GetTransform(), {width, width * 0.75f},
                                         {0.0f, -size.y * 0.5f + 8.0f + room * 0.5f})
                                   ->GetGameObject()
                                   ->AddComponent<Engine::Image>();
        // A picture of other proportions is fitted into the 4:3 rect instead of being stretched.
        image->SetPreserveAspect(true);
        // The picture does not catch the pointer, so it cannot block what lies beneath it.
        image->SetRaycastTarget(false);
        card->m_IconImage = H<Engine::Image>(image);
    }
    // Comes after the picture, so that the picture is greyed out along with the rest of the card.
    LockLook(object, size, card->m_LockedGroup, card->m_LockEffect);
    // The name, centred over the card, stops short of the lock badge in its top right corner.
    if (Engine::RectTransform* name = card->m_NameText ? Engine::RectTransform::Of(card->m_NameText->GetGameObject()) : nullptr) {
        // From the card's edge to the badge's centre, then to its near side, then a small space.
        // With a badge of 40 and a space of 4, say, this is 26 + 20 + 4 = 50, and a card 240 wide
        // leaves 140 for the name. It is taken off both sides, or the name would no longer be
        // centred.
        const float clear = LockBadgeInset + Theme::Sizes().badgeSize * 0.5f + Theme::Space().tight;
        name->SetSizeDelta({size.x - 2.0f * clear, name->SizeDelta().y});
    }
    return object;
}

// The tile for the collection. Its texts and bars are counted down from the top and its slots up
// from the bottom, so spare height ends up between them. Unlike PartSlots, it gives the slots no
// buttons.
Engine::GameObject* CarCollectionEntry(Engine::Vector2 size) {
    Engine::GameObject* object = EntryTemplate("CarTile", size);
    Engine::Transform* body = object->GetTransform();
    Kit::Card("Background", body, size, {0.0f, 0.0f});
    auto* tile = object->AddComponent<MetaCarCollectionView>();
    tile->m_Tiers = RarityFrames(body, size);
    const float top = size.y * 0.5f, inner = size.x - 20.0f;
    // The name is 60 narrower and moved 30 to the right to make room for the level. On a tile 300
    // wide the level spans -140 to -90 and the name -80 to 140.
    tile->m_NameText = H<Engine::RichTextLabel>(Text("Name", body, {inner - 60.0f, 40.0f}, {30.0f, top - 30.0f}, TextStyle::Heading));
    tile->m_LevelText = H<Engine::RichTextLabel>(Text("Level", body, {50.0f, 40.0f}, {-size.x * 0.5f + 35.0f, top - 30.0f}, TextStyle::Number));
    tile->m_Stars = Stars(body, {0.0f, top - 66.0f}, Theme::Sizes().starSize);
    const float barHeight = Theme::Sizes().barHeight;
    tile->m_ExpBar = H<Engine::Image>(FillBar("Experience", body, {inner, barHeight}, {0.0f, top - 100.0f}, Theme::Colors().experience));
    tile->m_ExpText = H<Engine::RichTextLabel>(Text("ExpText", body, {inner, 28.0f}, {0.0f, top - 124.0f}, TextStyle::Small));
    tile->m_TokensBar = H<Engine::Image>(FillBar("Tokens", body, {inner, barHeight}, {0.0f, top - 150.0f}, Theme::Colors().gem));
    tile->m_TokensText = H<Engine::RichTextLabel>(Text("TokensText", body, {inner, 28.0f}, {0.0f, top - 174.0f}, TextStyle::Small));
    // Six slots share the inner width with five gaps of 4 between them: an inner width of 280
    // gives (280 - 20) / 6, about 43.3 each.
    const float slot = (inner - 5.0f * 4.0f) / static_cast<float>(MetaCar::SlotCount);
    for (std::size_t i = 0; i < MetaCar::SlotCount; ++i) {
        const float x = (static_cast<float>(i) - 2.5f) * (slot + 4.0f);
        // The slots stand 10 above the lower edge, and the tokens text ends 174 + 14 = 188 below
        // the top. The tile therefore has to be at least 198 plus one slot high, about 242 for a
        // width of 300, or the two overlap.
        Engine::Image* frame = Kit::Card("Slot", body, {slot, slot}, {x, -top + slot * 0.5f + 10.0f});
        Engine::Transform* place = frame->GetTransform();
        tile->m_Items.emplace_back(Kit::Icon("Part", place, Icons::Parts[i % Icons::Parts.size()],
                                             slot * 0.7f, {0.0f, 0.0f}));
        // The markers scale with the slot here. An icon reaches 0.32 + 0.17 = 0.49 of the slot
        // from its centre, just inside the edge at 0.5.
        const Engine::Vector2 corner{slot * 0.32f, slot * 0.32f};
        tile->m_ItemsNeedItem.emplace_back(Kit::Icon("NeedItem", place, Icons::Lock, slot * 0.34f, corner, Theme::Colors().negative));
        tile->m_ItemsNeedLevel.emplace_back(Kit::Icon("NeedLevel", place, Icons::Experience, slot * 0.34f, corner, Theme::Colors().experience));
        tile->m_ItemsCanInstall.emplace_back(Kit::NotificationDot(place, corner));
    }
    // Last, so that the bars, slots and markers are greyed out too.
    LockLook(object, size, tile->m_LockedGroup, tile->m_LockEffect);
    return object;
}

namespace {

Engine::RectTransform* FindPlace(Engine::Transform* root, const char* name) {
    if (!root) return nullptr;
    // Inactive objects are searched as well, so a place inside a hidden panel is found. The first
    // match wins, so a place's name should occur only once under the root.
    for (Engine::RectTransform* rect : root->GetGameObject()->GetComponentsInChildren<Engine::RectTransform>(true))
        if (rect->GetGameObject()->Name() == name) return rect;
    return nullptr;
}

// The place's own size; the views are laid out inside it.
Engine::GameObject* PlaceObject(Engine::RectTransform* place, const char* name) {
    // The size delta equals the size only for a place whose anchors are together. On a stretched
    // place it would be the difference from the parent's size, and the layout would come out
    // wrong.
    return ViewObject(name, place, place->SizeDelta(), {0.0f, 0.0f});
}

// A number after its caption on one row of `width`, the caption ending and the number starting
// at `position`: "Level 1".
Engine::RichTextLabel* CaptionedNumber(const char* name, const char* caption, const std::string& key, Engine::Transform* body,
                                       float width, Engine::Vector2 position) {
    // For a width of 110, `half` is 55 and `middle` 30.5, and both labels are 49 wide. The caption
    // spans -55 to -6 and the number 6 to 55, each aligned towards the middle, so 12 units part
    // them.
    const float half = width * 0.5f, gap = 6.0f, middle = (half + gap) * 0.5f;
    Engine::RichTextLabel* label = Text(caption, body, {half - gap, 30.0f}, {position.x - middle, position.y}, TextStyle::Small, key);
    label->SetAlignment(Engine::TextAlignment::Right);
    Engine::RichTextLabel* number = Text(name, body, {half - gap, 34.0f}, {position.x + middle, position.y}, TextStyle::Number);
    number->SetAlignment(Engine::TextAlignment::Left);
    return number;
}

// The card in a strip: the name and tags over the stars, the level and might under them, each
// after its caption, the tier's frame around it all.
MetaCarCardView* CardStrip(Engine::GameObject* object, Engine::Vector2 size) {
    Engine::Transform* body = object->GetTransform();
    auto* card = object->AddComponent<MetaCarCardView>();
    card->m_Tiers = RarityFrames(body, size);
    const float top = size.y * 0.5f, inner = size.x - 20.0f;
    card->m_NameText = H<Engine::RichTextLabel>(Kit::FitToRect(Text("Name", body, {inner, 40.0f}, {0.0f, top - 28.0f}, TextStyle::Heading)));
    card->m_TagsText = H<Engine::RichTextLabel>(Text("Tags", body, {inner, 26.0f}, {0.0f, top - 58.0f}, TextStyle::Small));
    card->m_Stars = Stars(body, {0.0f, top - 86.0f}, Theme::Sizes().starSize);
    // Each pair gets half of the inner width, centred half of that from the middle. For a strip
    // 300 wide that is 140 each, centred at -70 and 70. The numbers are 34 high and centred 116
    // down, so the strip needs a height of 133 to hold them.
    const float half = inner * 0.5f;
    card->m_LevelText = H<Engine::RichTextLabel>(
        CaptionedNumber("Level", "LevelCaption", LevelCaptionKey, body, half, {-half * 0.5f, top - 116.0f}));
    card->m_MightText = H<Engine::RichTextLabel>(
        CaptionedNumber("Might", "MightCaption", MightKey, body, half, {half * 0.5f, top - 116.0f}));
    return card;
}

}  // namespace

// Fills the places that exist under `root` and returns how many there were, at most four. A
// missing place is skipped and adds no view, and entries already in `carViews` stay. Nothing
// checks for an earlier fill, so a second call on the same root would build a second set over the
// first.
int FillVehiclePlaces(Engine::Transform* root, std::vector<H<VL::MetaSystem::MetaView>>& carViews) {
    int filled = 0;
    if (Engine::RectTransform* place = FindPlace(root, CardPlace)) {
        Engine::GameObject* object = PlaceObject(place, "Card");
        carViews.emplace_back(CardStrip(object, place->SizeDelta()));
        ++filled;
    }
    if (Engine::RectTransform* place = FindPlace(root, ExperiencePlace)) {
        Engine::GameObject* object = PlaceObject(place, "Experience");
        const Engine::Vector2 size = place->SizeDelta();
        auto* exp = Experience(object, size.x - 20.0f, {0.0f, 0.0f});
        // Experience sets no level label, so it is added here, 44 above the bar, with a format for
        // the whole text instead of a caption beside it.
        exp->m_LevelText = H<Engine::RichTextLabel>(Text("Level", object->GetTransform(), {size.x - 20.0f, 40.0f},
                                                         {0.0f, 44.0f}, TextStyle::Heading));
        exp->m_LevelTextFormat = VL::LocaleSystem::LocaleString(LevelKey);
        carViews.emplace_back(exp);
        ++filled;
    }
    if (Engine::RectTransform* place = FindPlace(root, PartsPlace)) {
        Engine::GameObject* object = PlaceObject(place, "Parts");
        // PartSlots expects the centre line of its title row. In a place 240 high that is 120 - 17
        // = 103, which puts the upper edge of the 34 high tier label level with the place's, and
        // the button's centre at 103 - 145 = -42.
        carViews.emplace_back(PartSlots(object, place->SizeDelta().y * 0.5f - 17.0f));
        ++filled;
    }
    if (Engine::RectTransform* place = FindPlace(root, TokensPlace)) {
        Engine::GameObject* object = PlaceObject(place, "Tokens");
        const Engine::Vector2 size = place->SizeDelta();
        // This block has only the bar and its text. The promotion controls that Tokens would make
        // are not created, so the view's button, cost and group members are not set here.
        auto* tokens = object->AddComponent<MetaCarTokensView>();
        tokens->m_TokensBar = H<Engine::Image>(FillBar("Tokens", object->GetTransform(), {size.x, Theme::Sizes().barHeight},
                                                       {0.0f, 6.0f}, Theme::Colors().gem));
        tokens->m_TokensText = H<Engine::RichTextLabel>(
            Text("TokensText", object->GetTransform(), {size.x, 28.0f}, {0.0f, -14.0f}, TextStyle::Small));
        tokens->m_TokensTextFormat = VL::LocaleSystem::LocaleString(TokensKey);
        carViews.emplace_back(tokens);
        ++filled;
    }
    return filled;
}

}  // namespace CarViewTemplates
