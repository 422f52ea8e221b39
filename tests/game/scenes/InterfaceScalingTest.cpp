/*
 * Checks that the interface keeps its proportions and stays on the screen at several window sizes.
 * For each size the test resizes the screen, steps a frame, then checks the scale of the root
 * overlay canvases and collects drawn graphics that stick out, first for the meta scene and then
 * with the win and the loss window open. The screen size is global, so the fixture restores the
 * default after the test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "framework/window_system/WindowManager.h"
#include "game/battle_ui/GameplayLoseWindow.h"
#include "game/battle_ui/GameplayWinWindow.h"
#include "FightShellSupport.h"

namespace ShellTests {
namespace {

struct ScreenSize {
    int width, height;
};
// All but the last are 16:9. The 1280x800 entry is taller in proportion, so width and height give
// different scales there.
const ScreenSize kSizes[] = {{1024, 576}, {1280, 720}, {1920, 1080}, {2560, 1440}, {3840, 2160}, {1280, 800}};

// The game booted into the meta scene, with the sync scene's own result windows.
class InterfaceScalingTest : public GameInMetaTest {
protected:
    void TearDown() override {
        Engine::Screen::SetSize(Engine::Screen::kDefaultWidth, Engine::Screen::kDefaultHeight);
        GameInMetaTest::TearDown();
    }

    // The graphics that are drawn (on active objects, visible) whose rect leaves the screen.
    static std::vector<std::string> OffScreen(const ScreenSize& size) {
        // Holds a name and a position for each offender instead of a flag, so a failed comparison
        // with the empty list says what stuck out and where.
        std::vector<std::string> out;
        for (Engine::Graphic* g : Engine::Runtime::Current()->FindObjectsOfType<Engine::Graphic>(false)) {
            // Fully transparent graphics cannot be seen, so they may lie outside the screen.
            if (!g->IsActiveAndEnabled() || g->GetColor().a <= 0.0f) continue;
            // Only overlay canvases are judged, because the corners are compared directly with the
            // screen's size in pixels.
            const Engine::Canvas* canvas = Engine::Canvas::NearestOf(g->GetGameObject());
            // A disabled canvas hides its subtree.
            if (!canvas || !canvas->IsActiveAndEnabled() || !canvas->RootCanvas()->IsActiveAndEnabled() ||
                !canvas->RootCanvas()->IsOverlay())
                continue;
            const auto* rect = dynamic_cast<const Engine::RectTransform*>(g->GetTransform());
            if (!rect) continue;
            // Half a pixel of slack absorbs rounding. One corner outside is enough, and the break
            // keeps a graphic from being listed more than once.
            for (const Engine::Vector3& c : rect->GetWorldCorners())
                if (c.x < -0.5f || c.y < -0.5f || c.x > size.width + 0.5f || c.y > size.height + 0.5f) {
                    out.push_back(g->GetGameObject()->Name() + " at " + std::to_string(c.x) + "," + std::to_string(c.y));
                    break;
                }
        }
        return out;
    }

    void CheckEveryCanvasScales(const ScreenSize& size) {
        // The smaller ratio wins, so the 1280x720 layout fits both ways: 1024x576 gives 0.8 on
        // both axes, while 1280x800 gives min(1, 1.11) = 1.
        const float expected = std::min(size.width / 1280.0f, size.height / 720.0f);
        for (Engine::Canvas* canvas : Engine::Runtime::Current()->FindObjectsOfType<Engine::Canvas>(false)) {
            if (!canvas->IsActiveAndEnabled() || !canvas->IsRootCanvas() || !canvas->IsOverlay()) continue;
            SCOPED_TRACE(canvas->GetGameObject()->Name());
            EXPECT_FLOAT_EQ(canvas->ScaleFactor(), expected);
            const Engine::Rect units = canvas->GetRectTransform()->GetRect();
            // A canvas may have more room than the layout needs but not less: 1280x800 at scale 1
            // leaves 800 units of height, hence a lower bound and not equality.
            EXPECT_GE(units.width, 1280.0f - 0.01f);
            EXPECT_GE(units.height, 720.0f - 0.01f);
        }
    }
};

TEST_F(InterfaceScalingTest, EveryScreenScalesWithTheWindowAndFitsOnIt) {
    using VL::WindowSystem::WindowManager;
    for (const ScreenSize& size : kSizes) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        Engine::Screen::SetSize(size.width, size.height);
        Step();
        CheckEveryCanvasScales(size);
        EXPECT_EQ(OffScreen(size), std::vector<std::string>{}) << "the meta scene";

        // The battle's result windows, once their opening has played.
        for (bool win : {true, false}) {
            WindowManager* windows = WindowManager::Instance();
            ASSERT_NE(windows, nullptr);
            // The two calls return unrelated pointer types, so one branch is cast to the base for
            // the conditional to have a common type.
            VL::WindowSystem::Window* window =
                win ? static_cast<VL::WindowSystem::Window*>(windows->OpenWindow<GameplayWinWindow>(std::any()))
                    : windows->OpenWindow<GameplayLoseWindow>(std::any());
            ASSERT_NE(window, nullptr);
            StepSeconds(3.0f);
            CheckEveryCanvasScales(size);
            EXPECT_EQ(OffScreen(size), std::vector<std::string>{}) << (win ? "the win window" : "the loss window");
            // Clears the window and gives it a second to go, so the next window or size is not
            // measured with this one still open.
            windows->CloseAllWindows(false);
            StepSeconds(1.0f);
        }
    }
}

}  // namespace
}  // namespace ShellTests
