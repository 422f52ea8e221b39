#include "game/scenes/ArenaInterface.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichTextLabel.h"
#include "engine/ui/Sprite.h"
#include "framework/locale_system/LocaleText.h"
#include "game/battle/MatchManager.h"
#include "game/battle_ui/AutoPlayToggleButton.h"
#include "game/battle_ui/PauseToggleButton.h"
#include "game/battle_ui/WaveCounter.h"
#include "game/shell/NamedObject.h"
#include "game/ui_kit/Kit.h"
#include "game/ui_kit/KitPictures.h"
#include "game/ui_kit/Theme.h"

namespace {

const Engine::Color BackgroundColor(0.08f, 0.09f, 0.12f, 0.75f);
const Engine::Color MessageColor(1.0f, 0.86f, 0.3f, 1.0f);

// A rect of `size` anchored (and pivoted) at `anchor` of its parent, `position` away from it.
Engine::GameObject* Rect(const char* name, Engine::Transform* parent, Engine::Vector2 anchor, Engine::Vector2 size,
                         Engine::Vector2 position) {
    Engine::RectTransform* rect = Engine::RectTransform::Create(name, parent);
    rect->SetAnchors(anchor, anchor);
    rect->SetPivot(anchor);
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(position);
    return rect->GetGameObject();
}

Engine::RichTextLabel* Label(Engine::GameObject* object, float fontSize, Engine::Color color) {
    auto* label = object->AddComponent<Engine::RichTextLabel>();
    label->SetFontSize(fontSize);
    label->SetAlignment(Engine::TextAlignment::Center);
    label->SetRaycastTarget(false);
    label->SetColor(color);
    return label;
}

// A label filling its parent, with a fixed text or the text of a locale key.
Engine::RichTextLabel* Caption(Engine::Transform* parent, float fontSize, Engine::Color color, const std::string& text,
                               const std::string& key) {
    Engine::RectTransform* rect = Engine::RectTransform::Create("Text", parent);
    rect->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    rect->SetSizeDelta({0.0f, 0.0f});
    Engine::RichTextLabel* label = Label(rect->GetGameObject(), fontSize, color);
    label->SetText(text);
    if (!key.empty()) rect->GetGameObject()->AddComponent<VL::LocaleSystem::LocaleText>()->SetKey(key);
    return label;
}

// A kit button of the battle's corner, pinned to the top right `position` away from it, with its
// icon above the label's strip (the label empty without a key).
Engine::Button* CornerButton(const char* name, Engine::Transform* parent, Engine::Vector2 position, const char* icon,
                             const std::string& key) {
    const Engine::Vector2 size(110.0f, 90.0f);
    Engine::Button* button = Kit::Button(name, parent, size, {0.0f, 0.0f}, Theme::ButtonKind::Default, key);
    auto* rect = Engine::RectTransform::Of(button->GetGameObject());
    rect->SetAnchors({1.0f, 1.0f}, {1.0f, 1.0f});
    rect->SetPivot({1.0f, 1.0f});
    rect->SetAnchoredPosition(position);
    const bool labelled = !key.empty();
    if (Engine::Transform* text = button->GetTransform()->Find("Text")) {
        auto* label = Engine::RectTransform::Of(text->GetGameObject());
        // The label's strip along the bottom; the kit's look moves it with the pressed face.
        label->SetAnchors({0.0f, 0.0f}, {1.0f, 0.36f});
        label->SetSizeDelta({0.0f, 0.0f});
        if (auto* caption = text->GetGameObject()->GetComponent<Engine::RichTextLabel>()) caption->SetFontSize(22.0f);
    }
    const float iconSize = labelled ? 44.0f : 58.0f;
    Kit::Icon(ArenaInterface::IconName, button->GetTransform(), icon, iconSize,
              {0.0f, KitPictures::ButtonPressDepth * 0.5f + (labelled ? 12.0f : 0.0f)},
              Kit::ColorOf(Kit::TextStyle::Button));
    return button;
}

// Registers the object under a global name; the name is given before the component wakes.
void Name(Engine::GameObject* object, const char* globalName) {
    Engine::DeferActivation defer;
    object->AddComponent<NamedObject>()->globalName = globalName;
}

}  // namespace

