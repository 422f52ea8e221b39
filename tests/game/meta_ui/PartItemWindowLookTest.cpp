/*
 * Opens the part window in a real window manager and measures the laid-out result in world space.
 * The fixture loads the car model's hub data, builds a manager holding the part window's template,
 * and its opening helper puts one part at one level on screen and runs frames so the layout
 * settles before anything is read. The first test compares panel heights and row edges across
 * parts with one, three and no stats. The second reads which install button is shown, its caption
 * key and its look when the level is too low.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "framework/locale_system/LocaleText.h"
#include "framework/window_system/WindowManager.h"
#include "game/meta_ui/ItemWindowTemplates.h"
#include "game/meta_ui/PartItemWindow.h"
#include "game/ui_kit/Kit.h"
#include "../battle_ui/BattleUiTestSupport.h"
#include "../progression/CarTestSupport.h"

namespace MetaUiTests {
namespace {

using VL::WindowSystem::WindowManager;
template <class T>
using H = Engine::Handle<T>;

// Corner 1 is read as an upper corner and corner 0, in the next helper, as a lower one, with y
// growing upwards. The transform must be a RectTransform, because the cast's result is used
// unchecked.
float Top(const Engine::Transform* transform) {
    return dynamic_cast<const Engine::RectTransform*>(transform)->GetWorldCorners()[1].y;
}
float Bottom(const Engine::Transform* transform) {
    return dynamic_cast<const Engine::RectTransform*>(transform)->GetWorldCorners()[0].y;
}
// The empty result is a static, so the returned reference stays valid even when the button has no
// "Text" child or that child has no LocaleText.
const std::string& CaptionKey(const Engine::Button* button) {
    static const std::string none;
    const Engine::Transform* text = button->GetTransform()->Find("Text");
    const auto* locale = text ? text->GetGameObject()->GetComponent<VL::LocaleSystem::LocaleText>() : nullptr;
    return locale ? locale->Key() : none;
}

// The part window as the game builds it, over the cars' model: Part_Plate has one stat and
// needs car level 3, Part_Engine three stats, Part_Bolt none.
class PartItemWindowLookTest : public ProgressionTests::CarTest {
protected:
    void SetUp() override {
        CarTest::SetUp();
        LoadHub();
        manager = H<WindowManager>(BattleUiTests::MakeWindowManager({ItemWindowTemplates::BuildPartItemWindow()}));
        StepFrames(2);
        ASSERT_TRUE(WindowManager::Initialized());
    }
    void TearDown() override {
        // The manager goes before the base fixture tears down, and the handle is tested first in
        // case the manager is already gone.
        if (WindowManager* live = manager.Get()) Engine::Object::DestroyImmediate(live->GetGameObject());
        CarTest::TearDown();
    }
    // Shows one part as if it were freshly owned: its count is set to 1, and the level decides
    // whether it can be installed. The returned window is valid until the next call, which closes
    // it.
    PartItemWindow* Open(const std::string& part, int level) {
        // A part window left from an earlier call is closed and two frames pass before the next
        // opens, so the new context is the one shown.
        if (PartItemWindow* open = manager->GetOpenWindow<PartItemWindow>()) manager->CloseWindow(open, {}, false);
        StepFrames(2);
        PartItemWindow::Context context;
        Part(part)->SetCount(1);
        context.Item = H<MetaPartItem>(Part(part));
        context.UnitLevel = level;
        context.AllowInstall = true;
        auto* window = manager->OpenWindow<PartItemWindow>(context, {}, {}, false);
        StepFrames(3);
        return window;
    }
    static Engine::Transform* StatList(const PartItemWindow* window) { return window->m_MainPanel->Find("Item/Stats"); }
    // The stat rows shown, top to bottom (a list keeps rows it no longer needs, hidden).
    static std::vector<const Engine::Transform*> Rows(const PartItemWindow* window) {
        std::vector<const Engine::Transform*> rows;
        const Engine::Transform* list = StatList(window);
        // A null list gives no rows instead of a crash, so a missing "Item/Stats" shows up as a
        // wrong row count.
        for (std::size_t i = 0; list && i < list->ChildCount(); ++i)
            if (list->GetChild(i)->GetGameObject()->ActiveSelf()) rows.push_back(list->GetChild(i));
        return rows;
    }
    static float PanelHeight(const PartItemWindow* window) { return window->m_MainPanel->SizeDelta().y; }

    H<WindowManager> manager;
};

TEST_F(PartItemWindowLookTest, TheMainPanelIsAsTallAsItsStatsWithTheButtonsRightUnderThem) {
    PartItemWindow* one = Open("Part_Plate", 5);
    ASSERT_NE(one, nullptr);
    // Kept as a plain number because the next Open closes this window before its panel could be
    // compared.
    const float oneRow = PanelHeight(one);
    ASSERT_EQ(Rows(one).size(), 1u);
    const Engine::Transform* row = Rows(one)[0];
    const float rowHeight = Top(row) - Bottom(row);
    // The row stands between the names and the buttons, inside the panel, with no empty band
    // of more than a row under it.
    const Engine::Button* install = one->m_InstallButton.Get();
    ASSERT_TRUE(install->GetGameObject()->ActiveSelf());
    EXPECT_GT(Bottom(row), Top(install->GetTransform()));
    // The gap is measured to the button's top edge and must stay under two row heights; a row 40
    // high allows a gap of just under 80.
    EXPECT_LT(Bottom(row) - Top(install->GetTransform()), 2.0f * rowHeight);
    // The row may touch the names' lower edge but not rise above it.
    EXPECT_LE(Top(row), Bottom(one->m_MainPanel->Find("Item/Header")));
    EXPECT_GT(Bottom(install->GetTransform()), Bottom(one->m_MainPanel.Get()));
    EXPECT_LT(Top(one->m_MainPanel->Find("Item/Header")), Top(one->m_MainPanel.Get()));

    // Each further stat makes the panel taller by its row; a part without stats keeps one
    // row's room.
    PartItemWindow* three = Open("Part_Engine", 5);
    ASSERT_NE(three, nullptr);
    const std::vector<const Engine::Transform*> rows = Rows(three);
    ASSERT_EQ(rows.size(), 3u);
    // From the first row's top to the third's is two row steps, spacing included, which is exactly
    // what two more stats must add.
    EXPECT_NEAR(PanelHeight(three) - oneRow, Top(rows[0]) - Top(rows[2]), 0.01f);
    // Rows squeezed into each other would still pass the previous check, so the growth must also
    // be at least two full row heights.
    EXPECT_GT(PanelHeight(three), oneRow + 2.0f * rowHeight - 0.01f);
    EXPECT_GT(Bottom(rows[2]), Top(three->m_InstallButton->GetTransform()));
    PartItemWindow* none = Open("Part_Bolt", 5);
    ASSERT_NE(none, nullptr);
    EXPECT_FLOAT_EQ(PanelHeight(none), oneRow);
}

TEST_F(PartItemWindowLookTest, TheInactiveInstallButtonIsGreyedAndReadsApartFromTheActiveOne) {
    // Level 1 is below the 3 that Part_Plate needs, so the install is refused although the context
    // allows it.
    PartItemWindow* window = Open("Part_Plate", 1);
    ASSERT_NE(window, nullptr);
    const Engine::Button* inactive = window->m_InstallInactiveButton.Get();
    const Engine::Button* active = window->m_InstallButton.Get();
    EXPECT_TRUE(inactive->GetGameObject()->ActiveSelf());
    EXPECT_FALSE(active->GetGameObject()->ActiveSelf());
    EXPECT_TRUE(window->m_RequiredLevelText->GetGameObject()->ActiveSelf()) << "the level it needs is told";
    // The caption is checked on the hidden button too, since its key does not depend on being
    // shown.
    EXPECT_EQ(CaptionKey(active), ItemWindowTemplates::InstallKey);
    EXPECT_EQ(CaptionKey(inactive), ItemWindowTemplates::CannotInstallKey);
    EXPECT_EQ(inactive->GetGameObject()->GetComponent<KitButtonLook>()->Kind(), Theme::ButtonKind::Disabled);
    EXPECT_EQ(active->GetGameObject()->GetComponent<KitButtonLook>()->Kind(), Theme::ButtonKind::Desired);
}

}  // namespace
}  // namespace MetaUiTests
