/*
 * Sets up the shared ground for the progression tests: a small set of game assets written as JSON
 * under a temporary folder, a hub that loads them, and a recorder for what the progression reports
 * outwards. SetUp only writes files and installs global state, and nothing is loaded until LoadHub
 * is called, so a test or derived fixture can add or overwrite assets in between. LoadHub then
 * builds the hub object, ties its clock to the fixture's `now` and steps frames until loading is
 * done. TearDown resets the installed hooks, the well-known resources and the folder paths, which
 * are set through static calls and would otherwise reach the next test.
 */
#pragma once
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/io/DataFolder.h"
#include "framework/meta_system/Meta.h"
#include "framework/meta_system/MetaReflection.h"
#include "framework/utils/ManagerTestSupport.h"
#include "game/progression/MetaBalance.h"
#include "game/progression/MetaCar.h"
#include "game/progression/MetaConsts.h"
#include "game/progression/MetaItem.h"
#include "game/progression/MetaKey.h"
#include "game/progression/MetaPlayer.h"
#include "game/progression/MetaResource.h"
#include "game/progression/MetaTimeManager.h"
#include "game/progression/ProgressionClasses.h"
#include "game/progression/ProgressionHooks.h"
#include "engine/platform/InstallId.h"
#include "support/TempDir.h"

namespace ProgressionTests {

using namespace VL::MetaSystem;

// A car's stat vector as an asset holds it: fourteen numbers in stat order, `first` and then 0s.
inline std::vector<double> StatVector(std::initializer_list<double> first) {
    std::vector<double> values(first);
    // Pads a shorter list with zeros; a list longer than StatsCount would be cut to it, so surplus
    // numbers vanish without an error.
    values.resize(static_cast<std::size_t>(MetaCarStatsValue::StatsCount), 0.0);
    return values;
}

inline void RegisterClasses(MetaReflection::TypeTable& table) {
    AddProgressionComponents(table);
    AddProgressionObjects(table);
}

// Records what the progression hands to analytics and to the windows, one text per call.
class RecordingHooks : public IProgressionHooks {
public:
    std::vector<std::string> calls;
    std::vector<PlayerLevelUpContext> levelUpWindows;
    // Kept beside `calls`, where a design entry shows only how many figures it had: the nth
    // element here belongs to the nth "design" text there.
    std::vector<std::vector<std::string>> designFigures;