Engine::GameObject* ArenaInterface::Canvas() {
    if (Engine::GameObject* existing = NamedObject::Find(MatchManager::InterfaceObjectName)) return existing;
    // While the scene is being built the canvas's name is not registered yet: find it by its
    // object's name rather than make a second one.
    if (Engine::GameObject* existing = Engine::GameObject::Find(MatchManager::InterfaceObjectName)) return existing;
    Engine::GameObject* object = Engine::RectTransform::Create(MatchManager::InterfaceObjectName)->GetGameObject();
    object->AddComponent<Engine::Canvas>();
    object->AddComponent<Engine::GraphicRaycaster>();
    Name(object, MatchManager::InterfaceObjectName);
    return object;
}

void ArenaInterface::BuildControls() {
    Engine::Transform* root = Canvas()->GetTransform();

    // The wave message, hidden until the director fades it in.
    Engine::GameObject* message = Rect(MatchManager::WaveMessageName, root, {0.5f, 0.5f}, {700.0f, 120.0f}, {0.0f, 160.0f});
    auto* group = message->AddComponent<Engine::CanvasGroup>();
    group->SetAlpha(0.0f);
    group->SetBlocksRaycasts(false);
    Engine::RichTextLabel* text = Caption(message->GetTransform(), 64.0f, MessageColor, "Next wave!", NextWaveKey);
    text->SetOutlineWidth(2.0f);
    Name(message, MatchManager::WaveMessageName);

    // The wave counter at the top centre, on a backdrop that shows only while a wave runs.
    Engine::GameObject* backdrop = Rect(WaveCounterBackgroundName, root, {0.5f, 1.0f}, {160.0f, kWaveCounterHeight}, {0.0f, -kWaveCounterInset});
    auto* background = backdrop->AddComponent<Engine::Image>();
    background->SetColor(BackgroundColor);
    background->SetRaycastTarget(false);
    background->SetEnabled(false);
    Engine::RectTransform* counterRect = Engine::RectTransform::Create(WaveCounterName, backdrop->GetTransform());
    counterRect->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    counterRect->SetSizeDelta({0.0f, 0.0f});
    {
        Engine::DeferActivation defer;
        Label(counterRect->GetGameObject(), 40.0f, Engine::Color::White());
        counterRect->GetGameObject()->AddComponent<WaveCounter>()->m_background = background;
    }

    // The pause button (which also answers the back key) and the auto-play toggle below it, in
    // the top right corner.
    Engine::Button* pause = CornerButton(PauseButtonName, root, {-20.0f, -20.0f}, PauseSprite, "");
    pause->GetGameObject()->AddComponent<PauseToggleButton>()->m_target = pause;
    Engine::Button* autoPlay = CornerButton(AutoPlayButtonName, root, {-20.0f, -130.0f}, AutoPlayOffSprite, AutoPlayKey);
    auto* toggle = autoPlay->GetGameObject()->AddComponent<AutoPlayToggleButton>();
    // The icon tells which is on: the cycle while the allies cast by themselves, the pointing
    // hand while the player taps their specials.
    toggle->m_image = autoPlay->GetTransform()->Find(IconName)->GetGameObject()->GetComponent<Engine::Image>();
    toggle->m_activeSprite = Engine::SpriteRegistry::Load(AutoPlayOnSprite);
    toggle->m_inactiveSprite = Engine::SpriteRegistry::Load(AutoPlayOffSprite);
    autoPlay->OnClick().Add([toggle = Engine::Handle<AutoPlayToggleButton>(toggle)] {
        if (AutoPlayToggleButton* live = toggle.Get()) live->ToggleAutoPlay();
    });
}
