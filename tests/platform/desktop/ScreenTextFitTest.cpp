#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Screen.h"
#include "framework/meta_system/Meta.h"
#include "framework/utils/Development.h"
#include "framework/window_system/WindowManager.h"
#include "game/battle_ui/GameplayWinWindow.h"
#include "game/meta_ui/AbilityWindow.h"
#include "game/meta_ui/CanvasScreenManager.h"
#include "game/progression/MetaAbility.h"
#include "game/progression/MetaBalance.h"
#include "game/progression/MetaCar.h"
#include "game/progression/MetaStage.h"
#include "game/scenes/ScreenPictures.h"
#include "game/ui_kit/TextFit.h"
#include "harness/HeadlessGame.h"
#include "platform/desktop/GlAtlas.h"
#include "platform/desktop/GlText.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Opens the picture entry over a new game at one window size and lets it settle; false (with a
// test failure) when it does not open.
bool OpenPicture(HeadlessGame& game, const std::string& name, int width, int height) {
    Engine::Screen::SetSize(width, height);
    const bool booted = game.Runner().Boot();
    EXPECT_TRUE(booted) << name;
    const bool known = ScreenPictures::OpenWhenReady(name);
    EXPECT_TRUE(known) << name;
    for (int i = 0; i < 120 && Engine::GameObject::Find("ScreenPictureOpener"); ++i) game.Runtime().Step(kFrame);
    const bool opened = Engine::GameObject::Find("ScreenPictureOpener") == nullptr;
    EXPECT_TRUE(opened) << name << " opened";
    return booted && known && opened;
}

// A text keeps this many canvas units clear of the inner edge of the frame it stands in.
constexpr float kFrameMargin = 2.0f;
// No text is drawn smaller than this many pixels, even in the smallest window.
constexpr float kSmallestText = 11.0f;

// Every text that runs out of its rect, into another text or out of the frame it stands in, or
// that is drawn too small to read, and everything drawn out of the window it stands in, one a
// line; empty when all read.
std::string TextFaults(Engine::Runtime& runtime) {
    std::string report;
    for (const TextFit::PanelEscape& escape : TextFit::FindPanelEscapes(runtime)) report += "\n  " + escape.Describe();
    for (const TextFit::Overflow& overflow : TextFit::FindOverflows(runtime)) report += "\n  " + overflow.Describe();
    for (const TextFit::Overlap& overlap : TextFit::FindOverlaps(runtime)) report += "\n  " + overlap.Describe();
    for (const TextFit::FrameEscape& escape : TextFit::FindFrameEscapes(runtime, kFrameMargin))
        report += "\n  " + escape.Describe();
    for (const TextFit::SmallText& small : TextFit::FindSmallTexts(runtime, kSmallestText)) report += "\n  " + small.Describe();
    return report;
}

// A run in development mode while it stands, when asked; the mode before it after.
struct DevelopmentRun {
    explicit DevelopmentRun(bool on) : before(VL::Utils::Development::developmentMode()) {
        if (on) VL::Utils::Development::SetDevelopmentMode(true);
    }
    ~DevelopmentRun() { VL::Utils::Development::SetDevelopmentMode(before); }
    bool before;
};

