/*
 * Builds interface pieces in layers: Rect makes the centred rect, Panel and Label each add their
 * component to one, and Button puts a label on a panel and hands the panel's object to AddButton.
 * AddButton ends in ClickSound, which remembers between calls whether the current resource folder
 * holds the click sample.
 */
#include "game/shell/UiBlocks.h"

#include <filesystem>

#include "engine/core/GameObject.h"
#include "engine/io/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichTextLabel.h"
#include "framework/audio_system/AudioButton.h"
#include "framework/audio_system/AudioSample.h"
#include "framework/locale_system/LocaleText.h"

namespace UiBlocks {

Engine::GameObject* Rect(const char* name, Engine::Transform* parent, Engine::Vector2 size, Engine::Vector2 position) {
    Engine::RectTransform* rect = Engine::RectTransform::Create(name, parent);
    // With both anchors on the centre point, the size delta is the rect's actual size and the
    // position counts from the parent's centre.
    rect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(position);
    return rect->GetGameObject();
}

Engine::GameObject* WindowObject(const char* name) {
    Engine::GameObject* object = Engine::GameObject::CreateTemplate(name);
    auto* rect = object->AddComponent<Engine::RectTransform>();
    // Anchors on opposite corners with a size delta of zero make the rect follow its parent's
    // size.
    rect->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    rect->SetSizeDelta({0.0f, 0.0f});
    object->AddComponent<Engine::Canvas>();
    object->AddComponent<Engine::GraphicRaycaster>();
    return object;
}

Engine::Image* Panel(const char* name, Engine::Transform* parent, Engine::Vector2 size, Engine::Vector2 position,
                     Engine::Color color) {
    auto* image = Rect(name, parent, size, position)->AddComponent<Engine::Image>();
    image->SetColor(color);
    return image;
}

Engine::RichTextLabel* Label(const char* name, Engine::Transform* parent, Engine::Vector2 size, Engine::Vector2 position,
                             float fontSize, const std::string& key) {
    Engine::GameObject* object = Rect(name, parent, size, position);
    auto* label = object->AddComponent<Engine::RichTextLabel>();
    label->SetFontSize(fontSize);
    label->SetAlignment(Engine::TextAlignment::Center);
    // The label lies over its button's panel and must not catch the clicks meant for it.
    label->SetRaycastTarget(false);
    if (!key.empty()) object->AddComponent<VL::LocaleSystem::LocaleText>()->SetKey(key);
    return label;
}

Engine::Button* ClickSound(Engine::Button* button) {
    if (!button) return nullptr;
    // Game data without the click (a tool's or a test's own folder) leaves the buttons silent
    // instead of warning about the missing sample at every button made. Asked once per folder.
    static std::filesystem::path checkedRoot;
    static bool clickPresent = false;
    if (const std::filesystem::path root = Engine::Resources::Root(); root != checkedRoot) {
        nlohmann::json probe;
        // A sample counts as present with any status other than Missing, so one that exists but
        // fails to load still gets its AudioButton.
        clickPresent = Engine::Resources::TryLoadJson(ClickSample, probe) != Engine::ResourceStatus::Missing;
        checkedRoot = root;
    }
    if (!clickPresent) return button;
    Engine::GameObject* object = button->GetGameObject();
    auto* audio = object->GetComponent<VL::AudioSystem::AudioButton>();
    // An AudioButton already on the object is reused, so a second call does not add another.
    if (!audio) audio = object->AddComponent<VL::AudioSystem::AudioButton>();
    audio->m_Sample = VL::AudioSystem::AudioSample::Load(ClickSample);
    return button;
}

Engine::Button* AddButton(Engine::GameObject* object) {
    return object ? ClickSound(object->AddComponent<Engine::Button>()) : nullptr;
}

Engine::Button* Button(const char* name, Engine::Transform* parent, Engine::Vector2 position, const char* key,
                       Engine::Color color) {
    Engine::Image* image = Panel(name, parent, {300.0f, 80.0f}, position, color);
    // The label is 280 by 70 inside 300 by 80, which leaves 10 units at each side and 5 above and
    // below. The key becomes a std::string here, so it must not be null; an empty one means no
    // locale text.
    Label("Text", image->GetTransform(), {280.0f, 70.0f}, {0.0f, 0.0f}, 34.0f, key);
    return AddButton(image->GetGameObject());
}

}  // namespace UiBlocks
