#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MetaWindowTestSupport.h"
#include "game/meta_ui/MetaWindowHooks.h"
#include "game/progression/MetaKey.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace MetaScreenTests {
namespace {

using State = VL::ScreenSystem::Screen::State;

class MissingResourcesWindowTest : public MetaWindowTest {
protected:
    MissingResourcesWindow* Open(MetaResource* resource, int32_t required) {
        MissingResourcesWindow::Context context;
        context.Resource = resource;
        context.RequiredCount = required;
        return windows->OpenWindow<MissingResourcesWindow>(context, Record());
    }
    MetaResource* Keys() const { return MetaResource::keys(); }
    MetaResource* Gems() const { return MetaResource::gems(); }
    FakeShop* Shop() const { return manager->GetScreen<FakeShop>(); }
};

TEST_F(MissingResourcesWindowTest, ItShowsWhatIsMissingAndClosesItselfWhenKeysRegenerate) {
    BuildManager();
    Settle();
    ASSERT_NE(Keys(), nullptr);
    Keys()->SetCount(3);
    auto* window = Open(Keys(), 4);
    Wait();
    ASSERT_EQ(window->state(), VL::WindowSystem::Window::State::Opened);
    EXPECT_EQ(window->m_MessageText->Text(), "You need 1 more.");
    Keys()->SetCount(4);
    Wait();
    EXPECT_THAT(answers, ElementsAre("true"));
    EXPECT_EQ(windows->OpenWindowCount(), 0);
    // No listener is left behind: later changes reach nothing.
    Keys()->SetCount(1);
    Keys()->SetCount(9);
    EXPECT_THAT(answers, ElementsAre("true"));
}

TEST_F(MissingResourcesWindowTest, WithoutAFormatTheMessageIsTheBareNumber) {
    BuildManager();
    Settle();
    Gems()->SetCount(10);
    auto* window = Open(Gems(), 35);
    window->m_MessageFormat.SetKey("");
    EXPECT_TRUE(window->RefreshCountUI());
    EXPECT_EQ(window->m_MessageText->Text(), "25");
}

TEST_F(MissingResourcesWindowTest, OwningEnoughAlreadyClosesItAsSoonAsItHasOpened) {
    BuildManager();
    Settle();
    Gems()->SetCount(50);
    Open(Gems(), 20);
    Wait();
    EXPECT_THAT(answers, ElementsAre("true"));
}

TEST_F(MissingResourcesWindowTest, WithoutAResourceItClosesItselfWithFalse) {
    BuildManager();
    Settle();
    Open(nullptr, 5);
    Wait();
    windows->OpenWindow<MissingResourcesWindow>({}, Record());
    Wait();
    EXPECT_THAT(answers, ElementsAre("false", "false"));
}

TEST_F(MissingResourcesWindowTest, GoingToTheShopPicksTheCategoryOfTheCurrencyOnceTheShopShows) {
    BuildManager();
    Settle();
    struct Row {
        MetaResource* resource;
        MetaProductCategory category;
    };
    const std::vector<Row> rows{{Gems(), MetaProductCategory::Gems},
                                {Keys(), MetaProductCategory::Supplies},
                                {MetaResource::gold(), MetaProductCategory::Supplies}};
    for (const Row& row : rows) {
        manager->SwitchScreen(CanvasScreenManager::ScreenRole::Hub);
        Settle();
        Shop()->categories.clear();
        Shop()->statesAtRequest.clear();
        answers.clear();
        row.resource->SetCount(0);
        // A question open beneath closes too, with its cancel value.
        windows->OpenWindow<QuestionWindow>(QuestionWindow::Context{"Buy?"}, Record());
        Wait();
        auto* window = Open(row.resource, 10);
        Wait();
        window->m_GoToShopButton->OnClick().Invoke();
        EXPECT_TRUE(Shop()->categories.empty()) << "not before the shop is shown";
        Settle();
        EXPECT_EQ(CurrentName(), "Shop");
        EXPECT_THAT(Shop()->categories, ElementsAre(row.category));
        EXPECT_THAT(Shop()->statesAtRequest, ElementsAre(State::Shown));
        EXPECT_THAT(answers, ElementsAre("none", "false"));
    }
}

TEST_F(MissingResourcesWindowTest, WithTheShopCurrentTheCategoryIsSetAtOnce) {
    BuildManager();
    Settle();
    manager->SwitchScreen(CanvasScreenManager::ScreenRole::Shop);
    Settle();
    Gems()->SetCount(0);
    auto* window = Open(Gems(), 10);
    Wait();
    window->OnGoToShopClick();
    EXPECT_THAT(Shop()->categories, ElementsAre(MetaProductCategory::Gems));
    Wait();
    EXPECT_THAT(answers, ElementsAre("none"));
    EXPECT_THAT(StackNames(), ElementsAre("Hub", "Shop"));
}

TEST_F(MissingResourcesWindowTest, WithoutAShopScreenTheWindowsCloseWithAWarning) {
    BuildManager(true, {}, false);
    Settle();
    Gems()->SetCount(0);
    auto* window = Open(Gems(), 10);
    Wait();
    log.Clear();
    window->OnGoToShopClick();
    Settle();
    EXPECT_THAT(answers, ElementsAre("none"));
    EXPECT_EQ(CurrentName(), "Hub");
    EXPECT_THAT(log.Warnings(), ElementsAre("MissingResourcesWindow: no shop screen to go to."));
}

TEST_F(MissingResourcesWindowTest, AShortfallOfACurrencyOpensTheWindowThroughTheGamesHooks) {
    BuildManager();
    Settle();
    IProgressionHooks::Install(&MetaWindowHooks::Shared());
    Gems()->SetCount(2);
    EXPECT_TRUE(Gems()->HandleMissingResource(5));
    Wait();
    auto* window = windows->GetOpenWindow<MissingResourcesWindow>();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetContext()->Resource.Get(), Gems());
    EXPECT_EQ(window->m_MessageText->Text(), "You need 3 more.");
    EXPECT_FALSE(Gems()->HandleMissingResource(2));
    IProgressionHooks::Install(&hooks);
}

}  // namespace
}  // namespace MetaScreenTests