// The labels are measured with the fonts the window draws them in (measuring packs no glyph, so
// the atlas is never filled and needs no OpenGL context).
class ScreenTextFitTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(fonts.Initialise(error)) << error;
    }
    void TearDown() override { Engine::Screen::SetSize(Engine::Screen::kDefaultWidth, Engine::Screen::kDefaultHeight); }

    // Every screen and window of the picture list, each over a new game: each text fits its
    // rect, and no text drawn runs into another one of the same screen or window.
    void ExpectEveryScreenFits(int width, int height) {
        for (const ScreenPictures::Entry& entry : ScreenPictures::Entries()) {
            // The cheat screen is a development run's, as `--dev` gives it in the window.
            const DevelopmentRun development(std::string(entry.name) == "Cheats");
            TestSupport::TempDir data;
            TestSupport::LogCapture quiet;
            HeadlessGame game(data.Path());
            if (!OpenPicture(game, entry.name, width, height)) return;
            game.Runtime().StepFrames(30, kFrame);
            const std::string report = TextFaults(game.Runtime());
            EXPECT_TRUE(report.empty()) << entry.name << " at " << width << "x" << height << ":" << report;
        }
    }

    // The ability window of every shipped ability: on a locked car; on an unlocked one at level 1
    // that needs a higher car level; one below the top level with its upgrade button and price;
    // and at the top level (the longest numbers). The description, however long it wraps, runs
    // into no row under it, and every text fits its rect.
    void ExpectEveryAbilityFits(int width, int height) {
        TestSupport::TempDir data;
        TestSupport::LogCapture quiet;
        HeadlessGame game(data.Path());
        if (!OpenPicture(game, "Meta", width, height)) return;
        auto* windows = VL::WindowSystem::WindowManager::Instance();
        const int32_t cap = MetaBalance::Instance()->playerLvlCap;
        ASSERT_GT(cap, 1);
        const std::vector<MetaAbility*> abilities = VL::MetaSystem::Meta::Instance()->FindObjects<MetaAbility>();
        EXPECT_EQ(abilities.size(), 18u);
        struct Case {
            const char* what;
            bool unlocked;
            int32_t carLevel, level;
        };
        const Case cases[] = {{"locked", false, 1, 1},
                              {"needing a car level", true, 1, 1},
                              {"with its upgrade", true, cap, cap - 1},
                              {"at the top level", true, cap, cap}};
        for (MetaAbility* ability : abilities) {
            MetaCar* car = ability->owner.Get();
            ASSERT_NE(car, nullptr) << ability->metaID();
            for (const Case& c : cases) {
                car->SetUnlocked(c.unlocked);
                car->SetCarLevel(c.carLevel);
                car->SetTier(std::max(car->tier(), ability->unlocksAtTier));
                ability->SetLevel(c.level);
                auto* window = windows->OpenWindow<AbilityWindow>(Engine::Handle<MetaAbility>(ability), {}, {}, false);
                ASSERT_NE(window, nullptr);
                game.Runtime().StepFrames(5, kFrame);
                const std::string report = TextFaults(game.Runtime());
                EXPECT_TRUE(report.empty()) << ability->metaID() << " " << c.what << " at " << width << "x" << height << ":" << report;
                windows->CloseWindow(window, {}, false);
                game.Runtime().StepFrames(2, kFrame);
            }
        }
    }

    // Every car's name in every card that shows one, each car in turn in a full team: the hub's
    // team, the team page's slots and roster, the win window's cards, and the collection with
    // the cars unlocked and locked (under its lock badge).
    void ExpectEveryCarsNameFits(int width, int height) {
        TestSupport::TempDir data;
        TestSupport::LogCapture quiet;
        HeadlessGame game(data.Path());
        if (!OpenPicture(game, "Meta", width, height)) return;
        VL::MetaSystem::Meta* meta = VL::MetaSystem::Meta::Instance();
        const std::vector<MetaCar*> cars = meta->FindObjects<MetaCar>();
        const std::vector<MetaCarSlot*> slots = meta->FindObjects<MetaCarSlot>();
        const std::vector<MetaStage*> stages = meta->FindObjects<MetaStage>();
        ASSERT_EQ(slots.size(), 5u);
        ASSERT_FALSE(stages.empty());
        auto* screens = CanvasScreenManager::Instance();
        auto* windows = VL::WindowSystem::WindowManager::Instance();
        using Role = CanvasScreenManager::ScreenRole;
        const auto expectFits = [&](const std::string& where) {
            game.Runtime().StepFrames(10, kFrame);
            const std::string report = TextFaults(game.Runtime());
            EXPECT_TRUE(report.empty()) << where << " at " << width << "x" << height << ":" << report;
        };
        for (MetaCar* car : cars) car->SetUnlocked(true);
        for (std::size_t first = 0; first < cars.size(); first += slots.size()) {
            std::vector<Engine::Handle<MetaCar>> team;
            for (std::size_t i = 0; i < slots.size(); ++i) {
                MetaCar* car = cars[(first + i) % cars.size()];
                slots[i]->SetSelectedCar(Engine::Handle<MetaCar>(car));
                team.emplace_back(car);
            }
            const std::string which = "the team from " + cars[first]->metaID();
            screens->SwitchScreen(Role::Hub, {}, false);
            expectFits("the hub with " + which);
            screens->SwitchScreen(Role::SelectTeam, std::any(Engine::Handle<MetaStage>(stages.front())), false);
            expectFits("the team page with " + which);
            GameplayWinWindow::Context context;
            context.Stars = 3;
            context.Rewards = stages.front()->CalculateRewards(team);
            auto* window = windows->OpenWindow<GameplayWinWindow>(std::any(context), {}, {}, false);
            ASSERT_NE(window, nullptr);
            ASSERT_EQ(window->m_CardContainer->contents().size(), 5u);
            expectFits("the win window of " + which);
            windows->CloseWindow(window, {}, false);
        }
        screens->SwitchScreen(Role::Collection, {}, false);
        expectFits("the collection, every car unlocked");
        for (MetaCar* car : cars) car->SetUnlocked(false);
        expectFits("the collection, every car locked");
    }

    Desktop::GlAtlas atlas;
    Desktop::GlText fonts{atlas};
};

TEST_F(ScreenTextFitTest, EveryLabelOfEveryScreenReadsInItsRectAndFrameAt1024x576) { ExpectEveryScreenFits(1024, 576); }

TEST_F(ScreenTextFitTest, EveryLabelOfEveryScreenReadsInItsRectAndFrameAt1280x720) { ExpectEveryScreenFits(1280, 720); }

TEST_F(ScreenTextFitTest, EveryLabelOfEveryScreenReadsInItsRectAndFrameAt1920x1080) { ExpectEveryScreenFits(1920, 1080); }

TEST_F(ScreenTextFitTest, EveryLabelOfEveryScreenReadsInItsRectAndFrameAt3840x2160) { ExpectEveryScreenFits(3840, 2160); }

TEST_F(ScreenTextFitTest, EveryAbilityReadsInItsWindowAt1024x576) { ExpectEveryAbilityFits(1024, 576); }

TEST_F(ScreenTextFitTest, EveryAbilityReadsInItsWindowAt1280x720) { ExpectEveryAbilityFits(1280, 720); }

TEST_F(ScreenTextFitTest, EveryAbilityReadsInItsWindowAt1920x1080) { ExpectEveryAbilityFits(1920, 1080); }

TEST_F(ScreenTextFitTest, EveryAbilityReadsInItsWindowAt3840x2160) { ExpectEveryAbilityFits(3840, 2160); }

TEST_F(ScreenTextFitTest, EveryCarsNameReadsInEveryCardAt1024x576) { ExpectEveryCarsNameFits(1024, 576); }

TEST_F(ScreenTextFitTest, EveryCarsNameReadsInEveryCardAt1280x720) { ExpectEveryCarsNameFits(1280, 720); }

TEST_F(ScreenTextFitTest, EveryCarsNameReadsInEveryCardAt1920x1080) { ExpectEveryCarsNameFits(1920, 1080); }

TEST_F(ScreenTextFitTest, EveryCarsNameReadsInEveryCardAt3840x2160) { ExpectEveryCarsNameFits(3840, 2160); }

}  // namespace
