/*
 * Checks that the chapter and difficulty last shown on the map survive a restart, and what they
 * become when the save lacks them or names a chapter that is gone. Tests either change the values
 * through MetaData and relaunch, or force a save, edit the document on disk and relaunch from that
 * file. Location and difficulty fall back to no chapter and Normal when their component is absent.
 */
#include <gtest/gtest.h>

#include <string>

#include "framework/meta_system/MetaSaveFile.h"
#include "game/progression/MetaData.h"
#include "CampaignTestSupport.h"

namespace ProgressionTests {
namespace {

class MetaDataTest : public CampaignTest {
protected:
    void SetUp() override {
        CampaignTest::SetUp();
        LoadCampaign();
    }
    // Null when no instance is initialized, so tests that relaunch assert on it before reading
    // through it.
    MetaData* Data() const { return MetaData::Initialized() ? MetaData::Instance() : nullptr; }
    // A second launch reading the save file as it is.
    void RelaunchFromFile() {
        // The order matters: saves are finished while the hub still exists, then its object is
        // destroyed, and only after the static resource references are cleared is the campaign
        // loaded again.
        hub->FinishSaves();
        Engine::Object::DestroyImmediate(hub->GetGameObject());
        MetaResource::ClearWellKnown();
        LoadCampaign();
    }
};

TEST_F(MetaDataTest, ANewGameRemembersNoChapterAndNormal) {
    ASSERT_NE(Data(), nullptr);
    EXPECT_EQ(Data()->MapLastLocation(), nullptr);
    EXPECT_EQ(Data()->MapLastDifficulty(), StageDifficulty::Normal);
}

TEST_F(MetaDataTest, TheMapsChapterAndDifficultyAreSavedWithTheProgress) {
    Data()->SetMapLastLocation(Object<MetaLocation>("Chapter_Desert"));
    Data()->SetMapLastDifficulty(StageDifficulty::Hard);
    Relaunch();
    ASSERT_NE(Data(), nullptr);
    EXPECT_EQ(Data()->MapLastLocation(), Object<MetaLocation>("Chapter_Desert"));
    EXPECT_EQ(Data()->MapLastDifficulty(), StageDifficulty::Hard);

    const std::string document = VL::MetaSystem::MetaSaveFile::Read(Meta::SaveFilePath()).document;
    const std::size_t component = document.find("<component id=\"MetaData\">");
    ASSERT_NE(component, std::string::npos) << document;
    EXPECT_LT(component, document.find("<component id=\"MetaFight\">")) << "in the components' order";
    // Cuts out the MetaData component alone, from its opening tag up to but not including its
    // closing tag, so that the field searches below cannot match a field of another component.
    const std::string saved = document.substr(component, document.find("</component>", component) - component);
    const std::size_t location = saved.find("<field id=\"MapLastLocation\">");
    const std::size_t difficulty = saved.find("<field id=\"MapLastDifficulty\">");
    ASSERT_NE(location, std::string::npos) << saved;
    ASSERT_NE(difficulty, std::string::npos) << saved;
    EXPECT_LT(location, difficulty) << "in the fields' order";
    EXPECT_NE(saved.find("<value>Chapter_Desert</value>", location), std::string::npos) << saved;
    EXPECT_NE(saved.find("<value>Hard</value>", difficulty), std::string::npos) << saved;
}

TEST_F(MetaDataTest, ASaveWrittenBeforeTheComponentExistedLoadsWithTheDefaults) {
    Data()->SetMapLastLocation(Object<MetaLocation>("Chapter_Desert"));
    Data()->SetMapLastDifficulty(StageDifficulty::Hard);
    // Progress held outside the MetaData component; it shows at the end that removing that
    // component costs nothing else.
    Stage("Stage_Forest1")->SetStars(2);
    hub->ForceSave();
    std::string document = VL::MetaSystem::MetaSaveFile::Read(Meta::SaveFilePath()).document;
    const std::size_t start = document.find("<component id=\"MetaData\">");
    ASSERT_NE(start, std::string::npos);
    const std::string close = "</component>";
    // The length includes the closing tag, so the document stays well formed: with start at 100
    // and the 12-character closing tag found at 300, 212 characters go.
    document.erase(start, document.find(close, start) + close.size() - start);
    ASSERT_TRUE(VL::MetaSystem::MetaSaveFile::Write(Meta::SaveFilePath(), document));

    RelaunchFromFile();
    ASSERT_NE(Data(), nullptr);
    EXPECT_EQ(Data()->MapLastLocation(), nullptr);
    EXPECT_EQ(Data()->MapLastDifficulty(), StageDifficulty::Normal);
    EXPECT_EQ(Stage("Stage_Forest1")->stars(), 2) << "the rest of the progress is kept";
}

TEST_F(MetaDataTest, ARememberedChapterThatNoLongerExistsLoadsAsNone) {
    hub->ForceSave();
    std::string document = VL::MetaSystem::MetaSaveFile::Read(Meta::SaveFilePath()).document;
    const std::string empty = "<component id=\"MetaData\">";
    const std::size_t start = document.find(empty);
    ASSERT_NE(start, std::string::npos) << document;
    const std::size_t end = document.find("</component>", start);
    // Replaces the opening tag and the old fields but keeps the closing tag, because end points at
    // it. The text written therefore has to begin with the opening tag again.
    document.replace(start, end - start,
                     empty + "<field id=\"MapLastLocation\"><value>Chapter_Gone</value></field>"
                             "<field id=\"MapLastDifficulty\"><value>Hard</value></field>");
    ASSERT_TRUE(VL::MetaSystem::MetaSaveFile::Write(Meta::SaveFilePath(), document));
    RelaunchFromFile();
    ASSERT_NE(Data(), nullptr);
    EXPECT_EQ(Data()->MapLastLocation(), nullptr);
}

}  // namespace
}  // namespace ProgressionTests
