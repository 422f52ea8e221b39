#pragma once
#include <any>
#include <optional>
#include <string>
#include <vector>

#include "framework/utils/Rand.h"
#include "game/progression/CampaignClasses.h"
#include "game/progression/FightHooks.h"
#include "game/progression/MetaData.h"
#include "game/progression/MetaFight.h"
#include "game/progression/MetaLocation.h"
#include "game/progression/MetaLoot.h"
#include "game/progression/MetaProduct.h"
#include "game/progression/MetaStage.h"
#include "game/progression/MetaWave.h"
#include "ProgressionTestSupport.h"

namespace ProgressionTests {

inline void RegisterCampaignClasses(MetaReflection::TypeTable& table) {
    AddProgressionComponents(table);
    AddCampaignComponents(table);
    AddProgressionObjects(table);
    AddCampaignObjects(table);
}

// Records the campaign's analytics events, one text per call, and the result windows opened;
// a window opens (answers true) only while `windowsOpen` is set, and its closed callback is kept.
class RecordingFightHooks : public IFightHooks {
public:
    std::vector<std::string> calls;
    std::vector<FightWinContext> winWindows;
    int loseWindows = 0;
    bool windowsOpen = true;
    ClosedCallback lastClosed;

    void Progression(VL::Analytics::AnalyticsProgression status, const std::vector<std::string>& levels,
                     std::optional<int32_t> score) override {
        static const char* names[] = {"Start", "Complete", "Fail"};
        calls.push_back(std::string("progression ") + names[static_cast<int>(status)] + Join(levels) +
                        (score ? " score " + std::to_string(*score) : std::string()));
    }
    void Milestone(VL::Analytics::AnalyticsMilestone status, const std::vector<std::string>& names,
                   const std::vector<std::string>& figures, std::optional<int32_t> unitsUsed) override {
        calls.push_back(std::string("milestone ") + (status == VL::Analytics::AnalyticsMilestone::Started ? "Started" : "Beaten") +
                        Join(names) + " [" + std::to_string(figures.size()) + " figures]" +
                        (unitsUsed ? " UnitsUsed " + std::to_string(*unitsUsed) : std::string()));
    }
    void Business(const std::string& itemType, const std::string& itemId, const std::string& cartType,
                  const VL::PurchaseSystem::Product& product) override {
        calls.push_back("business " + itemType + " " + itemId + " " + cartType + " " + product.definition.id);
    }
    bool OpenWinWindow(const FightWinContext& context, ClosedCallback onClosed) override {
        if (!windowsOpen) return false;
        winWindows.push_back(context);
        lastClosed = std::move(onClosed);
        return true;
    }
    bool OpenLoseWindow(ClosedCallback onClosed) override {
        if (!windowsOpen) return false;
        ++loseWindows;
        lastClosed = std::move(onClosed);
        return true;
    }

private:
    static std::string Join(const std::vector<std::string>& parts) {
        std::string text;
        for (const std::string& part : parts) text += " " + part;
        return text;
    }
};

// The progression's assets with a campaign of two chapters (Forest, order 1, and Desert, order
// 2; the names load Desert first), three normal stages in each and hard stages (two in Forest,
// one in Desert), cars whose might is their health (100 and 500 at level 1, +10 a level), three
// experience items of the loot group "Common", and three loot tables.
//
// Stage_Forest1 yields 20 experience, 50 gold and 5 experience per car, and three chests
// sharing 10 experience and 31 gold: chest 0 holds Car_Alpha (chance 1), chest 1 the pick of
// Loot_Gold (an item with chance 0, else 7 gold), chest 2 Part_Bolt with chance 0, else the
// pick of Loot_Empty (nothing). Each chest takes one draw; the shuffle two more.
class CampaignTest : public ProgressionTest {
protected:
    void SetUp() override {
        ProgressionTest::SetUp();
        MetaReflection::SetRegistration(RegisterCampaignClasses);
        IFightHooks::Install(&fightHooks);
        WriteMeta("Resource_Boost", "MetaResource", {{"type", "Boost"}});
        WriteMeta("Stat_Health", "MetaStat", {{"carStat", "Health"}, {"mightWorth", 1.0}});
        for (const char* car : {"Car_Alpha", "Car_Beta"})
            WriteMeta(car, "MetaCar",
                      {{"firstStarLevel", 1},
                       {"statsStart", ProgressionTests::StatVector({std::string(car) == "Car_Alpha" ? 100.0 : 500.0})},
                       {"statsBase", ProgressionTests::StatVector({10.0})},
                       {"statsMul", ProgressionTests::StatVector({1.0})}});
        for (const char* item : {"Xp_A", "Xp_B", "Xp_C"})
            WriteMeta(item, "MetaXpItem", {{"Gain", 10}, {"lootGroup", "Common"}});
        WriteMeta("Loot_Items", "MetaLoot",
                  {{"itemChance", 1.0}, {"lootGroups", {"Common"}}, {"resource", "Resource_Gold"}, {"resourceCount", 5}});
        WriteMeta("Loot_Gold", "MetaLoot",
                  {{"itemChance", 0.0}, {"lootGroups", {"Common"}}, {"resource", "Resource_Gold"}, {"resourceCount", 7}});
        WriteMeta("Loot_Empty", "MetaLoot", {{"itemChance", 0.5}});
        WriteMeta("Chapter_Forest", "MetaLocation", {{"order", 1}, {"findIcon", "Icons/Forest"}});
        WriteMeta("Chapter_Desert", "MetaLocation", {{"order", 2}});
        WriteMeta("Wave_One", "MetaWave", {{"enemies", {"Car_Alpha", "Car_Beta"}}, {"enemyLevels", {5, 1}}, {"enemyTiers", {2, 1}}});
        WriteMeta("Wave_Empty", "MetaWave", nlohmann::json::object());
        WriteMeta("Chunk_Road", "MetaChunk", {{"sceneName", "RoadChunks_Country"}});
        WriteMeta("Wave_Two", "MetaWave", {{"approach", "Front"}, {"enemies", {"Car_Alpha"}}, {"enemyLevels", {7}}, {"enemyTiers", {1}}});
        WriteStage("Stage_Forest1", "Chapter_Forest", 1, "Normal",
                   {{"expReward", 20},
                    {"goldReward", 50},
                    {"unitExpReward", 5},
                    {"expToPick", 10},
                    {"goldToPick", 31},
                    {"waves", {"Wave_One", "Wave_Two"}},
                    {"slotRewards", {"Car_Alpha", nullptr, "Part_Bolt"}},
                    {"slotChances", {1.0, 0.0, 0.0}},
                    {"slotLoots", {"Loot_Items", "Loot_Gold", "Loot_Empty"}}});
        WriteStage("Stage_Forest2", "Chapter_Forest", 2, "Normal", {{"goldReward", 10}});
        WriteStage("Stage_Forest3", "Chapter_Forest", 3, "Normal", {});
        WriteStage("Stage_Desert1", "Chapter_Desert", 1, "Normal", {});
        WriteStage("Stage_Desert2", "Chapter_Desert", 2, "Normal", {});
        WriteStage("Stage_Desert3", "Chapter_Desert", 3, "Normal", {});
        WriteStage("Stage_ForestHard1", "Chapter_Forest", 1, "Hard", {});
        WriteStage("Stage_ForestHard2", "Chapter_Forest", 2, "Hard", {});
        WriteStage("Stage_DesertHard1", "Chapter_Desert", 1, "Hard", {});
    }

