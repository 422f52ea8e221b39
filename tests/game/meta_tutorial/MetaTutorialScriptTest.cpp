/*
 * Checks the tutorial content that ships with the game, not the step classes one by one. The first
 * test boots the game, finds the sequences among the meta objects, checks how they require one
 * another, and then calls each sequence's template builder on a bare root to inspect the steps it
 * makes. No runner plays them. The second test runs a headless game and follows the reward window
 * opener, which is reached through a static function, across two loads of the meta scene and the
 * end of the game.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "framework/meta_system/Meta.h"
#include "game/meta_tutorial/MetaTutorial.h"
#include "game/meta_tutorial/MetaTutorialScript.h"
#include "game/meta_tutorial/MetaTutorialSequence.h"
#include "game/meta_tutorial/MetaTutorialSetupSteps.h"
#include "game/meta_tutorial/MetaTutorialStep.h"
#include "game/meta_tutorial/MetaTutorialWaitSteps.h"
#include "game/progression/MetaStage.h"
#include "game/shell/SceneLoader.h"
#include "harness/HeadlessGame.h"
#include "harness/TestPlayer.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "tests/game/scenes/ShellTestSupport.h"

namespace MetaTutorialTests {
namespace {

class MetaTutorialScriptTest : public ShellTests::ShellTest {};

TEST_F(MetaTutorialScriptTest, TheShippedSequencesChainAndEachTemplateBuildsItsSteps) {
    RegisterScenes();
    Boot();
    Settle();
    ASSERT_TRUE(VL::MetaSystem::Meta::Initialized());
    std::vector<std::string> names;
    const auto sequences = VL::MetaSystem::Meta::Instance()->FindObjects<MetaTutorialSequence>();
    for (const MetaTutorialSequence* sequence : sequences) names.push_back(sequence->metaID());
    // The whole list is compared, so both the order and the number of sequences are fixed. The
    // indexes 0 to 2 used below rest on this, which is why a mismatch ends the test.
    ASSERT_EQ(names, (std::vector<std::string>{"Tutorial_Meta1_FirstStage", "Tutorial_Meta2_Rewards", "Tutorial_Meta3_Vehicle"}));
    EXPECT_TRUE(sequences[0]->m_requiredStages.empty());
    ASSERT_EQ(sequences[1]->m_requiredStages.size(), 1u);
    EXPECT_EQ(sequences[1]->m_requiredStages[0]->metaID(), MetaTutorialScript::FirstStage);
    ASSERT_EQ(sequences[2]->m_requiredTutorials.size(), 1u);
    EXPECT_EQ(sequences[2]->m_requiredTutorials[0].Get(), sequences[1]);
    for (const MetaTutorialSequence* sequence : sequences) EXPECT_FALSE(sequence->completed()) << sequence->metaID();

    MetaTutorialScript::RegisterStepsTemplates();
    // Drops whatever was logged up to here, so the error check at the end covers only the building
    // of the steps.
    log.Clear();
    for (const MetaTutorialSequence* sequence : sequences) {
        const MetaTutorialSequence::StepsTemplate* build = sequence->StepsTemplateBuilder();
        ASSERT_NE(build, nullptr) << sequence->metaID();
        Engine::GameObject* root = Engine::GameObject::Create(sequence->m_steps);
        (*build)(root->GetTransform());
        const auto steps = root->GetComponentsInChildren<MetaTutorialStep>(true);
        EXPECT_GT(steps.size(), 5u) << sequence->metaID();
        int aborts = 0;
        for (const MetaTutorialStep* step : steps) aborts += step->IsAbortStep() ? 1 : 0;
        // The chests' sequence closes its chests again, the vehicle's takes back its part.
        EXPECT_EQ(aborts, sequence == sequences[0] ? 0 : 1) << sequence->metaID();
        // A button step needs a way to find its button: a named object, or the meta object in the
        // context. With neither set it would have no target.
        for (const auto* button : root->GetComponentsInChildren<MetaTutorialStepWaitForButton>(true))
            EXPECT_TRUE(!button->m_namedObject.empty() || button->m_metaObjectInContext) << button->SceneObjectName();
        Engine::Object::DestroyImmediate(root);
    }
    EXPECT_TRUE(log.Errors().empty());
}

// The reward step opens the game's reward window while the meta scene's tutorial stands: a new
// load of the scene keeps it, and a game torn down leaves no opener into its windows behind.
TEST(MetaTutorialScriptRewardOpenerTest, StandsWithTheTutorialAndGoesWithTheGame) {
    TestSupport::LogCapture quiet;
    // Declared before the game, so that when an assertion leaves the test early the game is
    // destroyed first and its data directory after it.
    TestSupport::TempDir data;
    auto game = std::make_unique<HeadlessGame>(data.Path());
    ASSERT_TRUE(game->Runner().Boot());
    {
        // The player is built on the game's runtime, so the inner scope ends it before the game is
        // reset.
        TestPlayer player(game->Runtime());
        // The second round is the one that shows a reload keeps the opener; the first shows only
        // that it gets set.
        for (int load = 0; load < 2; ++load) {
            SceneLoader::EarlyInstance()->SwitchToMeta(SceneLoader::Priority::Default);
            player.Step();
            ASSERT_TRUE(player.StepUntil([&] { return player.OnScreen(CanvasScreenManager::ScreenRole::Hub); }, 2000));
            EXPECT_TRUE(MetaTutorialStepRewardAction::RewardWindowOpener()) << "load " << load + 1;
        }
    }
    game.reset();
    EXPECT_FALSE(MetaTutorialStepRewardAction::RewardWindowOpener());
}

}  // namespace
}  // namespace MetaTutorialTests
