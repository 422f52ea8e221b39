/*
 * Connects a text field and two buttons to one rename operation. The current name is filled in
 * while the window opens, and the field takes the focus once it is open. Each edit then updates
 * the save button, while save and Enter meet in SetName, which cleans the text, stores it and
 * closes the window. The frame of the last Escape taken by the field is remembered so that
 * OnCancel does not also close the window.
 */
#include "game/meta_ui/ChangeNameWindow.h"

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "framework/utils/Helpers.h"
#include "game/meta_views/MetaPlayerView.h"
#include "game/progression/MetaPlayer.h"

using VL::Utils::Helpers;

void ChangeNameWindow::Start() {
    WindowScreen::Start();
    // The listeners hold a handle and check it on every call, so one that fires after the window
    // is gone does nothing.
    Engine::Handle<ChangeNameWindow> self(this);
    Helpers::AddListenerOnClick(m_cancelButton, [self] {
        if (ChangeNameWindow* window = self.Get()) window->CloseWindow();
    });
    Helpers::AddListenerOnClick(m_saveButton, [self] {
        if (ChangeNameWindow* window = self.Get()) window->SetName();
    });
    Engine::InputField* field = m_inputField.Get();
    if (!field) return;
    field->OnValueChanged().Add([self](const std::string& text) {
        if (ChangeNameWindow* window = self.Get()) window->SetSaveButton(text);
    });
    field->OnSubmit().Add([self](const std::string& text) {
        if (ChangeNameWindow* window = self.Get()) window->SetName(text);
    });
    // Focus can also end without Escape, so the key is checked. If Escape ends it in frame 120,
    // OnCancel swallows a press in frame 120 but passes one in frame 300 to the base.
    field->OnEndEdit().Add([self](const std::string&) {
        if (ChangeNameWindow* window = self.Get(); window && Engine::Input::GetKeyDown(Engine::KeyCode::Escape))
            window->m_fieldEscapedFrame = Engine::Time::FrameCount();
    });
    SetSaveButton(field->Text());
}

bool ChangeNameWindow::OnCancel() {
    // The field and the back key hear the same press in the same frame, in either order: while
    // the field has the focus (it will take the press) or has just taken it, the press is its.
    if (Engine::InputField* field = m_inputField.Get())
        if (field->IsFocused() || m_fieldEscapedFrame == Engine::Time::FrameCount()) return true;
    return WindowScreen::OnCancel();
}

void ChangeNameWindow::OnWindowOpening() {
    WindowScreen::OnWindowOpening();
    Engine::InputField* field = m_inputField.Get();
    if (!field) return;
    field->SetCharacterLimit(MaxNameLength);
    if (MetaPlayer* player = MetaPlayer::local()) field->SetText(MetaPlayerView::DisplayName(*player));
    // Set explicitly, which also covers opening without a local player, when no text is filled in.
    SetSaveButton(field->Text());
}

void ChangeNameWindow::OnWindowOpened() {
    WindowScreen::OnWindowOpened();
    if (Engine::InputField* field = m_inputField.Get()) field->ActivateInputField();
}

void ChangeNameWindow::SetSaveButton(const std::string& value) {
    Helpers::SetInteractable(m_saveButton, !CleanName(value).empty(), true);
}

void ChangeNameWindow::SetName() {
    if (Engine::InputField* field = m_inputField.Get()) SetName(field->Text());
}

void ChangeNameWindow::SetName(const std::string& newName) {
    const std::string name = CleanName(newName);
    // Enter arrives here without passing the save button, so the blank check has to be repeated.
    if (name.empty()) return;
    MetaPlayer* player = MetaPlayer::local();
    if (!player) return;
    player->SetPlayerName(name);
    CloseWindow();
}
