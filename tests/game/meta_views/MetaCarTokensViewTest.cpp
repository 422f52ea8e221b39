/*
 * Checks a view that shows a car's tokens and stars and offers the promotion to the next star. One
 * of three groups shows at a time: default, upgrade or max, depending on star, tokens and gold. A
 * recorder stands in for the real windows and notes each call in order, so a refused promotion is
 * recognised by an unchanged star and an empty call list. The remaining tests cover the text keys
 * and the count towards unlocking.
 */
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/meta_views/MetaCarTokensView.h"
#include "CarViewsTestSupport.h"
#include "../progression/CarTestSupport.h"

namespace CarViewsTests {
namespace {

using ::testing::ElementsAre;

class MetaCarTokensViewTest : public ProgressionTests::CarTest {
protected:
    void SetUp() override {
        CarTest::SetUp();
        LoadHub();
        IMetaViewWindows::Install(&windows);
        view = MakeView<MetaCarTokensView>("Tokens");
        view->m_TokensText = Label(view, "Tokens");
        view->m_Stars = Groups(view, "Star", 6);
        view->m_DefaultGroup = {Group(view, "Default")};
        view->m_UpgradeGroup = {Group(view, "Upgrade")};
        view->m_MaxGroup = {Group(view, "Max")};
        view->m_UpgradeButtons = {Button(view, "Upgrade")};
        view->m_TokenWindowButtons = {Button(view, "TokenWindow")};
        Step();
    }
    void TearDown() override {
        // Clears the pointer to the recorder, which is a member and goes away with the fixture.
        IMetaViewWindows::Install(nullptr);
        CarTest::TearDown();
    }
    // One flag each for default, upgrade and max, in that order, so "010" means that only the
    // upgrade group shows.
    std::string Groups3() const { return Shown(view->m_DefaultGroup) + Shown(view->m_UpgradeGroup) + Shown(view->m_MaxGroup); }
    // The car at `star` with the tokens of its next star and `gold` gold.
    MetaCar* CarAt(int star, int gold) {
        MetaCar* car = Alpha();
        // The star is set before the tokens, because the number of tokens needed is read for the
        // star the car then has.
        car->SetStarLevel(star);
        car->SetTokens(car->tokensToNextStarLevel);
        MetaResource::gold()->SetCount(gold);
        return car;
    }

    RecordingWindows windows;
    MetaCarTokensView* view = nullptr;
};

TEST_F(MetaCarTokensViewTest, PromotingFromStarTwoOpensThePromotionWindowWithTheGrowthBeforeAndAfter) {
    MetaCar* car = CarAt(2, 100000);
    car->SetCarLevel(5);  // above level 1, so the star's growth shows in the stats
    view->SetObject(car);
    Step();
    EXPECT_EQ(Groups3(), "010");
    EXPECT_EQ(Shown(view->m_Stars), "110000");
    // Taken before the click, since the promotion changes the car and the old values could not be
    // read afterwards.
    const MetaCarStatsValue before = car->CalculateStatsValue(std::nullopt, std::nullopt, std::nullopt, true);

    view->m_UpgradeButtons[0]->OnClick().Invoke();
    ASSERT_EQ(car->starLevel(), 3);
    // The order matters: the open windows are closed first, or the promotion window would be
    // closed along with them.
    EXPECT_THAT(windows.calls, ElementsAre("close all", "promoted"));
    const CarPromotedWindowContext& context = windows.promotedWindows.at(0);
    EXPECT_EQ(context.Car.Get(), car);
    EXPECT_EQ(context.PrevGrowth, car->CalculateStatsGrowthFromLevel(2));
    EXPECT_EQ(context.CurrGrowth, car->CalculateStatsGrowthFromLevel(3));
    // The car already has its new star here, so this is the value after minus the value before.
    EXPECT_EQ(context.Increase, car->CalculateStatsValue(std::nullopt, std::nullopt, std::nullopt, true) - before);
    // Guards the comparison above, which would also hold if both sides were zero.
    EXPECT_GT(context.Increase[CarStat::Health], 0.0f);
}

TEST_F(MetaCarTokensViewTest, AtSixStarsOnlyTheMaxGroupShowsAndPromotingIsRefused) {
    MetaCar* car = CarAt(6, 100000);
    view->SetObject(car);
    Step();
    EXPECT_EQ(Groups3(), "001");
    // Calls the handler directly, as the upgrade group is hidden. Gold is plentiful, so the
    // refusal comes from the star limit and not from the cost.
    view->OnUpgradeClick();
    EXPECT_EQ(car->starLevel(), 6);
    EXPECT_TRUE(windows.calls.empty());
}

TEST_F(MetaCarTokensViewTest, ShortOfGoldTheUpgradeShowsOnlyWhenTheCostIsIgnoredAndStillDoesNothing) {
    MetaCar* car = CarAt(2, 0);
    view->SetObject(car);
    Step();
    EXPECT_EQ(Groups3(), "100");
    view->m_UpgradeIgnoreCost = true;
    // Setting the flag above is a plain field write and draws nothing, so the car is changed to
    // bring about the redraw.
    car->SetTokens(car->tokens() + 1);  // any change of the car redraws
    Step();
    EXPECT_EQ(Groups3(), "010");
    // The flag affects only what is shown: the promotion still checks the gold, and the star stays
    // at 2.
    view->OnUpgradeClick();
    EXPECT_EQ(car->starLevel(), 2);
    EXPECT_TRUE(windows.calls.empty());
}

TEST_F(MetaCarTokensViewTest, TheTokensKeyIsColouredAndMatchedWithoutRegardToCase) {
    MetaCar* car = Alpha();
    car->SetTokens(0);
    view->SetObject(car);
    Step();
    view->m_TokensTextCountColor = Engine::Color(0, 0, 1, 1);
    // A count of zero comes out red whatever colour is set, and other counts take the set colour.
    // The tag is written as RGBA, so blue with full alpha is 0000FFFF.
    EXPECT_EQ(view->ResolveKeyOverrideTokens("Tokens"), "<color=#FF0000FF>0</color>");
    car->SetTokens(7);
    EXPECT_EQ(view->ResolveKeyOverrideTokens("tokens"), "<color=#0000FFFF>7</color>");
    // Keys other than the token count return the car's plain value, without a colour tag.
    EXPECT_EQ(view->ResolveKeyOverrideTokens("starLevel"), std::to_string(car->starLevel()));
    // The tokens the car needs: for its next star, or to be unlocked while it is locked.
    EXPECT_EQ(view->ResolveKeyOverrideTokens("TokensRequired"), std::to_string(car->tokensToNextStarLevel));
    car->_unlocked = false;
    // The key is resolved from the car's state at the time of the call, so no Step is needed after
    // the change.
    EXPECT_EQ(view->ResolveKeyOverrideTokens("TokensRequired"), std::to_string(car->tokensToUnlock));
}

TEST_F(MetaCarTokensViewTest, ALockedCarCountsTowardsUnlockingAndTheTokenButtonOpensItsWindow) {
    MetaCar* car = Alpha();
    car->_unlocked = false;
    car->SetTokens(3);
    view->SetObject(car);
    Step();
    // While the car is locked, the second number is the cost of unlocking and not that of the next
    // star.
    EXPECT_EQ(view->m_TokensText->Text(), "3/" + std::to_string(car->tokensToUnlock));
    view->m_TokenWindowButtons[0]->OnClick().Invoke();
    EXPECT_THAT(windows.tokenWindows, ElementsAre(car));
}

}  // namespace
}  // namespace CarViewsTests
