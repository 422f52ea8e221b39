#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <optional>

#include "MetaWindowTestSupport.h"
#include "ShopTestSupport.h"
#include "game/meta_ui/CanvasScreenShop.h"
#include "game/meta_ui/MetaWindowHooks.h"
#include "game/progression/MetaKey.h"
#include "game/meta_views/MetaViewTexts.h"
#include "game/ui_kit/Theme.h"
#include "framework/utils/Helpers.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace MetaScreenTests {
namespace {

using State = VL::ScreenSystem::Screen::State;
using Category = MetaProductCategory;

// The window over the meta screens, short of `required` units of `resource`.
template <class Base>
class MissingResourcesFixture : public Base {
protected:
    // The window works out the shortfall from the required total and the count owned, so callers
    // pass the total. The template keyword is needed because the type of windows depends on Base.
    MissingResourcesWindow* Open(MetaResource* resource, int32_t required) {
        MissingResourcesWindow::Context context;
        context.Resource = resource;
        context.RequiredCount = required;
        return this->windows->template OpenWindow<MissingResourcesWindow>(context, this->Record());
    }
    MetaResource* Keys() const { return MetaResource::keys(); }
    MetaResource* Gems() const { return MetaResource::gems(); }
};

using MissingResourcesWindowTest = MissingResourcesFixture<MetaWindowTest>;

// The same over the real shop in its role: a product list starting on the supplies, over the
// shop fixture's products.
class MissingResourcesShopTest : public MissingResourcesFixture<ShopTests::ShopFixture<MetaWindowTest>> {
protected:
    // The window fixture's set-up calls this in place of its own campaign load, before the shop is
    // built below.
    void LoadData() override { LoadShop(); }
    void SetUp() override {
        MissingResourcesFixture::SetUp();
        shop = BuildShopScreens(Category::Supplies);
        ASSERT_NE(shop, nullptr);
        list = shop->m_collectionView.Get();
        ASSERT_NE(list, nullptr);
        snapper = list->m_Snapper.Get();
    }

    CanvasScreenShop* shop = nullptr;
    MetaProductCategoryCollection* list = nullptr;
    ScrollRectSnap* snapper = nullptr;
};

// The message says what is missing: the count in the screens' one number format, the
// currency's name and its icon in the currency's colour.
TEST_F(MissingResourcesWindowTest, TheMessageNamesTheCurrencyWithItsIcon) {
    BuildManager();
    Settle();
    ASSERT_NE(Gems(), nullptr);
    Gems()->SetCount(0);
    auto* window = Open(Gems(), 1500);
    Wait();
    // The format changes after the window has opened, so the message has to be refreshed by hand.
    // With 0 owned, the full 1500 is missing and is written with a thousands separator.
    window->m_MessageFormat = VL::LocaleSystem::LocaleString("Missing.Named");
    ASSERT_TRUE(window->RefreshCountUI());
    EXPECT_EQ(window->m_MessageText->Text(), "Short of 1,500 " + MetaViewTexts::Display(Gems()->displayName) + " " +
                                                 Utils::Helpers::ColorTag(Theme::Colors().gem) +
                                                 "<sprite name=Icons/Gems></color>.");
}

TEST_F(MissingResourcesWindowTest, ItShowsWhatIsMissingAndClosesItselfWhenKeysRegenerate) {
    BuildManager();
    Settle();
    ASSERT_NE(Keys(), nullptr);
    Keys()->SetCount(3);
    auto* window = Open(Keys(), 4);
    Wait();
    ASSERT_EQ(window->state(), VL::WindowSystem::Window::State::Opened);
    EXPECT_EQ(window->m_MessageText->Text(), "You need 1 more.");
    // Reaching the required 4 is enough: the window answers "true" without a click.
    Keys()->SetCount(4);
    Wait();
    EXPECT_THAT(answers, ElementsAre("true"));
    EXPECT_EQ(windows->OpenWindowCount(), 0);
    // No listener is left behind: later changes reach nothing.
    Keys()->SetCount(1);
    // Passing below and above the required count again must not add a second answer.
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
    // 35 required less 10 owned.
    EXPECT_EQ(window->m_MessageText->Text(), "25");
}

// With 50 owned and 20 required there is no change of count to react to, so the check has to
// happen on opening too.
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
    // An empty context must end like a context whose resource is null.
    windows->OpenWindow<MissingResourcesWindow>({}, Record());
    Wait();
    EXPECT_THAT(answers, ElementsAre("false", "false"));
}

