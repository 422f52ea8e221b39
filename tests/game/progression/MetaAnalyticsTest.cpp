/*
 * Checks the figures that MetaAnalytics attaches to events and its place in the chain of
 * progression hooks. SetUp writes the cars and stages, Load builds the analytics manager, the hub
 * and the MetaAnalytics component, and Play moves the model to known amounts. Events pass through
 * the debug provider into the log, where the tests compare them as text. The hooks installed
 * earlier still receive windows and missing-resource calls, and become current again once the
 * component is destroyed, unless newer ones were installed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/io/Preferences.h"
#include "engine/platform/InstallId.h"
#include "framework/analytics/AnalyticsManager.h"
#include "framework/analytics/DebugProvider.h"
#include "game/progression/MetaAnalytics.h"
#include "support/FakeDevice.h"
#include "ProgressionTestSupport.h"

// A stage stand-in: a meta object that counts its wins.
class AnalyticsTestStage : public VL::MetaSystem::MetaObject, public IMetaGrinds {
public:
    // The name must match the wins key in the stage assets written by SetUp, since it ties the
    // asset's value to the field.
    static void Describe(VL::MetaSystem::MetaClassBuilder<AnalyticsTestStage>& c) {
        c.PublicField("wins", &AnalyticsTestStage::wins);
    }
    int32_t Grinds() const override { return wins; }
    int32_t wins = 0;
};

namespace ProgressionTests {
namespace {

using Strings = std::vector<std::string>;
using VL::Analytics::AnalyticsManager;
using VL::Analytics::DebugProvider;

const Strings kAllFigures = {"Grinds",      "UnitsUnlocked", "UnitsAble", "GemsSpent", "GoldSpent",
                             "GemsCurrent", "GoldCurrent",   "RealTime",  "GameTime"};

class MetaAnalyticsTest : public ProgressionTest {
protected:
    void SetUp() override {
        ProgressionTest::SetUp();
        // Adds the test stage to the usual classes, and has to come before LoadHub so that assets
        // of that type can be read.
        MetaReflection::SetRegistration([](MetaReflection::TypeTable& table) {
            RegisterClasses(table);
            table.AddObject<AnalyticsTestStage>();
        });
        Engine::Preferences::ResetForTests(dir.Path() / "data");
        Engine::SetInstallIdForTesting("0123456789abcdef0123456789abcdef");
        WriteMeta("Car_Test", "MetaCar", {{"firstStarLevel", 1}, {"collectible", true}});
        WriteMeta("Car_Scout", "MetaCar", {{"firstStarLevel", 1}, {"collectible", true}});
        WriteMeta("Car_Boss", "MetaCar", {{"firstStarLevel", 1}});
        // Two stages with 2 and 3 wins add up to the Grinds(5) in the expected texts.
        WriteMeta("Stage_A", "AnalyticsTestStage", {{"wins", 2}});
        WriteMeta("Stage_B", "AnalyticsTestStage", {{"wins", 3}});
    }
    void TearDown() override {
        Engine::SetInstallIdForTesting("");
        ProgressionTest::TearDown();
    }

    // The analytics manager with the debug log as its one provider, the hub, and the analytics
    // figures on the hub's object.
    void Load() {
        Engine::GameObject* manager = Engine::GameObject::Create("AnalyticsManager");
        auto* debug = Engine::GameObject::Create("Debug", manager->GetTransform())->AddComponent<DebugProvider>();
        // Both settings are opened before the manager component is added, so the provider is ready
        // by then.
        debug->production.Allowed = debug->development.Allowed = true;
        manager->AddComponent<AnalyticsManager>();
        LoadHub();
        analytics = hub->GetGameObject()->AddComponent<MetaAnalytics>();
        // Drops what loading logged, so Lines returns only what a test causes itself.
        log.Clear();
    }

    // Unlocks Car_Test, leaves Car_Scout able to unlock and Car_Boss (not collectible) with
    // tokens to spare, spends 60 gold and 2 gems, and lets 36 hours pass since installation
    // with an hour and a half of play.
    void Play() {
        Object<MetaCar>("Car_Scout")->SetTokens(12);
        Object<MetaCar>("Car_Boss")->SetTokens(50);
        MetaResource::gold()->SetCount(40);
        MetaResource::gems()->SetCount(3);
        // RealTime counts days and GameTime hours, so 36 hours and 90 minutes both come out as
        // 1.5.
        now = *DateTime::FromParts(2026, 3, 3, 0, 0);
        Step();
        clock->_gameTimeSinceInstall = TimeSpan::FromSeconds(90 * 60);
        Object<MetaCar>("Car_Test")->SetTokens(10);
    }

    Strings Lines() const { return log.Messages(Engine::LogLevel::Info); }

    TestSupport::FakeDevice device;
    MetaAnalytics* analytics = nullptr;
};

TEST_F(MetaAnalyticsTest, FiguresReadTheModelAtTheMomentOfTheEvent) {
    Load();
    // Builds the figures afresh at each call, so the same lambda shows the model before and after
    // Play.
    const auto all = [] {
        const VL::Analytics::EventData data = MetaAnalytics::Figures(kAllFigures);
        return DebugProvider::DataText(&data);
    };
    EXPECT_EQ(all(), "{Grinds(5), UnitsUnlocked(0), UnitsAble(0), GemsSpent(0), GoldSpent(0), GemsCurrent(5), "
                     "GoldCurrent(100), RealTime(0), GameTime(0)}");
    Play();
    ASSERT_TRUE(Object<MetaCar>("Car_Test")->Unlock());
    // Car_Test leaves UnitsAble once it is unlocked, so only Car_Scout is counted; Car_Boss isn't
    // collectible and stays out despite its 50 tokens.
    EXPECT_EQ(all(), "{Grinds(5), UnitsUnlocked(1), UnitsAble(1), GemsSpent(2), GoldSpent(60), GemsCurrent(3), "
                     "GoldCurrent(40), RealTime(1.5), GameTime(1.5)}");
    EXPECT_EQ(Lines(), Strings{"Car:Unlocked:Test{Grinds(5), UnitsUnlocked(1), UnitsAble(1), GemsSpent(2), "
                               "GoldSpent(60), GemsCurrent(3), GoldCurrent(40), RealTime(1.5), GameTime(1.5)}"})
        << "the car's unlock reaches the analytics with the figures after the change";

    // A device clock set back before the installation gives no negative time.
    now = At(6, 0);
    Step();
    EXPECT_EQ(MetaAnalytics::RealTime(), 0.0f);
}

TEST_F(MetaAnalyticsTest, WithoutTheHubEveryFigureIsZeroAndUnknownKeysAreLeftOut) {
    // Load isn't called, so there is no hub to read. A known figure is then zero, while an unknown
    // key gives no value and a warning.
    const VL::Analytics::EventData data = MetaAnalytics::Figures({"Grinds", "Speed", "UnitsAble", "RealTime", "GameTime"});
    EXPECT_EQ(DebugProvider::DataText(&data), "{Grinds(0), UnitsAble(0), RealTime(0), GameTime(0)}");
    EXPECT_EQ(log.Warnings(), Strings{"MetaAnalytics: unknown figure 'Speed'"});
    for (const std::string& key : kAllFigures) EXPECT_TRUE(MetaAnalytics::Figure(key).has_value()) << key;
    EXPECT_FALSE(MetaAnalytics::Figure("grinds").has_value()) << "keys are exact";
}

TEST_F(MetaAnalyticsTest, TheProgressionsHooksReachTheAnalyticsAndTheWindowsTheEarlierHooks) {
    Load();
    ASSERT_EQ(&IProgressionHooks::Current(), analytics);
    Play();
    MetaResource::exp()->SetCount(100);
    MetaPlayer::local()->ApplyRewards(true);
    EXPECT_TRUE(MetaResource::gold()->HandleMissingResource(1000));
    // UnitsAble is 2 here because Car_Test has its tokens but hasn't been unlocked. The
    // missing-resource call leaves no line, as it goes on to the earlier hooks.
    EXPECT_EQ(Lines(), (Strings{"LevelUp:Level002{Grinds(5), UnitsUnlocked(0), UnitsAble(2), GemsSpent(2), GoldSpent(60), "
                                "GemsCurrent(3), GoldCurrent(40), RealTime(1.5), GameTime(1.5)}",
                                "ResourceSource:Keys{Amount(2), ItemType(Player), ItemId(LevelUp)}"}));
    EXPECT_EQ(hooks.calls, Strings{"missing Resource_Gold 1000"});
    ASSERT_EQ(hooks.levelUpWindows.size(), 1u);
    EXPECT_EQ(hooks.levelUpWindows[0].CurrLevel, 2);
}

TEST_F(MetaAnalyticsTest, GoingAwayGivesTheHooksBackUnlessOthersCameAfter) {
    Load();
    Engine::Object::DestroyImmediate(analytics);
    EXPECT_EQ(&IProgressionHooks::Current(), &hooks);

    RecordingHooks later;
    Engine::GameObject* object = Engine::GameObject::Create("Other");
    auto* again = object->AddComponent<MetaAnalytics>();
    ASSERT_EQ(&IProgressionHooks::Current(), again);
    IProgressionHooks::Install(&later);
    // The component is no longer the current one, so it must leave the newer hooks in place rather
    // than bring back those it replaced.
    Engine::Object::DestroyImmediate(again);
    EXPECT_EQ(&IProgressionHooks::Current(), &later);
    // The hooks in later are a local object, so they must not stay installed after the test ends.
    IProgressionHooks::Install(&hooks);
}

}  // namespace
}  // namespace ProgressionTests