    void TearDown() override {
        IFightHooks::Install(nullptr);
        ProgressionTest::TearDown();
    }

    void WriteStage(const std::string& name, const std::string& chapter, int number, const std::string& difficulty,
                    nlohmann::json fields) {
        fields["chapter"] = chapter;
        fields["stageNumber"] = number;
        fields["difficulty"] = difficulty;
        // Every stage sends a wave, one of no cars when the test gives none, on a road.
        if (!fields.contains("waves")) fields["waves"] = {"Wave_Empty"};
        if (!fields.contains("chunks")) fields["chunks"] = {"Chunk_Road"};
        WriteMeta(name, "MetaStage", fields);
    }

    // The hub's object with its components and the fight record, loaded through its frames.
    template <class Hub = Meta>
    void LoadCampaign() {
        Engine::GameObject* object = Engine::GameObject::Create("Meta");
        clock = object->AddComponent<MetaTimeManager>();
        clock->SetDeviceClock([this] { return now; });
        balance = object->AddComponent<MetaBalance>();
        consts = object->AddComponent<MetaConsts>();
        object->AddComponent<MetaData>();
        fight = object->AddComponent<MetaFight>();
        hub = object->AddComponent<Hub>();
        StepFrames(8);
        ASSERT_FALSE(hub->IsLoading());
    }

    // A second launch over the same save file and assets.
    void Relaunch() {
        hub->ForceSave();
        Engine::Object::DestroyImmediate(hub->GetGameObject());
        MetaResource::ClearWellKnown();
        LoadCampaign();
    }

    MetaStage* Stage(const std::string& name) const { return Object<MetaStage>(name); }
    MetaCar* Car(const std::string& name) const { return Object<MetaCar>(name); }
    MetaResource* Resource(const std::string& name) const { return Object<MetaResource>(name); }

    // The generator state after `draws` plain draws from `seed`.
    static int32_t StateAfter(int32_t seed, int draws) {
        const int32_t saved = VL::Utils::Rand::seed();
        VL::Utils::Rand::SetSeed(seed);
        for (int i = 0; i < draws; ++i) VL::Utils::Rand::uniform();
        const int32_t state = VL::Utils::Rand::seed();
        VL::Utils::Rand::SetSeed(saved);
        return state;
    }

    // "Name count=3 experience=5": a link with its pairs, for exact comparison of lists.
    static std::string Describe(const MetaLink& link) {
        std::string text = link.GetMetaObject() ? link.GetMetaObject()->metaID() : std::string("<none>");
        for (const auto& [name, value] : link) text += " " + name + "=" + value.ToText();
        return text;
    }
    static std::vector<std::string> Describe(const std::vector<MetaLink>& links) {
        std::vector<std::string> texts;
        for (const MetaLink& link : links) texts.push_back(Describe(link));
        return texts;
    }

    RecordingFightHooks fightHooks;
    MetaFight* fight = nullptr;
};

}  // namespace ProgressionTests