TEST_F(MissingResourcesShopTest, GoingToTheShopTakesTheHeaderBarsRouteToTheCurrencysProduct) {
    struct Row {
        const char* resource;
        Category category;
        // Where the list glides to: the product that sells the currency; none without one.
        std::optional<float> target;
    };
    // The order of the rows matters. The list starts on the supplies, the second row moves it to
    // the gems, and the third expects to find it still there because keys lead to no product.
    const std::vector<Row> rows{{"Resource_Boost", Category::Supplies, 1.0f},
                                {"Resource_Gems", Category::Gems, 0.0f},
                                // No product sells keys: the shop opens on the category it shows.
                                {"Resource_Keys", Category::Gems, std::nullopt}};
    for (const Row& row : rows) {
        // Each row starts from the hub with no answers and no snapping left over from the row
        // before.
        manager->SwitchScreen(Role::Hub);
        Settle();
        answers.clear();
        snapper->BreakSnaping();
        MetaResource* resource = Resource(row.resource);
        ASSERT_NE(resource, nullptr) << row.resource;
        // With none owned, all 10 are missing and the window stays open until the click.
        resource->SetCount(0);
        // A question open beneath closes too, with its cancel value.
        windows->OpenWindow<QuestionWindow>(QuestionWindow::Context{"Buy?"}, Record());
        Wait();
        auto* window = Open(resource, 10);
        Wait();
        window->m_GoToShopButton->OnClick().Invoke();
        // The snap points are supplied after the click and before settling, so the list has
        // targets when it comes to glide to the product.
        GiveSnapPoints(*snapper);
        Settle();
        StepFrames(3);
        EXPECT_EQ(CurrentName(), "Shop") << row.resource;
        EXPECT_EQ(list->CurrentFilter(), row.category) << row.resource;
        if (row.target) EXPECT_FLOAT_EQ(snapper->HorizontalTarget(), *row.target) << row.resource;
        // The product to show is a request used once; it must be cleared even when the currency
        // has none.
        EXPECT_EQ(shop->m_productToShow.Get(), nullptr) << row.resource;
        // The missing-resource window on top closes first with no value, then the question beneath
        // it with "false".
        EXPECT_THAT(answers, ElementsAre("none", "false")) << row.resource;
    }
}

TEST_F(MissingResourcesShopTest, WithTheShopCurrentTheCategoryIsSetAtOnce) {
    manager->SwitchScreen(Role::Shop);
    Settle();
    Gems()->SetCount(0);
    auto* window = Open(Gems(), 10);
    Wait();
    window->OnGoToShopClick();
    // Checked before any wait: with the shop already showing, the filter changes within the click
    // itself.
    EXPECT_EQ(list->CurrentFilter(), Category::Gems);
    Wait();
    EXPECT_THAT(answers, ElementsAre("none"));
    // The shop is still on the stack just once.
    EXPECT_THAT(StackNames(), ElementsAre("Hub", "Shop"));
}

TEST_F(MissingResourcesWindowTest, WithoutAShopScreenTheWindowsCloseWithAWarning) {
    BuildManager(true, {}, false);
    Settle();
    Gems()->SetCount(0);
    auto* window = Open(Gems(), 10);
    Wait();
    // Drops earlier messages, so the warning expected below can only come from the click.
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
    // Replaces the fixture's hooks with the game's own, so that a shortfall reported by a resource
    // reaches the window manager. The last line of the test puts the fixture's hooks back.
    IProgressionHooks::Install(&MetaWindowHooks::Shared());
    Gems()->SetCount(2);
    // True means the shortfall was taken care of: 5 needed with 2 owned opens the window for 3.
    EXPECT_TRUE(Gems()->HandleMissingResource(5));
    Wait();
    auto* window = windows->GetOpenWindow<MissingResourcesWindow>();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetContext()->Resource.Get(), Gems());
    EXPECT_EQ(window->m_MessageText->Text(), "You need 3 more.");
    // Owning exactly the 2 needed is no shortfall, so the answer is false.
    EXPECT_FALSE(Gems()->HandleMissingResource(2));
    IProgressionHooks::Install(&hooks);
}

}  // namespace
}  // namespace MetaScreenTests
