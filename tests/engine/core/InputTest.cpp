/*
 * Checks that queued keys and text become visible at the next step and are gone after the one that
 * follows.
 */
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "support/EngineTest.h"

using namespace Engine;

class InputTest : public TestSupport::EngineTest {};

TEST_F(InputTest, APressIsVisibleForExactlyTheNextFrame) {
    Input::PressKey(KeyCode::Escape);
    Input::TypeText("ab");
    EXPECT_FALSE(Input::GetButtonDown("Cancel")) << "not before the next frame's input step";
    Step();
    // The "Cancel" button is bound to Escape, so one key press answers both queries.
    EXPECT_TRUE(Input::GetButtonDown("Cancel"));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_FALSE(Input::GetButtonDown("Submit"));
    EXPECT_EQ(Input::InputString(), "ab");
    Step();
    EXPECT_FALSE(Input::GetButtonDown("Cancel"));
    EXPECT_EQ(Input::InputString(), "");
}
