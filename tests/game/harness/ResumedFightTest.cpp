#include <gtest/gtest.h>

#include <string>

#include "framework/meta_system/Meta.h"
#include "framework/meta_system/MetaSaveFile.h"
#include "game/progression/MetaFight.h"
#include "harness/HeadlessGame.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

// A save whose fight was running when the game closed, with `stage` and `team` as saved
// (texts of the save's fields; an empty one is written as "null").
void WriteRunningFight(const std::filesystem::path& data, const std::string& stage, const std::string& team) {
    std::string document = "<meta><component id=\"MetaFight\">";
    document += stage.empty() ? "<null id=\"m_Stage\" />" : "<field id=\"m_Stage\"><value>" + stage + "</value></field>";
    document += "<field id=\"m_Team\">" + team + "</field>";
    document += "<field id=\"m_State\"><value>Running</value></field>";
    document += "<field id=\"m_gameplayTutorialCompleted\"><value>True</value></field>";
    document += "</component></meta>";
    ASSERT_TRUE(VL::MetaSystem::MetaSaveFile::Write(data / "meta.save", document));
}

struct Unresumable {
    const char* name;
    const char* stage;
    const char* team;
    const char* warning;
};

class ResumedFightTest : public testing::TestWithParam<Unresumable> {};

// Such a fight would be resumed into an arena that never ends: it is ended as aborted at load,
// and the game opens the meta scene.
TEST_P(ResumedFightTest, AFightThatCannotBeResumedIsAbortedAtLoadAndTheMetaSceneOpens) {
    TestSupport::LogCapture log;
    TestSupport::TempDir data;
    WriteRunningFight(data.Path(), GetParam().stage, GetParam().team);
    HeadlessGame game(data.Path());
    ASSERT_TRUE(game.Runner().Boot()) << "the meta scene opens";

    EXPECT_EQ(MetaFight::Instance()->CurrentState(), MetaFight::State::Empty);
    EXPECT_TRUE(MetaFight::Instance()->Team().empty());
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, GetParam().warning)) << testing::PrintToString(log.Warnings());
    // The next start begins in the meta scene as well: the aborted fight is saved.
    VL::MetaSystem::Meta::Instance()->ForceSave();
    VL::MetaSystem::Meta::Instance()->FinishSaves();
    const auto read = VL::MetaSystem::MetaSaveFile::Read(data.Path() / "meta.save");
    EXPECT_NE(read.document.find("<field id=\"m_State\">\n      <value>Empty</value>"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Saves, ResumedFightTest,
    testing::Values(Unresumable{"UnknownStage", "Stage_Gone", "<value>Car_Ironstride</value>",
                                "MetaFight: the saved running fight has no stage; it is ended as aborted"},
                    Unresumable{"NoStage", "", "<value>Car_Ironstride</value>",
                                "MetaFight: the saved running fight has no stage; it is ended as aborted"},
                    Unresumable{"EmptyTeam", "Stage_Outskirts1", "",
                                "MetaFight: the saved running fight on 'Stage_Outskirts1' has no car in its team; it "
                                "is ended as aborted"},
                    Unresumable{"UnknownCars", "Stage_Outskirts1", "<value>Car_Gone</value><null />",
                                "MetaFight: the saved running fight on 'Stage_Outskirts1' has no car in its team; it "
                                "is ended as aborted"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
