#include "app/WindowCheckScene.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichTextLabel.h"

namespace App {

void BuildWindowCheckScene(Engine::Scene&) {
    using namespace Engine;
    using L = WindowCheckLayout;
    GameObject* eye = GameObject::Create("Main Camera");
    eye->GetTransform()->SetPosition(Vector3(0.0f, 0.0f, -L::kCameraDistance));
    eye->SetTag(Camera::kMainCameraTag);
    eye->AddComponent<Camera>();
    GameObject* box = GameObject::Create("Box");
    box->GetTransform()->SetPosition(Vector3(L::kBoxX, 0.0f, 0.0f));
    auto* renderer = box->AddComponent<MeshRenderer>();
    renderer->SetLocalBounds(Bounds(Vector3::Zero(), Vector3(2.0f, 2.0f, 2.0f)));
    Handle<Material> blue = Material::Create("CheckBlue", "Standard");
    blue->SetMainColor(Color(0.2f, 0.3f, 0.9f, 1.0f));
    renderer->SetSharedMaterial(blue.Get());

    RectTransform* root = RectTransform::Create("Canvas");
    root->GetGameObject()->AddComponent<Canvas>();
    root->GetGameObject()->AddComponent<GraphicRaycaster>();

    RectTransform* panel = RectTransform::Create("Panel", root);
    panel->SetAnchors(Vector2(0.5f, 0.5f), Vector2(0.5f, 0.5f));
    panel->SetSizeDelta(Vector2(L::kPanelWidth, L::kPanelHeight));
    panel->GetGameObject()->AddComponent<Image>()->SetColor(Color(0.8f, 0.2f, 0.2f, 1.0f));

    RectTransform* buttonRect = RectTransform::Create("Button", root);
    buttonRect->SetAnchors(Vector2(0.0f, 0.0f), Vector2(0.0f, 0.0f));
    buttonRect->SetPivot(Vector2(0.0f, 0.0f));
    buttonRect->SetAnchoredPosition(Vector2(L::kButtonX, L::kButtonY));
    buttonRect->SetSizeDelta(Vector2(L::kButtonWidth, L::kButtonHeight));
    auto* buttonImage = buttonRect->GetGameObject()->AddComponent<Image>();
    buttonImage->SetColor(Color(0.2f, 0.7f, 0.3f, 1.0f));
    auto* button = buttonRect->GetGameObject()->AddComponent<Button>();
    button->SetTargetGraphic(buttonImage);
    button->OnClick().Add([] { Log::Info("WindowCheck: button clicked"); });

    RectTransform* textRect = RectTransform::Create("Title", root);
    textRect->SetAnchors(Vector2(0.0f, 1.0f), Vector2(1.0f, 1.0f));
    textRect->SetPivot(Vector2(0.5f, 1.0f));
    textRect->SetAnchoredPosition(Vector2(0.0f, -L::kTextTop));
    textRect->SetSizeDelta(Vector2(0.0f, L::kTextHeight));
    auto* label = textRect->GetGameObject()->AddComponent<RichTextLabel>();
    label->SetText("Armored <color=#FFD040FF>Lanes</color>");
    label->SetFontSize(40.0f);
    label->SetAlignment(TextAlignment::Center);
    label->SetColor(Color(1.0f, 1.0f, 1.0f, 1.0f));
}

}  // namespace App
