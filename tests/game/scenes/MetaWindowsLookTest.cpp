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
        const auto corners = Engine::RectTransform::Of(component->GetGameObject())->GetWorldCorners();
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

}  // namespace
}  // namespace ShellTests
