#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "framework/meta_system/Meta.h"
#include "framework/window_system/WindowManager.h"
#include "game/meta_ui/CanvasScreenHUD.h"
#include "game/meta_ui/CanvasScreenManager.h"
#include "game/meta_ui/MissingResourcesWindow.h"
#include "game/meta_ui/PlayerInfoWindow.h"
#include "game/meta_ui/PlayerLevelUpWindow.h"
#include "game/meta_ui/SettingsWindow.h"
#include "game/progression/MetaPlayer.h"
#include "game/progression/MetaResource.h"
#include "game/meta_ui/CanvasScreenHub.h"
#include "game/scenes/MetaShowroom.h"
#include "game/scenes/ScreenTemplates.h"
#include "harness/HeadlessGame.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

// A new game booted through the game's own scenes into the meta scene.
class MetaSceneTest : public testing::Test {
protected:
    TestSupport::LogCapture quiet;
    TestSupport::TempDir data;
    HeadlessGame game{data.Path()};

    void SetUp() override {
        ASSERT_TRUE(game.Runner().Boot());
        Settle();
        ASSERT_TRUE(CanvasScreenManager::Initialized());
    }
    void TearDown() override { Engine::Screen::SetSize(Engine::Screen::kDefaultWidth, Engine::Screen::kDefaultHeight); }

    void Settle() { game.Runtime().StepSeconds(1.0f, 1.0f / 60.0f); }

    static CanvasScreenHUD* HUD() { return dynamic_cast<CanvasScreenHUD*>(CanvasScreenManager::Instance()->HUD()); }
    static VL::WindowSystem::WindowManager* Windows() { return VL::WindowSystem::WindowManager::Instance(); }

    // The world rectangle of a layout rect: x, y of the lower-left corner, then the upper-right.
    struct Box {
        float left, bottom, right, top;
    };
    static Box BoxOf(const Engine::RectTransform* rect) {
        const auto c = rect->GetWorldCorners();
        return {c[0].x, c[0].y, c[2].x, c[2].y};
    }
};

// The pages and the header bar stretch over the whole window at every size: the bar along the
// top edge, its counters at the top right, the hub's battle button near the bottom edge.
TEST_F(MetaSceneTest, ThePagesAndTheHeaderBarStretchOverTheWindowAtEverySize) {
    struct Size {
        int width, height;
    };
    for (const Size size : {Size{1280, 720}, Size{1920, 1080}, Size{1280, 800}, Size{1024, 768}}) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        Engine::Screen::SetSize(size.width, size.height);
        Settle();
        const float w = static_cast<float>(size.width), h = static_cast<float>(size.height);
        const float tolerance = 1.0f;

        CanvasScreen* hub = CanvasScreenManager::Instance()->GetScreen(CanvasScreenManager::ScreenRole::Hub);
        ASSERT_NE(hub, nullptr);
        const Box page = BoxOf(Engine::RectTransform::Of(hub->GetGameObject()));
        EXPECT_NEAR(page.left, 0.0f, tolerance);
        EXPECT_NEAR(page.bottom, 0.0f, tolerance);
        EXPECT_NEAR(page.right, w, tolerance);
        EXPECT_NEAR(page.top, h, tolerance);

        CanvasScreenHUD* hud = HUD();
        ASSERT_NE(hud, nullptr);
        const Box bar = BoxOf(Engine::RectTransform::Of(hud->m_BackPanel->GetGameObject()));
        EXPECT_NEAR(bar.top, h, tolerance) << "the bar lies along the top edge";
        EXPECT_NEAR(bar.left, 0.0f, tolerance);
        EXPECT_NEAR(bar.right, w, tolerance);
        for (Engine::RectTransform* counter : {hud->m_ResGold.Get(), hud->m_ResGems.Get(), hud->m_ResKeys.Get()}) {
            ASSERT_NE(counter, nullptr);
            SCOPED_TRACE(counter->GetGameObject()->Name());
            const Box box = BoxOf(counter);
            EXPECT_GT(box.left, w * 0.4f) << "the counters sit at the top right";
            EXPECT_LE(box.right, w + tolerance);
            EXPECT_GT(box.bottom, bar.bottom - tolerance);
            EXPECT_LE(box.top, h + tolerance);
        }
        const Box badge = BoxOf(hud->m_Profile.Get());
        EXPECT_GE(badge.left, -tolerance) << "the badge sits at the top left";
        EXPECT_LT(badge.right, w * 0.5f);
        EXPECT_GT(badge.bottom, bar.bottom - tolerance);

        auto* hubScreen = dynamic_cast<CanvasScreenHub*>(hub);
        ASSERT_NE(hubScreen, nullptr);
        ASSERT_NE(hubScreen->m_BattleButton.Get(), nullptr);
        const Box fight = BoxOf(Engine::RectTransform::Of(hubScreen->m_BattleButton->GetGameObject()));
        EXPECT_GT(fight.bottom, 0.0f) << "the battle button sits near the bottom edge";
        EXPECT_LT(fight.bottom, h * 0.2f);
        EXPECT_NEAR((fight.left + fight.right) * 0.5f, w * 0.5f, tolerance);
    }
}

