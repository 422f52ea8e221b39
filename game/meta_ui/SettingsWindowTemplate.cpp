/*
 * Builds the settings window as a tree of kit widgets under one panel and keeps handles to the
 * ones the window works with later. The window component is added before the switch rows because
 * SwitchRow writes its buttons straight into the window's fields. The support address, mail
 * subject and terms address are then read from a JSON asset; when it cannot be used they keep
 * their empty defaults and a warning is logged.
 */
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/io/Resources.h"
#include "engine/ui/RectTransform.h"
#include "game/meta_ui/SettingsWindow.h"
#include "game/shell/UiBlocks.h"
#include "game/ui_kit/Kit.h"

namespace {

using Kit::TextStyle;
using Theme::ButtonKind;

// The string `name` of the support asset, or "" when it is absent or not a string.
std::string SupportValue(const nlohmann::json& asset, const char* name) {
    const auto it = asset.find(name);
    // The type is checked first because get throws on a value of another type: an entry holding
    // the number 5 yields "" here instead of an exception.
    if (it == asset.end() || !it->is_string()) return {};
    return it->get<std::string>();
}

// A row of the switches: its caption on the left, the pair of buttons (only one is shown at a
// time) on the right.
void SwitchRow(Engine::Transform* panel, const char* name, const char* captionKey, float y,
               Engine::Handle<Engine::Button>& on, Engine::Handle<Engine::Button>& off) {
    Engine::RectTransform* row = Kit::Rect(name, panel, {520.0f, 90.0f}, {0.0f, y});
    Kit::Label("Caption", row, {280.0f, 80.0f}, {-120.0f, 0.0f}, TextStyle::Heading, captionKey)
        ->SetAlignment(Engine::TextAlignment::Left);
    // Both buttons get the same size and offset, so whichever one is shown appears in the same
    // place.
    on = Kit::Button("On", row, {200.0f, 84.0f}, {160.0f, 0.0f}, ButtonKind::Desired, "Settings.On");
    off = Kit::Button("Off", row, {200.0f, 84.0f}, {160.0f, 0.0f}, ButtonKind::Default, "Settings.Off");
}

}  // namespace

SettingsWindow* SettingsWindow::BuildTemplate() {
    Engine::GameObject* object = UiBlocks::WindowObject("SettingsWindow");
    Engine::RectTransform* panel = Kit::Panel("Panel", object->GetTransform(), {640.0f, 700.0f}, {0.0f, 0.0f});
    Kit::Label("Title", panel, {520.0f, 80.0f}, {0.0f, 280.0f}, TextStyle::Title, "Settings.Title");
    auto* window = object->AddComponent<SettingsWindow>();
    SwitchRow(panel, "Music", "Settings.Music", 170.0f, window->musicOnButton, window->musicOffButton);
    SwitchRow(panel, "Sound", "Settings.Sound", 60.0f, window->sfxOnButton, window->sfxOffButton);
    window->supportButton =
        Kit::Button("Support", panel, {420.0f, 76.0f}, {0.0f, -35.0f}, ButtonKind::Default, "Settings.Support");
    window->termsButton = Kit::Button("Terms", panel, {420.0f, 76.0f}, {0.0f, -117.0f}, ButtonKind::Default, "Settings.Terms");
    // Made without a caption key, unlike the other captions, because its text has to carry the
    // support address and so cannot be fixed here.
    window->supportFailedText = Kit::Label("SupportFailed", panel, {560.0f, 60.0f}, {0.0f, -190.0f}, TextStyle::Small);
    window->supportFailedText->GetGameObject()->SetActive(false);
    window->versionText = Kit::Label("Version", panel, {520.0f, 40.0f}, {0.0f, -245.0f}, TextStyle::Small);
    window->SetCloseButtons(
        {Kit::Button("Close", panel, {240.0f, 72.0f}, {0.0f, -305.0f}, ButtonKind::Warning, "Settings.Close")});

    nlohmann::json support;
    // A file that loads but holds something other than an object, such as a list, counts as
    // missing. A single absent entry gives no warning, only an empty string.
    if (Engine::Resources::TryLoadJson(SupportAssetPath, support) == Engine::ResourceStatus::Loaded &&
        support.is_object()) {
        window->supportRecipient = SupportValue(support, "supportRecipient");
        window->supportTitle = SupportValue(support, "supportTitle");
        window->termsSite = SupportValue(support, "termsSite");
    } else {
        Engine::Log::Warning(std::string("The support values are missing: ") + SupportAssetPath);
    }
    return window;
}