    void ResourceSource(const std::string& resource, float amount, const std::string& itemType,
                        const std::string& itemId) override {
        // The cast drops the fraction, so an amount of 2.9 is recorded as "2"; a test on these
        // texts can't see fractional amounts.
        calls.push_back("source " + resource + " " + std::to_string(static_cast<int>(amount)) + " " + itemType + " " + itemId);
    }
    void ResourceSink(const std::string& resource, float amount, const std::string& itemType,
                      const std::string& itemId) override {
        calls.push_back("sink " + resource + " " + std::to_string(static_cast<int>(amount)) + " " + itemType + " " + itemId);
    }
    void Design(const std::vector<std::string>& parts, const std::vector<std::string>& figures) override {
        std::string call = "design";
        for (const std::string& part : parts) call += " " + part;
        calls.push_back(call + " [" + std::to_string(figures.size()) + " figures]");
        designFigures.push_back(figures);
    }
    void LevelUp(int32_t level) override { calls.push_back("levelup " + std::to_string(level)); }
    void OpenMissingResources(MetaResource& resource, int32_t requiredCount) override {
        calls.push_back("missing " + resource.metaID() + " " + std::to_string(requiredCount));
    }
    // Leaves no text in `calls`, so the order of this window relative to the other calls isn't
    // recorded.
    void OpenPlayerLevelUp(const PlayerLevelUpContext& context) override { levelUpWindows.push_back(context); }
};

// Player levels 1..5 at 0, 100, 250, 450, 700 experience; 10 minutes per key.
inline nlohmann::json DefaultBalance() {
    // Each totalNeededXp is the previous row's total plus its xpToNextLvl: 0 + 100 = 100, 100 +
    // 150 = 250, 250 + 200 = 450, 450 + 250 = 700. Change one and the later rows must follow. The
    // key limit isn't monotonic (22 at level 2, 21 at level 3), and Car_Test's tier 2 is listed
    // before its tier 1.
    return {
        {"playerLvlCap", 5},
        {"keyGenerationTime", 10},
        {"abilityLevelMightWorth", 3},
        {"statGlobalMod", 50},
        {"playerLevelUpData",
         {{{"level", 1}, {"totalNeededXp", 0}, {"xpToNextLvl", 100}, {"maxKeyLimit", 20}, {"keyReward", 0}},
          {{"level", 2}, {"totalNeededXp", 100}, {"xpToNextLvl", 150}, {"maxKeyLimit", 22}, {"keyReward", 2},
           {"featureUnlockText", "Shop"}},
          {{"level", 3}, {"totalNeededXp", 250}, {"xpToNextLvl", 200}, {"maxKeyLimit", 21}, {"keyReward", 3}},
          {{"level", 4}, {"totalNeededXp", 450}, {"xpToNextLvl", 250}, {"maxKeyLimit", 25}, {"keyReward", 5},
           {"featureUnlockText", "Raids"}},
          {{"level", 5}, {"totalNeededXp", 700}, {"xpToNextLvl", 0}, {"maxKeyLimit", 25}, {"keyReward", 1}}}},
        {"carLevelUpData", {{{"level", 1}, {"xpToNextLvl", 10}}, {{"level", 2}, {"xpToNextLvl", 20}}}},
        {"carStarData",
         {{{"StarLevel", 1}, {"UnlockTokens", 10}, {"PromoteTokens", 20}, {"PromoteCost", 1000}},
          {{"StarLevel", 2}, {"UnlockTokens", 30}, {"PromoteTokens", 40}, {"PromoteCost", 5000}}}},
        {"abilityUpgradeCostsData", {{{"level", 2}, {"upgradeCost", 100}}, {{"level", 3}, {"upgradeCost", 250}}}},
        {"carItemTiers",
         {{{"car", "Car_Test"}, {"tier", 2}, {"slot1", "Part_Engine"}},
          {{"car", "Car_Test"}, {"tier", 1}, {"slot1", "Part_Bolt"}, {"slot3", "Part_Engine"}}}},
    };
}

// An engine with the progression's assets under a temporary Resources folder.
class ProgressionTest : public TestSupport::ManagerTest {
protected:
    void SetUp() override {
        ManagerTest::SetUp();
        MetaReflection::SetRegistration(RegisterClasses);
        MetaResource::ClearWellKnown();
        Engine::DataFolder::SetAssetsPath(dir.Path() / "assets");
        Engine::DataFolder::SetPersistentDataPath(dir.Path() / "data");
        // Installs a pointer to a fixture member, so TearDown has to take it out before the
        // fixture is destroyed.
        IProgressionHooks::Install(&hooks);
        WriteAsset("Balance/MetaBalance", DefaultBalance());
        WriteMeta("Resource_Gold", "MetaResource", {{"type", "Gold"}, {"initialCount", 100}});
        WriteMeta("Resource_Gems", "MetaResource", {{"type", "Gems"}, {"initialCount", 5}});
        // Starts at 20 keys, which is exactly the maxKeyLimit of level 1 in the default balance.
        WriteMeta("Resource_Keys", "MetaKey", {{"type", "Keys"}, {"initialCount", 20}});
        WriteMeta("Resource_Exp", "MetaResource", {{"type", "Exp"}});
        WriteMeta("Player", "MetaPlayer", {{"initialName", "Driver"}});
        WriteMeta("Car_Test", "MetaCar", {{"firstStarLevel", 1}});
        // An explicit empty object, because bare braces would make a JSON null.
        WriteMeta("Avatar_Basic", "MetaAvatar", nlohmann::json::object());
        WriteMeta("Avatar_Tank", "MetaAvatar", {{"unlockCar", "Car_Test"}, {"unlockTier", 4}});
        WriteMeta("Stat_Armor", "MetaStat", {{"carStat", "Armor"}, {"displayName", "Armour"}});
        WriteMeta("Stat_Health", "MetaStat", {{"carStat", "Health"}});
        WriteMeta("Part_Bolt", "MetaPartItem", {{"rarity", "Rare"}});
        // The paired lists differ in length: two craft items but one count, three stats but two
        // values, with Stat_Armor named twice.
        WriteMeta("Part_Engine", "MetaPartItem",
                  {{"craftable", true},
                   {"craftCost", 60},
                   {"craftItems", {"Part_Bolt", "Xp_Small"}},
                   {"craftCounts", {2}},
                   {"stats", {"Stat_Armor", "Stat_Health", "Stat_Armor"}},
                   {"statValues", {10.0, 200.0}}});
        WriteMeta("Xp_Small", "MetaXpItem", {{"Gain", 50}});
    }

