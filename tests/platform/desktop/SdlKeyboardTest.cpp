/*
 * Feeds hand-built SDL events to the window's keyboard handler, then runs Step and checks what
 * reached the engine. One test follows text through a focused input field up to its submission,
 * the other reads key presses back through the engine's input state.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/ui/InputField.h"
#include "platform/desktop/SdlWindow.h"
#include "../../engine/ui/UiTestSupport.h"

namespace {

using Desktop::SdlWindow;

SDL_Event Typed(const char* utf8) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    // The event starts zeroed and the copy stops one byte short of the array, so the text stays
    // terminated. A longer string is cut, possibly inside a UTF-8 character.
    std::strncpy(event.text.text, utf8, sizeof(event.text.text) - 1);
    return event;
}

SDL_Event KeyDown(SDL_Keycode key, bool repeat = false) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = key;
    event.key.repeat = repeat ? 1 : 0;
    return event;
}

class SdlKeyboardTest : public UiTestSupport::UiTest {};

// What the window's text input and keys give a focused field: the typed characters (UTF-8 as
// SDL reports them), Backspace, and Enter submitting the text.
TEST_F(SdlKeyboardTest, TypedTextAndEnterReachAFocusedField) {
    Engine::Canvas* canvas = MakeCanvas("Canvas");
    Engine::Image* box = MakeImage("Field", canvas->GetTransform(), 0, 0, 200, 40);
    auto* field = box->GetGameObject()->AddComponent<Engine::InputField>();
    std::vector<std::string> submitted;
    field->OnSubmit().Add([&submitted](const std::string& text) { submitted.push_back(text); });
    Step();
    field->ActivateInputField();
    ASSERT_TRUE(field->IsFocused());

    EXPECT_TRUE(SdlWindow::HandleKeyboard(Typed("Zo\xC3\xAB")));
    EXPECT_TRUE(SdlWindow::HandleKeyboard(Typed("y")));
    // Backspace takes off only the "y": the text goes from "Zoëy" back to "Zoë", whose last letter
    // is two bytes.
    EXPECT_TRUE(SdlWindow::HandleKeyboard(KeyDown(SDLK_BACKSPACE)));
    Step();
    EXPECT_EQ(field->Text(), "Zo\xC3\xAB");
    EXPECT_TRUE(submitted.empty());

    // A held key's repeats are not presses of their own.
    EXPECT_TRUE(SdlWindow::HandleKeyboard(KeyDown(SDLK_RETURN, true)));
    Step();
    EXPECT_TRUE(field->IsFocused());
    EXPECT_TRUE(SdlWindow::HandleKeyboard(KeyDown(SDLK_RETURN)));
    Step();
    // Exactly one entry shows that the repeated Return, though the handler accepted it, submitted
    // nothing.
    EXPECT_EQ(submitted, std::vector<std::string>{"Zo\xC3\xAB"});
    EXPECT_FALSE(field->IsFocused());

    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    EXPECT_FALSE(SdlWindow::HandleKeyboard(motion)) << "not the keyboard's";
}

TEST_F(SdlKeyboardTest, KeysMapToTheEnginesAndF11StaysTheWindows) {
    SdlWindow::HandleKeyboard(KeyDown(SDLK_KP_ENTER));
    SdlWindow::HandleKeyboard(KeyDown(SDLK_ESCAPE));
    SdlWindow::HandleKeyboard(KeyDown(SDLK_F11));
    Step();
    // The keypad's Enter arrives as the engine's Return, as no main Return key was sent here.
    EXPECT_TRUE(Engine::Input::GetKeyDown(Engine::KeyCode::Return));
    EXPECT_TRUE(Engine::Input::GetKeyDown(Engine::KeyCode::Escape));
    EXPECT_FALSE(Engine::Input::GetKeyDown(Engine::KeyCode::F11));
}

}  // namespace