// Only the pages meant to show the 3D world leave their background open (the hub's and the
// vehicle screen's showroom, the rewards' chests); every other page paints a backdrop over the
// whole window under all its content, so nothing of the showroom shows through it.
TEST_F(MetaSceneTest, OnlyTheShowroomPagesShowTheWorldTheOthersPaintTheirOwnBackdrop) {
    using Role = CanvasScreenManager::ScreenRole;
    int built = 0;
    for (const ScreenTemplates::Entry& entry : ScreenTemplates::Entries()) {
        CanvasScreen* page = entry.build();
        if (!page) continue;  // a development run's only
        ++built;
        ASSERT_TRUE(entry.role.has_value());
        const Role role = *entry.role;
        const bool world = role == Role::Hub || role == Role::Vehicle || role == Role::Rewards;
        SCOPED_TRACE(ToString(role));
        EXPECT_EQ(page->ShowsWorld(), world);
        Engine::Transform* backdrop = page->GetTransform()->Find("Backdrop");
        if (world) {
            EXPECT_EQ(backdrop, nullptr);
        } else {
            ASSERT_NE(backdrop, nullptr);
            EXPECT_EQ(backdrop->GetSiblingIndex(), 0) << "under everything the page shows";
            const auto* image = backdrop->GetGameObject()->GetComponent<Engine::Image>();
            ASSERT_NE(image, nullptr);
            EXPECT_EQ(image->GetColor().a, 1.0f);
            EXPECT_FALSE(image->RaycastTarget());
            const auto* rect = Engine::RectTransform::Of(backdrop->GetGameObject());
            EXPECT_EQ(rect->AnchorMin(), Engine::Vector2(0.0f, 0.0f));
            EXPECT_EQ(rect->AnchorMax(), Engine::Vector2(1.0f, 1.0f));
            EXPECT_EQ(rect->SizeDelta(), Engine::Vector2(0.0f, 0.0f));
        }
        Engine::Object::DestroyImmediate(page->GetGameObject());
    }
    EXPECT_EQ(built, 8);
}