    void TearDown() override {
        IProgressionHooks::Install(nullptr);
        MetaResource::ClearWellKnown();
        Engine::DataFolder::SetAssetsPath({});
        Engine::DataFolder::SetPersistentDataPath({});
        ManagerTest::TearDown();
    }

    void WriteAsset(const std::string& path, const nlohmann::json& asset) {
        // `path` may contain folders, as in "Balance/MetaBalance"; the missing ones are created
        // before the file is opened.
        const std::filesystem::path file = dir.Path() / "assets" / "Resources" / (path + ".json");
        std::filesystem::create_directories(file.parent_path());
        // The temporary stream closes at the end of this statement, so the file is complete for
        // the next reader. Opening it truncates, so writing the same name again replaces the
        // earlier asset.
        std::ofstream(file) << asset.dump();
    }
    void WriteMeta(const std::string& name, const std::string& cls, const nlohmann::json& fields) {
        WriteAsset("Meta/" + name, {{"class", cls}, {"fields", fields}});
    }

    // The hub's object with the three components, loaded through its seven frames.
    void LoadHub() {
        Engine::GameObject* object = Engine::GameObject::Create("Meta");
        clock = object->AddComponent<MetaTimeManager>();
        // The lambda reads `now` on each call, so a test moves the device clock by assigning
        // `now`, even after loading.
        clock->SetDeviceClock([this] { return now; });
        balance = object->AddComponent<MetaBalance>();
        consts = object->AddComponent<MetaConsts>();
        hub = object->AddComponent<Meta>();
        StepFrames(7);
        // A failed ASSERT returns from LoadHub only; the calling test carries on unless it checks
        // for the failure itself.
        ASSERT_FALSE(hub->IsLoading());
    }

    template <class T>
    T* Object(const std::string& name) const {
        // Gives null both for an unknown name and for an object of another type. LoadHub must have
        // run, since `hub` is null before it.
        return dynamic_cast<T*>(hub->FindObject(name));
    }

    // Times fall on 1 March 2026. The result is dereferenced unchecked, so the parts must form a
    // valid time.
    static DateTime At(int hour, int minute, int second = 0) { return *DateTime::FromParts(2026, 3, 1, hour, minute, second); }

    // Declared first and therefore destroyed last, after the other members of this class.
    TestSupport::TempDir dir;
    RecordingHooks hooks;
    DateTime now = At(12, 0);
    // This pointer and the three below stay null until LoadHub sets them, and they dangle once a
    // test destroys the hub's object.
    MetaTimeManager* clock = nullptr;
    MetaBalance* balance = nullptr;
    MetaConsts* consts = nullptr;
    Meta* hub = nullptr;
};

}  // namespace ProgressionTests
