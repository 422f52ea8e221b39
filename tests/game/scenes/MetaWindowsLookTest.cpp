#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "framework/meta_system/Meta.h"
#include "framework/window_system/WindowManager.h"
#include "game/meta_tutorial/MetaTutorial.h"
#include "game/meta_tutorial/MetaTutorialScript.h"
#include "game/meta_tutorial/MetaTutorialSetupSteps.h"
#include "game/meta_ui/CanvasScreenHub.h"
#include "game/meta_ui/CanvasScreenManager.h"
#include "game/battle_ui/GameplayWinWindow.h"
#include "game/meta_ui/PlayerLevelUpWindow.h"
#include "game/meta_ui/WinWindowCards.h"
#include "game/meta_views/MetaCarAnimatedExpView.h"
#include "game/meta_views/MetaCarWinView.h"
#include "framework/locale_system/LocaleString.h"
#include "game/meta_ui/RewardCollectWindow.h"
#include "game/meta_views/MetaCarIcon.h"
#include "game/meta_views/MetaResourceBasicView.h"
#include "game/progression/MetaCar.h"
#include "game/progression/MetaItem.h"
#include "game/progression/MetaResource.h"
#include "game/scenes/MetaScreenTemplateParts.h"
#include "FightShellSupport.h"

namespace ShellTests {
namespace {

using VL::MetaSystem::Meta;
using VL::MetaSystem::MetaObject;
using VL::WindowSystem::WindowManager;

// The game booted into the meta scene with its shipped data and window templates.
class MetaWindowsLookTest : public GameInMetaTest {
protected:
    static Engine::Rect Area(const Engine::Component* component) {
        const auto corners = static_cast<const Engine::RectTransform*>(component->GetTransform())->GetWorldCorners();
        return Engine::Rect(corners[0].x, corners[0].y, corners[2].x - corners[0].x, corners[2].y - corners[0].y);
    }
    static bool Inside(const Engine::Rect& inner, const Engine::Rect& outer) {
        return inner.x >= outer.x - 0.5f && inner.y >= outer.y - 0.5f && inner.x + inner.width <= outer.x + outer.width + 0.5f &&
               inner.y + inner.height <= outer.y + outer.height + 0.5f;
    }
};

// The hub's team places show each car's portrait, as the team page does, with its name and
// level under it inside the tile; an empty place shows the faint empty portrait.
TEST_F(MetaWindowsLookTest, TheHubsTeamTilesShowTheCarsPortraits) {
    ASSERT_TRUE(CanvasScreenManager::Initialized());
    auto* hub = dynamic_cast<CanvasScreenHub*>(CanvasScreenManager::Instance()->Current());
    ASSERT_NE(hub, nullptr);
    int cars = 0;
    for (const auto& handle : hub->m_ActiveTeamViews) {
        auto* tile = dynamic_cast<MetaCarTileView*>(handle.Get());
        ASSERT_NE(tile, nullptr);
        const Engine::Image* portrait = tile->m_IconImage.Get();
        ASSERT_NE(portrait, nullptr);
        const Engine::Rect area = Area(tile);
        for (const Engine::Component* part : std::initializer_list<const Engine::Component*>{portrait, tile->m_NameText.Get(), tile->m_LevelText.Get()})
            EXPECT_TRUE(Inside(Area(part), area)) << part->GetGameObject()->Name();
        EXPECT_LE(Area(portrait).y, area.y + area.height);
        EXPECT_GT(Area(portrait).y, Area(tile->m_NameText.Get()).y) << "the portrait stands above the name";
        if (const MetaCar* car = tile->GetObject()) {
            SCOPED_TRACE(car->metaID());
            ++cars;
            EXPECT_NE(portrait->GetSprite(), nullptr);
            EXPECT_EQ(portrait->GetSprite(), MetaCarIcon(car));
            EXPECT_EQ(portrait->GetColor(), Engine::Color::White());
            EXPECT_FALSE(tile->m_NameText->Text().empty());
        } else {
            EXPECT_EQ(portrait->GetSprite(), EmptyCarPortrait());
            EXPECT_LT(portrait->GetColor().a, 0.5f);
            EXPECT_TRUE(tile->m_NameText->Text().empty());
        }
    }
    EXPECT_GT(cars, 0) << "a new game's hub shows the starting team";
}

// Every kind of gift the tutorial's reward step accepts shows a picture in the reward window,
// never a plain square: a currency's white icon in the currency's colour, an item's icon and a
// car's token picture (its portrait when the data name none) in their own colours.
TEST_F(MetaWindowsLookTest, TheRewardWindowShowsEveryKindOfGiftWithItsPicture) {
    std::vector<MetaObject*> gifts;
    for (MetaResource* resource : Meta::Instance()->FindObjects<MetaResource>())
        if (resource->type != MetaResourceType::Keys) gifts.push_back(resource);
    for (MetaItem* item : Meta::Instance()->FindObjects<MetaItem>()) gifts.push_back(item);
    // The fixture's own car has no picture at all.
    for (MetaCar* car : Meta::Instance()->FindObjects<MetaCar>())
        if (!car->icon.empty()) gifts.push_back(car);
    ASSERT_GT(gifts.size(), 10u);
    for (MetaObject* gift : gifts) {
        SCOPED_TRACE(gift->metaID());
        const MetaTutorialRewardGrant grant = MetaTutorialStepRewardAction::GrantFor(gift, 5);
        auto* window = static_cast<RewardCollectWindow*>(MetaTutorialScript::OpenRewardWindow(grant));
        ASSERT_NE(window, nullptr);
        StepSeconds(0.6f);
        const Engine::Image* image = window->rewardImage.Get();
        ASSERT_NE(image, nullptr);
        EXPECT_NE(image->GetSprite(), nullptr);
        EXPECT_TRUE(image->Enabled());
        const auto* resource = dynamic_cast<const MetaResource*>(gift);
        const Engine::Color expected = resource ? MetaResourceBasicView::TintOf(*resource) : Engine::Color::White();
        EXPECT_EQ(image->GetColor(), expected);
        if (resource) EXPECT_NE(image->GetColor(), Engine::Color::White()) << "a currency's icon is drawn in its colour";
        EXPECT_EQ(window->countText->Text(), "x5");
        WindowManager::Instance()->CloseWindow(window, {}, false);
        StepFrames(2);
    }
}

// The level-up window's panel is as tall as its list: the tap text sits just under the last row
// and the panel's edge just under the tap text, however many rows the level-up gives.
TEST_F(MetaWindowsLookTest, TheLevelUpWindowIsAsTallAsItsRows) {
    struct Case {
        std::vector<std::string> unlocked;
        int keyLimitGain;
        int keyGain;
        std::size_t rows;
    };
    float lastHeight = 0.0f;
    for (const Case& c : {Case{{}, 0, 0, 1}, Case{{}, 5, 0, 2}, Case{{"Raids", "Shop"}, 5, 6, 5}}) {
        SCOPED_TRACE(c.rows);
        PlayerLevelUpContext context;
        context.PrevLevel = 4;
        context.CurrLevel = 6;
        context.PrevKeyLimit = 20;
        context.CurrKeyLimit = 20 + c.keyLimitGain;
        context.PrevKeyCount = 12;
        context.CurrKeyCount = 12 + c.keyGain;
        context.Unlocked = c.unlocked;
        auto* window = WindowManager::Instance()->OpenWindow<PlayerLevelUpWindow>(std::any(context));
        ASSERT_NE(window, nullptr);
        StepSeconds(4.0f);
        ASSERT_EQ(window->Bars().size(), c.rows);
        const Engine::Rect panel = Area(window->m_BarsRoot->GetTransform()->Parent());
        const Engine::Rect tap = Area(window->m_tapToContinueText.Get());
        const Engine::Rect last = Area(window->Bars().back().Get());
        ASSERT_TRUE(window->m_tapToContinueText->GetGameObject()->ActiveSelf());
        EXPECT_TRUE(Inside(tap, panel));
        EXPECT_TRUE(Inside(last, panel));
        const float rowToTap = last.y - (tap.y + tap.height);
        const float tapToEdge = tap.y - panel.y;
        EXPECT_GT(rowToTap, 0.0f);
        EXPECT_LT(rowToTap, 0.1f * panel.height) << "no empty band under the rows";
        EXPECT_LT(tapToEdge, 0.1f * panel.height);
        EXPECT_GT(panel.height, lastHeight) << "more rows, a taller panel";
        lastHeight = panel.height;
        WindowManager::Instance()->CloseWindow(window, {}, false);
        StepFrames(2);
    }
    // Opened at once, without its animation, it still says how to go on.
    PlayerLevelUpContext context;
    context.PrevLevel = 1;
    context.CurrLevel = 2;
    auto* window = WindowManager::Instance()->OpenWindow<PlayerLevelUpWindow>(std::any(context), {}, {}, false);
    ASSERT_NE(window, nullptr);
    StepFrames(3);
    EXPECT_TRUE(window->m_tapToContinueText->GetGameObject()->ActiveSelf());
}

// A car whose experience bar is full at the level the player's own level allows cannot take the
// fight's experience: its win card says that it has reached its level cap, and the text fits
// the card.
TEST_F(MetaWindowsLookTest, AWinCardOfACarAtItsLevelCapSaysSoAndFits) {
    ASSERT_EQ(MetaCar::MaxLevel(), 1) << "a new player's cars are capped at the player's level 1";
    FightWinContext context;
    context.Stars = 3;
    for (MetaCar* car : Meta::Instance()->FindObjects<MetaCar>()) {
        if (!car->unlocked()) continue;
        car->SetExperience(car->xpToNextLevel);
        ASSERT_TRUE(car->LevelFull()) << car->metaID();
        context.Rewards.emplace_back(car, "experience", 30);
    }
    ASSERT_FALSE(context.Rewards.empty());
    auto* window = WindowManager::Instance()->OpenWindow<GameplayWinWindow>(std::any(context));
    ASSERT_NE(window, nullptr);
    StepSeconds(8.0f);
    const auto cards = window->GetGameObject()->GetComponentsInChildren<MetaCarAnimatedExpView>(false);
    ASSERT_EQ(cards.size(), context.Rewards.size());
    const std::string capText = VL::LocaleSystem::LocaleString(WinWindowCards::ExpMaxKey).Text();
    EXPECT_EQ(capText, "Level cap");
    for (const MetaCarAnimatedExpView* card : cards) {
        const Engine::RichTextLabel* gain = card->m_ExpGainText.Get();
        ASSERT_NE(gain, nullptr);
        EXPECT_EQ(gain->Text(), capText);
        // The level-up badge stands under the car's portrait, never over it (in the card's own
        // units: the badge waits at its pop's start scale while no level-up shows it).
        const auto* portrait = card->GetGameObject()->GetComponent<MetaCarWinView>();
        ASSERT_NE(portrait, nullptr);
        const auto* picture = Engine::RectTransform::Of(portrait->m_portrait->GetGameObject());
        const auto* badge = Engine::RectTransform::Of(card->m_LevelUpElement->GetGameObject());
        EXPECT_LE(badge->AnchoredPosition().y + badge->SizeDelta().y * 0.5f,
                  picture->AnchoredPosition().y - picture->SizeDelta().y * 0.5f + 0.5f);
        for (const Engine::RichTextLabel* label : card->GetGameObject()->GetComponentsInChildren<Engine::RichTextLabel>(false)) {
            if (label->Text().empty()) continue;
            SCOPED_TRACE(label->GetGameObject()->Name() + ": " + label->Text());
            const Engine::Vector2 text = Engine::RichTextLabel::Measure(*label);
            const Engine::Rect area = Area(label);
            EXPECT_LE(text.x, area.width + 0.5f);
            EXPECT_LE(text.y, area.height + 0.5f);
        }
    }
}

}  // namespace
}  // namespace ShellTests
