#include "game/meta_ui/ChangeNameWindow.h"

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "framework/utils/Helpers.h"
#include "game/meta_views/MetaPlayerView.h"
#include "game/progression/MetaPlayer.h"

namespace {

using VL::Utils::Helpers;

// The length of the UTF-8 sequence starting at `text[i]` and its code point; 0 when the bytes
// there are not a well-formed sequence.
std::size_t Decode(std::string_view text, std::size_t i, char32_t& codePoint) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    char32_t value = 0;
    char32_t least = 0;
    if (lead < 0x80) return codePoint = lead, 1;
    if ((lead & 0xE0) == 0xC0) length = 2, value = lead & 0x1F, least = 0x80;
    else if ((lead & 0xF0) == 0xE0) length = 3, value = lead & 0x0F, least = 0x800;
    else if ((lead & 0xF8) == 0xF0) length = 4, value = lead & 0x07, least = 0x10000;
    else return 0;
    if (i + length > text.size()) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        value = (value << 6) | (byte(i + k) & 0x3F);
    }
    if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
    codePoint = value;
    return length;
}

bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

}  // namespace

std::string ChangeNameWindow::CleanName(std::string_view name) {
    std::string kept;
    for (std::size_t i = 0; i < name.size();) {
        char32_t c = 0;
        const std::size_t length = Decode(name, i, c);
        if (length == 0) {
            ++i;
            continue;
        }
        if (!IsControl(c)) kept.append(name.substr(i, length));
        i += length;
    }
    const std::string_view trimmed = TrimBlanks(kept);
    std::size_t end = 0;
    for (int32_t count = 0; end < trimmed.size() && count < MaxNameLength; ++count) {
        char32_t c = 0;
        end += Decode(trimmed, end, c);
    }
    return std::string(TrimBlanks(trimmed.substr(0, end)));
}

void ChangeNameWindow::Start() {
    WindowScreen::Start();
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
    if (name.empty()) return;
    MetaPlayer* player = MetaPlayer::local();
    if (!player) return;
    player->SetPlayerName(name);
    CloseWindow();
}
