/*
 * Tests how battle settings reach GameSettingsManager: copied from a value handed over before
 * activation, or else read from a JSON asset under the assets path. FromJson yields either the
 * data or a reason for refusing it, and the manager puts that reason into the error it logs. Data
 * belongs to one manager, so changes made through it are gone when the next one loads. The assets
 * path is shared by all tests, which is why the last fixture puts it back after pointing it at a
 * temporary folder.
 */
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include "engine/io/DataFolder.h"
#include "framework/audio_system/AudioSample.h"
#include "engine/physics/LayerMask.h"
#include "game/battle/GameSettingsManager.h"
#include "support/EngineTest.h"
#include "support/TempDir.h"

namespace {

class SettingsTest : public TestSupport::EngineTest {};

TEST_F(SettingsTest, TheShippedAssetLoadsWithItsTunedValues) {
    auto* m = Engine::GameObject::Create("GameSettingsManager")->AddComponent<GameSettingsManager>();
    ASSERT_TRUE(GameSettingsManager::Initialized());
    // The log is tested for emptiness first, since indexing an empty list of errors while building
    // the message would be undefined.
    ASSERT_TRUE(m->HasLoadedSettings()) << (log.Errors().empty() ? "" : log.Errors()[0]);
    const GameSettingsData& d = *m->Data();
    EXPECT_TRUE(d.allyAutoAbilityUsage);
    EXPECT_TRUE(d.enemyAutoAbilityUsage);
    EXPECT_TRUE(d.ignoreSkillPreparationForEnemies);
    // Comparing with a mask built from the layer name keeps the test independent of the layer's
    // number.
    EXPECT_EQ(d.carLayerMask, Engine::LayerMask::GetMask({"Car"}));
    EXPECT_FLOAT_EQ(d.teamIndicatorAllyColor.a, 0.8f);
    EXPECT_EQ(d.deathExplosionFXTemplate.name, "Battle/DeathExplosion");
    EXPECT_FLOAT_EQ(d.energyOnKill, 35.0f);
    // Loading the sample catches a name in the asset that no longer leads to a sound.
    EXPECT_TRUE(VL::AudioSystem::AudioSample::Load(d.carExplosionSFX)) << d.carExplosionSFX;
    EXPECT_TRUE(VL::AudioSystem::AudioSample::Load(d.nextWaveSFX)) << d.nextWaveSFX;
    EXPECT_TRUE(d.skillReadySFX.empty() && d.deathSound.empty());
}

TEST_F(SettingsTest, ASceneValueIsCopiedAndChangesToTheCopyLeaveItAlone) {
    auto source = std::make_shared<GameSettingsData>();
    source->energyOnKill = 5.0f;
    GameSettingsManager* m = nullptr;
    {
        // Activation is held back until this scope closes. Without it the manager would load its
        // settings inside AddComponent, before SetSettingsToLoad could supply the source.
        Engine::DeferActivation defer;
        m = Engine::GameObject::Create("GameSettingsManager")->AddComponent<GameSettingsManager>();
        m->SetSettingsToLoad(source);
    }
    ASSERT_TRUE(m->HasLoadedSettings());
    m->Data()->damageEnabled = false;
    // The value 5 proves that the source was used, as the shipped asset has 35.
    EXPECT_FLOAT_EQ(m->Data()->energyOnKill, 5.0f);
    EXPECT_TRUE(source->damageEnabled);
}

TEST_F(SettingsTest, EveryArenaStartsAgainFromTheAsset) {
    auto* first = Engine::GameObject::Create("GameSettingsManager")->AddComponent<GameSettingsManager>();
    first->Data()->damageEnabled = false;
    // Immediate destruction frees the single-instance slot before the second manager is created.
    Engine::Object::DestroyImmediate(first->GetGameObject());
    EXPECT_FALSE(GameSettingsManager::Instantiated());
    auto* second = Engine::GameObject::Create("GameSettingsManager")->AddComponent<GameSettingsManager>();
    ASSERT_TRUE(second->HasLoadedSettings());
    EXPECT_TRUE(second->Data()->damageEnabled);
}

TEST(GameSettingsDataTest, WrongTypesAndOtherAssetsAreRefusedWithTheReason) {
    // Values are refused rather than converted: 1 does not pass for true, 2.5 is not cut to 2, and
    // a colour with three parts gets no default alpha.
    struct Case {
        const char* json;
        const char* error;
    } cases[] = {
        {R"({"type": "CarWave"})", "not a GameSettingsData asset"},
        {R"({"type": "GameSettingsData", "fields": {"damageEnabled": 1}})", "field damageEnabled is not a bool"},
        {R"({"type": "GameSettingsData", "fields": {"healColor": [1, 1, 1]}})", "field healColor is not [r, g, b, a]"},
        {R"({"type": "GameSettingsData", "fields": {"carLayerMask": ["Nowhere"]}})",
         "field carLayerMask names the unknown layer \"Nowhere\""},
        {R"({"type": "GameSettingsData", "fields": {"spawnOffset": 2.5}})", "field spawnOffset is not an integer"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(GameSettingsData::FromJson(nlohmann::json::parse(c.json), error).has_value()) << c.json;
        EXPECT_EQ(error, c.error);
    }
    std::string error;
    // Without a fields object the asset is still valid and the fields keep their defaults, such as
    // a moveLaneOffset of 7.
    auto d = GameSettingsData::FromJson(nlohmann::json::parse(R"({"type": "GameSettingsData"})"), error);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->moveLaneOffset, 7);
    EXPECT_FLOAT_EQ(d->healthBarEnemyColor.r, 1.0f);
}

class MissingAssetTest : public TestSupport::EngineTest {
protected:
    TestSupport::TempDir dir;
    // Read during construction, so it holds the real path before SetUp replaces it.
    std::filesystem::path old = Engine::DataFolder::AssetsPath();
    void SetUp() override { Engine::DataFolder::SetAssetsPath(dir.Path()); }
    void TearDown() override { Engine::DataFolder::SetAssetsPath(old); }
};

TEST_F(MissingAssetTest, AMissingOrWrongAssetIsAnErrorNamingIt) {
    auto* m = Engine::GameObject::Create("GameSettingsManager")->AddComponent<GameSettingsManager>();
    EXPECT_FALSE(m->HasLoadedSettings());
    EXPECT_EQ(m->Data(), nullptr);
    EXPECT_EQ(log.Errors(),
              (std::vector<std::string>{"GameSettingsManager: the battle settings asset \"Game/RB_Game_Settings\" is missing"}));
    log.Clear();
    std::filesystem::create_directories(dir.Path() / "Resources" / "Game");
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // LoadSettings reads it.
    std::ofstream(dir.Path() / "Resources" / "Game" / "RB_Game_Settings.json") << R"({"type": "CarWave"})";
    // Loads again on the same manager. The result is checked without stepping a frame, so the
    // routine has to finish within StartRoutine.
    m->StartRoutine(m->LoadSettings());
    EXPECT_FALSE(m->HasLoadedSettings());
    EXPECT_EQ(log.Errors(), (std::vector<std::string>{"GameSettingsManager: the battle settings asset "
                                                      "\"Game/RB_Game_Settings\" cannot be used: not a GameSettingsData asset"}));
}

}  // namespace
