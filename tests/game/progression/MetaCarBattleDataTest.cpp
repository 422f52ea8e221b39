/*
 * Checks what a fight passes to the arena. The tests load the campaign, and the first one runs a
 * fight with a stage and a team, then takes an ArenaContext from it. The context exposes cars and
 * stage through battle interfaces, and MetaCarBattleData translates both ways: For gives a car's
 * battle data, CarOf leads back to the car. Results are compared with the same calls on the car
 * itself, so the expected numbers follow the campaign's data.
 */
#include <gtest/gtest.h>

#include "game/battle/CarContainer.h"
#include "game/progression/MetaCarBattleData.h"
#include "CampaignTestSupport.h"

namespace ProgressionTests {
namespace {

class ArenaDataTest : public CampaignTest {};

TEST_F(ArenaDataTest, TheFightsContextCarriesTheStageAndEachCarsBattleData) {
    // The chunk indices run against the order in the stage's list: Chunk_Road is listed first with
    // index 1. A conversion that sorted by chunkIndex would fail the checks further down.
    WriteMeta("Chunk_Road", "MetaChunk", {{"sceneName", "RoadChunks_Forest"}, {"chunkIndex", 1}});
    WriteMeta("Chunk_Bend", "MetaChunk", {{"sceneName", "RoadChunks_Country"}, {"chunkIndex", 0}});
    WriteStage("Stage_Forest1", "Chapter_Forest", 1, "Normal",
               {{"waves", {"Wave_One", nullptr, "Wave_Two"}}, {"chunks", {"Chunk_Road", nullptr, "Chunk_Bend"}}});
    LoadCampaign();
    MetaCar* alpha = Car("Car_Alpha");
    // Level, stars and tier get three different values, so a getter that returned the wrong one of
    // them would show.
    alpha->SetCarLevel(4);
    alpha->SetStarLevel(3);
    alpha->SetTier(2);
    // The gap in the middle of the team must stay a gap, which keeps Car_Beta at index 2.
    fight->Run(Stage("Stage_Forest1"), {alpha, nullptr, Car("Car_Beta")}, true);

    const ArenaContext context = fight->MakeArenaContext();
    ASSERT_EQ(context.selectedTeam.size(), 3u);
    const IMetaCarData* data = context.selectedTeam[0];
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(context.selectedTeam[1], nullptr);
    EXPECT_EQ(MetaCarBattleData::CarOf(data), alpha);
    EXPECT_EQ(MetaCarBattleData::CarOf(context.selectedTeam[2]), Car("Car_Beta"));
    EXPECT_EQ(data, MetaCarBattleData::For(alpha)) << "one battle data per car";
    EXPECT_EQ(MetaCarBattleData::For(nullptr), nullptr);
    EXPECT_EQ(data->CarLevel(), 4);
    EXPECT_EQ(data->StarLevel(), 3);
    EXPECT_EQ(data->Tier(), 2);
    EXPECT_EQ(data->Lane(), alpha->carLane);
    EXPECT_EQ(data->Priority(), alpha->priority);
    EXPECT_EQ(data->Range(), alpha->range);
    const auto stats = data->CalculateStats(6, std::nullopt, std::nullopt, false);
    ASSERT_NE(stats, nullptr);
    const MetaCarStats expected = alpha->CalculateStats(6, std::nullopt, std::nullopt, false);
    EXPECT_EQ(stats->Level(), expected.Level());
    EXPECT_EQ(stats->BaseStats()[CarStat::Health], expected.BaseStats()[CarStat::Health]);
    EXPECT_EQ(data->Template(), nullptr) << "no template object bound";
    // A given part list reaches the car in place of its own parts.
    auto part = std::make_unique<MetaPartItem>();
    // The part is built by hand and stays owned by the unique_ptr, so it has to live as long as
    // the list that refers to it. stats and statValues are matched by index: this one part gives
    // 500 Health.
    part->stats = {Engine::Handle<MetaStat>(Object<MetaStat>("Stat_Health"))};
    part->statValues = {500.0f};
    const PartItemList parts = {Engine::Handle<MetaPartItem>(part.get())};
    const auto listed = data->CalculateStats(6, std::nullopt, std::nullopt, true, &parts);
    ASSERT_NE(listed, nullptr);
    EXPECT_EQ(listed->BaseStats()[CarStat::Health],
              alpha->CalculateStats(6, std::nullopt, std::nullopt, true, &parts).BaseStats()[CarStat::Health]);
    // With a list given, the flag before it makes no difference: true above and false here must
    // lead to the same Health.
    EXPECT_EQ(listed->BaseStats()[CarStat::Health],
              alpha->CalculateStats(6, std::nullopt, std::nullopt, false, &parts).BaseStats()[CarStat::Health]);
    // Guards the two checks above, which would also hold if the list were ignored on both sides.
    EXPECT_NE(listed->BaseStats()[CarStat::Health], expected.BaseStats()[CarStat::Health]);

    const IMetaStageData* stage = context.selectedStage;
    ASSERT_NE(stage, nullptr);
    const auto* chunks = stage->Chunks();
    ASSERT_NE(chunks, nullptr);
    ASSERT_EQ(chunks->size(), 3u);
    ASSERT_NE((*chunks)[0], nullptr);
    EXPECT_EQ((*chunks)[0]->id, "Chunk_Road");
    EXPECT_EQ((*chunks)[0]->sceneName, "RoadChunks_Forest");
    EXPECT_EQ((*chunks)[0]->chunkIndex, 1);
    EXPECT_EQ((*chunks)[1], nullptr);
    ASSERT_NE((*chunks)[2], nullptr);
    EXPECT_EQ((*chunks)[2]->sceneName, "RoadChunks_Country");
    EXPECT_EQ((*chunks)[2]->chunkIndex, 0);

    const auto waves = stage->Waves();
    ASSERT_EQ(waves.size(), 3u);
    ASSERT_TRUE(waves[0]);
    EXPECT_FALSE(waves[1]);
    ASSERT_TRUE(waves[2]);
    EXPECT_EQ(waves[0]->approach, ApproachDirection::Back);
    EXPECT_EQ(waves[2]->approach, ApproachDirection::Front);
    // Wave_One: Alpha at level 5, tier 2; Beta at level 1 and, beyond the short tier list, tier 1.
    ASSERT_EQ(waves[0]->enemies.size(), 2u);
    // The enemy shares Alpha's battle data with the player's team, but level and stars come from
    // the wave: 5 and 1 here, although the car itself was set to level 4 and 3 stars.
    EXPECT_EQ(waves[0]->enemies[0].car, MetaCarBattleData::For(alpha));
    EXPECT_EQ(waves[0]->enemies[0].level, 5);
    EXPECT_EQ(waves[0]->enemies[0].tier, 2);
    EXPECT_EQ(waves[0]->enemies[0].stars, 1);
    EXPECT_EQ(waves[0]->enemies[0].startEnergy, 0.0f);
    EXPECT_EQ(MetaCarBattleData::CarOf(waves[0]->enemies[1].car), Car("Car_Beta"));
    EXPECT_EQ(waves[0]->enemies[1].level, 1);
    EXPECT_EQ(waves[0]->enemies[1].tier, 1);
    ASSERT_EQ(waves[2]->enemies.size(), 1u);
    EXPECT_EQ(waves[2]->enemies[0].level, 7);
}

TEST_F(ArenaDataTest, TheTemplateIsTheContainerOfTheCarsTemplateObject) {
    LoadCampaign();
    MetaCar* alpha = Car("Car_Alpha");
    Engine::GameObject* templ = Engine::GameObject::CreateTemplate("Tank");
    auto* container = templ->AddComponent<CarContainer>();
    // The template is assigned after loading, and Template() must find the container component on
    // that object.
    alpha->template_ = templ;
    EXPECT_EQ(MetaCarBattleData::For(alpha)->Template(), container);
}

}  // namespace
}  // namespace ProgressionTests
