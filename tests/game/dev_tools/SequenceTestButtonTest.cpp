/*
 * Checks a button component that plays a dialogue in the tutorial scene's dialogue window.
 * Pressing it opens the window with its own copy of the dialogue and raises a flag that blocks
 * further plays until the window has closed. The tests go through one full round of open, refuse,
 * close and open again, and through a null dialogue.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "framework/window_system/WindowManager.h"
#include "game/dev_tools/TestComponents.h"
#include "game/tutorial/Dialogue.h"
#include "game/tutorial/DialogueWindow.h"
#include "tests/game/tutorial/TutorialTestSupport.h"

namespace DevToolsTests {
namespace {

using VL::WindowSystem::WindowManager;

// The battle tutorial's scene, whose window manager has the dialogue window.
class SequenceTestButtonTest : public TutorialTests::TutorialSceneTest {
protected:
    void SetUp() override {
        TutorialSceneTest::SetUp();
        // The tutorial itself needs no extra set-up here; it is started for its scene.
        StartTutorial([](GameplayTutorial*) {});
        button = Engine::GameObject::Create("SequenceTest")->AddComponent<SequenceTestButton>();
        // A single entry, so that one advance is enough to end the dialogue.
        DialogueEntry line;
        line.NPC = std::make_shared<DialogueNPC>();
        line.Text = VL::LocaleSystem::LocaleString("First line");
        dialogue.m_Entries = {line};
    }
    DialogueWindow* OpenWindow() const { return WindowManager::Instance()->GetOpenWindow<DialogueWindow>(); }

    SequenceTestButton* button = nullptr;
    Dialogue dialogue;
};

TEST_F(SequenceTestButtonTest, PlaysACopyOfTheDialogueOnceUntilItsWindowCloses) {
    button->PlaySequence(&dialogue);
    // Changed after playing: the window must still show "First line", which it can only do from a
    // copy.
    dialogue.m_Entries.front().Text = VL::LocaleSystem::LocaleString("Changed");
    DialogueWindow* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(button->windowIsOpen);
    ASSERT_NE(window->GetContext(), nullptr);
    EXPECT_EQ(window->GetContext()->entries().front().Text.Key(), "First line");

    button->PlaySequence(&dialogue);
    EXPECT_EQ(WindowManager::Instance()->OpenWindowCount(), 1) << "an open window takes no second dialogue";
    // One open window alone could also mean the manager refused a second request. The absence of
    // its warning shows that the button did not ask.
    for (const std::string& warning : log.Warnings())
        EXPECT_EQ(warning.find("already open"), std::string::npos) << "the button asked for no second window: " << warning;

    // The handle turns false once the window is destroyed, whereas the raw pointer would dangle.
    Engine::Handle<DialogueWindow> handle(window);
    // Time passes both before the advance and after it, so the window can finish opening and then
    // closing.
    StepSeconds(0.6f);
    window->AdvanceDialogue();
    StepSeconds(0.6f);
    EXPECT_FALSE(handle);
    EXPECT_FALSE(button->windowIsOpen);

    // Closed, the button plays again.
    button->PlaySequence(&dialogue);
    EXPECT_TRUE(button->windowIsOpen);
    EXPECT_NE(OpenWindow(), nullptr);
}

TEST_F(SequenceTestButtonTest, WithoutADialogueNothingOpens) {
    // The flag must stay down as well, or the button would remain blocked with no window to close.
    button->PlaySequence(nullptr);
    EXPECT_FALSE(button->windowIsOpen);
    EXPECT_EQ(OpenWindow(), nullptr);
}

}  // namespace
}  // namespace DevToolsTests
