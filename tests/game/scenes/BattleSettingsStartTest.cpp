#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/io/DataFolder.h"
#include "framework/meta_system/Meta.h"
#include "FightShellSupport.h"

namespace ShellTests {
namespace {

// The game over a copy of the shipped assets whose battle settings the test damages, and a save
// from an earlier evening.
class BattleSettingsStartTest : public FightShellTest, public ::testing::WithParamInterface<const char*> {
protected:
    std::filesystem::path SettingsFile() const { return assets.Path() / "Resources" / "Game" / "RB_Game_Settings.json"; }
    static std::string Contents(const std::filesystem::path& file) {
        std::ostringstream out;
        out << std::ifstream(file, std::ios::binary).rdbuf();
        return out.str();
    }
};

TEST_F(BattleSettingsStartTest, TheShippedSettingsLetTheGameStart) {
    ASSERT_TRUE(std::filesystem::exists(SettingsFile()));
    RegisterScenes();
    Boot();
    Settle();
    EXPECT_FALSE(runtime.QuitRequested());
    EXPECT_EQ(ActiveScene(), GameScenes::MetaScene);
}

// A damaged battle settings asset ends the start with status 1 and says which asset and why,
// before anything is played or saved: the save stays as it was.
TEST_P(BattleSettingsStartTest, DamagedSettingsRefuseTheStartAndLeaveTheSaveAlone) {
    // An earlier evening's save.
    RegisterScenes();
    Boot();
    Settle();
    ASSERT_EQ(ActiveScene(), GameScenes::MetaScene);
    VL::MetaSystem::Meta::Instance()->ForceSave();
    const std::filesystem::path save = VL::MetaSystem::Meta::SaveFilePath();
    ASSERT_TRUE(std::filesystem::exists(save));
    runtime.Quit();
    VL::Utils::Singleton<>::ResetForTests();
    MetaResource::ClearWellKnown();
    const std::string saved = Contents(save);

    std::ofstream(SettingsFile(), std::ios::trunc) << GetParam();
    log.Clear();
    Engine::Runtime second;
    RegisterScenes();
    Engine::SceneManager::LoadSceneAsync(GameScenes::StartSceneIndex);
    for (int i = 0; i < 120 && !second.QuitRequested(); ++i) second.Step(1.0f / 60.0f);
    EXPECT_TRUE(second.QuitRequested());
    EXPECT_EQ(second.ExitStatus(), 1);
    // The refusal names the asset and says why (a file that is no JSON at all is also reported
    // by the loader before it).
    const std::vector<std::string> errors = log.Errors();
    const auto refusal = std::find_if(errors.begin(), errors.end(), [](const std::string& e) {
        return e.rfind("The battle settings asset \"Game/RB_Game_Settings\" ", 0) == 0;
    });
    ASSERT_NE(refusal, errors.end()) << ::testing::PrintToString(errors);
    EXPECT_NE(refusal->find("the game does not start"), std::string::npos) << *refusal;
    second.Quit();
    EXPECT_EQ(Contents(save), saved);
}

INSTANTIATE_TEST_SUITE_P(Damages, BattleSettingsStartTest,
                         ::testing::Values(R"({"type": "GameSettingsData", "fields": {"damageEnabled": 1}})",
                                           R"({"type": "CarWave"})", R"({"type": "GameSettingsData", "fields": {)"));

}  // namespace
}  // namespace ShellTests