// The showroom's camera draws only under a page that shows the world: a switch to the map turns
// it off (so the window neither collects nor draws the turning showroom), the way back to the
// hub on again. Each change lands between the fade's halves, never while the page that showed
// it is still on view, and a window opened over the hub leaves the world on.
TEST_F(MetaSceneTest, TheShowroomIsDrawnOnlyUnderAPageThatShowsTheWorld) {
    using Role = CanvasScreenManager::ScreenRole;
    CanvasScreenManager* manager = CanvasScreenManager::Instance();
    Engine::GameObject* root = Engine::GameObject::Find(MetaShowroom::ObjectName);
    ASSERT_NE(root, nullptr);
    MetaShowroom* showroom = root->GetComponent<MetaShowroom>();
    ASSERT_NE(showroom, nullptr);
    Engine::Camera* camera = showroom->ShowroomCamera();
    ASSERT_NE(camera, nullptr);
    auto drawn = [camera] {
        for (const Engine::Camera* c : Engine::Camera::AllCameras())
            if (c == camera) return true;
        return false;
    };
    ASSERT_TRUE(manager->IsScreenCurrent(Role::Hub));
    EXPECT_TRUE(showroom->WorldShown());
    EXPECT_TRUE(drawn());

    ASSERT_NE(manager->SwitchScreen(Role::MetaMap), nullptr);
    // The first half of the fade still shows the hub over the world.
    game.Runtime().StepSeconds(manager->m_FadeTime * 0.5f, 1.0f / 60.0f);
    EXPECT_TRUE(manager->IsSwitching());
    EXPECT_TRUE(showroom->WorldShown()) << "the hub is still on view";
    Settle();
    EXPECT_FALSE(manager->IsSwitching());
    EXPECT_FALSE(showroom->WorldShown());
    EXPECT_FALSE(drawn());

    ASSERT_NE(manager->SwitchScreen(Role::Collection), nullptr);
    Settle();
    EXPECT_FALSE(showroom->WorldShown()) << "from one backdrop page to another";

    ASSERT_NE(manager->SwitchScreen(Role::Hub), nullptr);
    game.Runtime().StepSeconds(manager->m_FadeTime * 0.5f, 1.0f / 60.0f);
    EXPECT_FALSE(showroom->WorldShown()) << "the collection is still on view";
    Settle();
    EXPECT_TRUE(showroom->WorldShown());
    EXPECT_TRUE(drawn());

    ASSERT_NE(Windows(), nullptr);
    ASSERT_NE(Windows()->OpenWindow<SettingsWindow>(), nullptr);
    Settle();
    EXPECT_TRUE(showroom->WorldShown()) << "a window over the hub leaves the world behind it";
}

// The progression's calls for a window reach the window manager through the hooks the sync
// scene installs.
TEST_F(MetaSceneTest, AShortfallOfGemsOpensTheMissingResourcesWindow) {
    MetaResource* gems = MetaResource::gems();
    ASSERT_NE(gems, nullptr);
    EXPECT_TRUE(gems->HandleMissingResource(gems->count() + 50));
    Settle();
    auto* window = Windows()->GetOpenWindow<MissingResourcesWindow>();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetContext()->Resource.Get(), gems);
    EXPECT_EQ(window->GetContext()->RequiredCount, gems->count() + 50);
}

TEST_F(MetaSceneTest, ALevelRiseOpensTheLevelUpWindowWithItsRewards) {
    MetaPlayer* player = MetaPlayer::local();
    MetaResource* exp = MetaResource::exp();
    ASSERT_NE(player, nullptr);
    ASSERT_NE(exp, nullptr);
    const int32_t before = player->level();
    exp->SetCount(exp->count() + 100000);
    player->AdjustLevelToExp();
    ASSERT_GT(player->level(), before);
    player->ApplyRewards(true);
    Settle();
    auto* window = Windows()->GetOpenWindow<PlayerLevelUpWindow>();
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->GetContext(), nullptr);
    EXPECT_EQ(window->GetContext()->PrevLevel, before);
    EXPECT_EQ(window->GetContext()->CurrLevel, player->level());
}

// The header bar's buttons open their windows in the game as it ships: the settings button the
// settings window, the badge the profile with the new player's name as the player reads it.
TEST_F(MetaSceneTest, TheHeaderBarOpensTheSettingsAndTheProfile) {
    CanvasScreenHUD* hud = HUD();
    ASSERT_NE(hud, nullptr);
    ASSERT_NE(hud->m_ButtonSettings.Get(), nullptr);
    ASSERT_TRUE(hud->m_ButtonSettings->GetGameObject()->ActiveInHierarchy());
    hud->m_ButtonSettings->OnClick().Invoke();
    Settle();
    auto* settings = Windows()->GetOpenWindow<SettingsWindow>();
    ASSERT_NE(settings, nullptr);
    settings->CloseWindow();
    Settle();
    EXPECT_EQ(Windows()->GetOpenWindow<SettingsWindow>(), nullptr);

    ASSERT_NE(hud->m_ProfileButton.Get(), nullptr);
    hud->m_ProfileButton->OnClick().Invoke();
    Settle();
    auto* profile = Windows()->GetOpenWindow<PlayerInfoWindow>();
    ASSERT_NE(profile, nullptr);
    ASSERT_NE(profile->m_NameText.Get(), nullptr);
    EXPECT_EQ(profile->m_NameText->Text(), "Driver");
}

}  // namespace
