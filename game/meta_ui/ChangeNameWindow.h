#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "framework/window_system/WindowScreen.h"
#include "game/progression/MetaPlayer.h"

// Edits the local player's name: a text field filled with the current name, a save button that
// is interactable only while the field holds more than blanks, and a cancel button. Save and the
// field's Enter both keep the cleaned name (see CleanName) and close the window; a name that
// cleans to nothing is refused and the window stays. The window edits MetaPlayer::local whatever
// its context, and does nothing without a local player.
//
// Escape while the field has the focus belongs to the field (it puts back the text it had when
// the focus began); only a press while the field has no focus closes the window.
class ChangeNameWindow : public WindowScreen {
public:
    using Window::CloseWindow;

    // The longest name kept, in characters (not bytes).
    static constexpr int32_t MaxNameLength = MetaPlayer::MaxNameLength;

    ChangeNameWindow() = default;
    ChangeNameWindow(const ChangeNameWindow&) = default;

    // A player's name as it may be kept and shown (MetaPlayer::CleanName).
    static std::string CleanName(std::string_view name) { return MetaPlayer::CleanName(name); }

    // The window base's start step, then the buttons' and the field's listeners.
    void Start() override;
    // The field's text: the field has no focus, or Escape went to it, this frame.
    bool OnCancel() override;

    // SetName with the field's text.
    void SetName();
    // Keeps the cleaned name as the local player's and closes the window, animated, without a
    // value; nothing for a name that cleans to nothing or without a local player.
    void SetName(const std::string& newName);
    // The save button is interactable, its label tinted to match, exactly when `value` holds
    // more than blanks.
    void SetSaveButton(const std::string& value);

    // Builds the window's template (outside every scene) and returns its window.
    static ChangeNameWindow* BuildTemplate();

    // Set on the template; each may be unset.
    Engine::Handle<Engine::InputField> m_inputField;
    Engine::Handle<Engine::Button> m_cancelButton;
    Engine::Handle<Engine::Button> m_saveButton;

protected:
    void OnWindowOpening() override;
    void OnWindowOpened() override;

private:
    // The frame in which the field's focus ended through Escape; -1 for none.
    int64_t m_fieldEscapedFrame = -1;
};
