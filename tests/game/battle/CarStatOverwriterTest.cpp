/*
 * Drives the tool that recomputes a placed car's stats from a progression car at chosen levels.
 * The fixture builds the arena, puts the tool on an object of its own and supplies a fake
 * progression car, which records the part list it is handed. Tests set the target, the progression
 * car and the levels on the tool, call OverwriteStats, and then read the car, the recorded list
 * and the logged warnings. The arena starts with its meta uninitialised, so a test that expects an
 * overwrite has to set that flag first.
 */
#include <gtest/gtest.h>

#include <functional>

#include "game/battle/CarContainer.h"
#include "game/battle/CarStatOverwriter.h"
#include "game/progression/MetaItem.h"
#include "tests/game/support/ArenaFixture.h"

namespace {

class CarStatOverwriterTest : public ArenaTest::ArenaFixture {
protected:
    struct Source : IMetaCarData {
        CarContainer* Template() const override { return nullptr; }
        int32_t StarLevel() const override { return 1; }
        int32_t CarLevel() const override { return 1; }
        int32_t Tier() const override { return 1; }
        CarLane Lane() const override { return CarLane::Middle; }
        int32_t Priority() const override { return 1; }
        int32_t Range() const override { return 1; }
        // The list of part objects the last call was given; none when it was given no list.
        mutable std::optional<std::vector<const Engine::Object*>> items;
        // Whether the stats were ever computed.
        mutable bool asked = false;
        // The result echoes its inputs: the level is the first argument or 1, and the health is 70
        // with items and 1 without. A car that ends with 70 hit points therefore shows that items
        // were asked for.
        std::shared_ptr<MetaCarStats> CalculateStats(std::optional<int32_t> l, std::optional<int32_t>, std::optional<int32_t>,
                                                     bool withItems, const PartItemList* list) const override {
            asked = true;
            // Cleared on every call, so a call without a list cannot leave the previous call's
            // list standing.
            items.reset();
            if (list) {
                // Made before the loop so that an empty list is recorded as an empty vector, which
                // tests can tell from no list at all.
                items.emplace();
                for (const auto& item : *list) items->push_back(item.GetObject());
            }
            auto s = std::make_shared<MetaCarStats>();
            s->SetLevel(l.value_or(1));
            s->SetBaseStats(MetaCarStatsValue(CarStat::Health, withItems ? 70.0f : 1.0f));
            return s;
        }
    } source;
    CarStatOverwriter* tool = nullptr;
    void SetUp() override {
        BuildArena();
        tool = Engine::GameObject::Create("Overwriter")->AddComponent<CarStatOverwriter>();
    }
};

// Each call gets one check further than the one before: no target, then a target without
// initialised meta, then initialised meta without a progression car. Three warnings from three
// calls show that the tool stops at the first check that fails.
TEST_F(CarStatOverwriterTest, EachMissingPreconditionWarnsAndChangesNothing) {
    tool->OverwriteStats();
    Car* car = PlaceCar(CarSetup{});
    tool->m_target = car->Container();
    EXPECT_TRUE(tool->ShowOptions());
    tool->OverwriteStats();
    meta.initialized = true;
    tool->OverwriteStats();
    EXPECT_EQ(log.Warnings(), (std::vector<std::string>{"No target for stats to overwrite",
                                                        "No initialized Meta - canceling overwrite",
                                                        "Target has no MetaCar object - canceling overwrite."}));
    EXPECT_FALSE(car->HasMetaData());
}

TEST_F(CarStatOverwriterTest, RecomputesTheStatsWithTheCarsItemsAtTheChosenLevels) {
    meta.initialized = true;
    Car* car = PlaceCar(CarSetup{});
    tool->m_target = car->Container();
    tool->m_meta = &source;
    tool->m_level = 8;
    tool->m_starLevel = 2;
    tool->m_tierLevel = 3;
    tool->OverwriteStats();
    EXPECT_TRUE(log.Warnings().empty());
    ASSERT_TRUE(car->HasMetaData());
    EXPECT_EQ(car->MetaStats()->Level(), 8);
    EXPECT_FLOAT_EQ(car->HitPointsMax(), 70.0f);
    // Packs the three levels into one number: car level 8, star 2 and tier 3 give 800 + 20 + 3 =
    // 823, so a swapped pair would show.
    EXPECT_EQ(car->CarLevel() * 100 + car->StarLevel() * 10 + car->TierLevel(), 823);
    EXPECT_EQ(car->MetaCar(), &source);
    EXPECT_FALSE(source.items.has_value()) << "without overwrite items the car's own count";
}

TEST_F(CarStatOverwriterTest, TheOverwriteItemsReplaceTheCarsOwnWithoutTheirEmptyEntries) {
    meta.initialized = true;
    Car* car = PlaceCar(CarSetup{});
    tool->m_target = car->Container();
    tool->m_meta = &source;
    auto first = std::make_unique<MetaPartItem>();
    auto second = std::make_unique<MetaPartItem>();
    auto gone = std::make_unique<MetaPartItem>();
    using Part = Engine::Handle<MetaPartItem>;
    struct Case {
        const char* name;
        PartItemList overwrite;
        std::vector<const Engine::Object*> passed;
    };
    // The handle has to be taken while the item still lives. The reset after it frees the item,
    // which leaves a handle to a destroyed object rather than one that was empty from the start.
    const Part destroyed(gone.get());
    gone.reset();
    const std::vector<Case> cases = {
        {"present entries in order", {Part(first.get()), Part(), Part(second.get())}, {first.get(), second.get()}},
        {"a destroyed entry is empty", {destroyed, Part(second.get())}, {second.get()}},
        {"only empty entries: no part counts, not the car's own", {Part()}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tool->m_overwriteItems = c.overwrite;
        tool->OverwriteStats();
        ASSERT_TRUE(source.items.has_value());
        EXPECT_EQ(*source.items, c.passed);
    }
    // An empty overwrite list means no overwrite, so no list is passed on. A list holding only
    // empty entries still counts as an overwrite and arrives as an empty list.
    tool->m_overwriteItems.clear();
    tool->OverwriteStats();
    EXPECT_FALSE(source.items.has_value());
}

// A target the tool cannot work on is named in its warning, and the car's data stay as they were:
// a car template (outside every loaded scene) keeps its stats, levels and progression car, and a
// container without a car says so.
TEST_F(CarStatOverwriterTest, ATargetOutsideALoadedSceneOrWithoutACarWarnsAndChangesNothing) {
    meta.initialized = true;
    tool->m_meta = &source;
    tool->m_level = 8;
    tool->m_starLevel = 2;
    tool->m_tierLevel = 3;
    struct Case {
        const char* name;
        // A function rather than a pointer, so each target is created in its own round of the
        // loop.
        std::function<CarContainer*()> target;
        const char* warning;
    };
    const Case cases[] = {
        {"a car template", [this] { return MakeCarTemplate(CarSetup{}); }, "Can only overwrite stats for cars on loaded scenes."},
        {"a container without a car",
         [] { return Engine::GameObject::Create("Empty")->AddComponent<CarContainer>(); }, "Target has unassigned Car property."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CarContainer* target = c.target();
        ASSERT_NE(target, nullptr);
        tool->m_target = target;
        Car* car = target->GetCar();
        const int levels = car ? car->CarLevel() * 100 + car->StarLevel() * 10 + car->TierLevel() : 0;
        // Cleared after the target is built, so that only warnings from OverwriteStats are
        // compared.
        log.Clear();
        tool->OverwriteStats();
        EXPECT_EQ(log.Warnings(), (std::vector<std::string>{c.warning}));
        // The flag is not reset between the cases, so a computation in either one would be seen.
        EXPECT_FALSE(source.asked) << "the stats were not computed";
        if (!car) continue;
        EXPECT_FALSE(car->HasMetaData());
        EXPECT_EQ(car->CarLevel() * 100 + car->StarLevel() * 10 + car->TierLevel(), levels);
        EXPECT_EQ(car->MetaCar(), nullptr);
    }
}

}  // namespace
