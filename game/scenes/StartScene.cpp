/*
 * Builds the first screen's object tree in code: a canvas with a backdrop and a message panel, and
 * next to the canvas a separate object carrying the Init component. Build makes the widgets with
 * the helpers below and stores the panel, its three messages and its four buttons in Init's
 * fields, which is how that script reaches them. Nothing here decides which message applies: the
 * panel, the messages and three of the buttons are simply left inactive. A new message or button
 * therefore needs a field in Init as well as a call here.
 */
#include "game/scenes/StartScene.h"

#include "engine/core/GameObject.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichTextLabel.h"
#include "game/shell/Init.h"
#include "game/shell/UiBlocks.h"

namespace {

// Both anchors are the same point, so `size` is the rect's real size and `position` its offset
// from that point in the parent.
Engine::RectTransform* CreateRect(const char* name, Engine::Transform* parent, Engine::Vector2 anchor,
                                  Engine::Vector2 size, Engine::Vector2 position) {
    Engine::RectTransform* rect = Engine::RectTransform::Create(name, parent);
    rect->SetAnchors(anchor, anchor);
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(position);
    return rect;
}

Engine::RichTextLabel* AddLabel(Engine::GameObject* object, const char* text, float fontSize) {
    auto* label = object->AddComponent<Engine::RichTextLabel>();
    label->SetFontSize(fontSize);
    label->SetAlignment(Engine::TextAlignment::Center);
    // The text lets pointer events through; otherwise a button's own label, which covers its whole
    // face, would stand between the pointer and the button.
    label->SetRaycastTarget(false);
    label->SetText(text);
    return label;
}

Engine::GameObject* CreateMessage(const char* name, Engine::Transform* panel, const char* text) {
    Engine::GameObject* message = CreateRect(name, panel, {0.5f, 0.5f}, {640.0f, 160.0f}, {0.0f, 60.0f})->GetGameObject();
    AddLabel(message, text, 30.0f);
    // Each message starts inactive by itself, so activating the panel alone shows no text.
    message->SetActive(false);
    return message;
}

// `active` sets the button's own state, which counts only while the panel above it is active too.
Engine::Button* CreateButton(const char* name, Engine::Transform* parent, Engine::Vector2 anchor, Engine::Vector2 position,
                             const char* text, bool active) {
    Engine::GameObject* object = CreateRect(name, parent, anchor, {320.0f, 80.0f}, position)->GetGameObject();
    object->AddComponent<Engine::Image>()->SetColor(Engine::Color(0.95f, 0.75f, 0.2f, 1.0f));
    auto* button = UiBlocks::AddButton(object);
    Engine::RectTransform* labelRect = Engine::RectTransform::Create("Label", object->GetTransform());
    // Stretched from corner to corner with no size of its own, the label follows the button's
    // size.
    labelRect->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    labelRect->SetSizeDelta({0.0f, 0.0f});
    AddLabel(labelRect->GetGameObject(), text, 30.0f)->SetColor(Engine::Color(0.06f, 0.07f, 0.09f, 1.0f));
    object->SetActive(active);
    return button;
}

}  // namespace

void StartScene::Build(Engine::Scene&) {
    Engine::GameObject* canvasObject = Engine::RectTransform::Create(CanvasObjectName)->GetGameObject();
    canvasObject->AddComponent<Engine::Canvas>();
    canvasObject->AddComponent<Engine::GraphicRaycaster>();
    Engine::Transform* root = canvasObject->GetTransform();

    Engine::RectTransform* backdrop = Engine::RectTransform::Create("Backdrop", root);
    backdrop->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    backdrop->SetSizeDelta({0.0f, 0.0f});
    backdrop->GetGameObject()->AddComponent<Engine::Image>()->SetColor(Engine::Color(0.06f, 0.07f, 0.09f, 1.0f));

    Engine::GameObject* panel = CreateRect(MessageRootName, root, {0.5f, 0.5f}, {720.0f, 400.0f}, {0.0f, 40.0f})->GetGameObject();
    panel->AddComponent<Engine::Image>()->SetColor(Engine::Color(0.14f, 0.16f, 0.2f, 1.0f));
    Engine::Transform* panelTransform = panel->GetTransform();

    // Init sits outside the canvas, so hiding the panel does not deactivate the object that has to
    // show it again.
    auto* init = Engine::GameObject::Create(InitObjectName)->AddComponent<Init>();
    init->m_MessageRoot = panel;
    init->m_MessageObbMissing = CreateMessage(MessageObbMissingName, panelTransform, ObbMissingText);
    init->m_MessageObbNoPermission = CreateMessage(MessageObbNoPermissionName, panelTransform, ObbNoPermissionText);
    init->m_MessageObbPermissionDenied =
        CreateMessage(MessageObbPermissionDeniedName, panelTransform, ObbPermissionDeniedText);
    // The action button and the quit button side by side under the message. Quit lives on the
    // panel too: shown on its own over an empty screen, it would flash up on every start that
    // goes straight on to the game.
    const Engine::Vector2 buttonAnchor{0.5f, 0.5f};
    // Three buttons share this place, so at most one should be active at a time. At 320 wide they
    // cover -330 to -10, and the quit button at 170 covers 10 to 330, inside the panel's 720.
    const Engine::Vector2 buttonPosition{-170.0f, -100.0f};
    init->m_DownloadButton =
        CreateButton(DownloadButtonName, panelTransform, buttonAnchor, buttonPosition, DownloadButtonText, false);
    init->m_AskForPermissionButton = CreateButton(AskForPermissionButtonName, panelTransform, buttonAnchor,
                                                  buttonPosition, AskForPermissionButtonText, false);
    init->m_OpenSettingButton =
        CreateButton(OpenSettingButtonName, panelTransform, buttonAnchor, buttonPosition, OpenSettingButtonText, false);
    init->m_QuitButton = CreateButton(QuitButtonName, panelTransform, buttonAnchor, {170.0f, -100.0f}, QuitButtonText, true);
    panel->SetActive(false);
}
