/*
 * Builds a scene whose picture tells a stored background from a live one. The camera and box
 * supply the snapshot, the mover then shifts the box, and the interface image keeps showing what
 * was captured before the shift. A yellow source image and a mask image that reads from it test
 * the fade separately. Objects are made through static Create calls, so the scene argument goes
 * unused.
 */
#include "app/SnapshotCheckScene.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/render/TextureImages.h"
#include "engine/ui/RectTransform.h"
#include "game/meta_ui/MaskImage.h"
#include "game/meta_ui/UIBackgroundCamera.h"
#include "game/meta_ui/UIBackgroundImage.h"

namespace App {
namespace {

// Moves its object to x once the frame count reaches the frame.
class MoveAtFrame : public Engine::Component {
public:
    int frame = 0;
    float x = 0.0f;
    void Update() override {
        // From the chosen frame on, the same x is set again every frame, which is harmless; y and
        // z are kept from the current position.
        if (Engine::Time::FrameCount() < frame) return;
        Engine::Vector3 p = GetTransform()->Position();
        GetTransform()->SetPosition(Engine::Vector3(x, p.y, p.z));
    }
};

}  // namespace

void BuildSnapshotCheckScene(Engine::Scene&) {
    using namespace Engine;
    using L = SnapshotCheckLayout;
    GameObject* eye = GameObject::Create("Main Camera");
    eye->GetTransform()->SetPosition(Vector3(0.0f, 0.0f, -L::kCameraDistance));
    eye->SetTag(Camera::kMainCameraTag);
    auto* camera = eye->AddComponent<Camera>();
    camera->SetClearFlags(CameraClearFlags::SolidColor);
    camera->SetBackgroundColor(Color(0.1f, 0.4f, 0.1f, 1.0f));
    eye->AddComponent<UIBackgroundCamera>();

    MeshBuilder builder;
    builder.AddBox(Vector3::Zero(), Vector3(2.0f, 2.0f, 2.0f));
    GameObject* box = GameObject::Create("Box");
    // The two-unit box first covers x from -5 to -3 and after the move 3 to 5, so the two places
    // never overlap in a picture.
    box->GetTransform()->SetPosition(Vector3(L::kBoxX, L::kBoxY, 0.0f));
    auto* renderer = box->AddComponent<MeshRenderer>();
    renderer->SetMesh(builder.Build("SnapshotCube"));
    Material* material = Material::Create("SnapshotBoxMaterial", "Standard");
    material->SetMainColor(Color(0.9f, 0.2f, 0.2f, 1.0f));
    renderer->SetSharedMaterial(material);
    auto* mover = box->AddComponent<MoveAtFrame>();
    mover->frame = L::kMoveFrame;
    mover->x = L::kMovedBoxX;

    RectTransform* root = RectTransform::Create("Canvas");
    root->GetGameObject()->AddComponent<Canvas>();
    RectTransform* background = RectTransform::Create("Background", root);
    // Anchors on opposite corners with a zero size delta make the image fill the canvas at
    // whatever size the window has.
    background->SetAnchors(Vector2(0.0f, 0.0f), Vector2(1.0f, 1.0f));
    background->SetSizeDelta(Vector2(0.0f, 0.0f));
    background->GetGameObject()->AddComponent<Image>();
    background->GetGameObject()->AddComponent<UIBackgroundImage>();

    TextureImage yellow;
    yellow.width = yellow.height = 4;
    // Four by four pixels at four bytes each, 64 bytes in all, matching the width and height set
    // above.
    for (int i = 0; i < 16; ++i) yellow.rgba.insert(yellow.rgba.end(), {255, 220, 0, 255});
    const Sprite* picture = TextureImages::RegisterSprite("SnapshotCheckYellow", std::move(yellow));
    // Puts anchors and pivot at the bottom-left corner, so x and y are the distance of the rect's
    // own corner from the canvas corner, as the layout constants expect.
    auto place = [root](const char* name, float x, float y, float w, float h) {
        RectTransform* rect = RectTransform::Create(name, root);
        rect->SetAnchors(Vector2(0.0f, 0.0f), Vector2(0.0f, 0.0f));
        rect->SetPivot(Vector2(0.0f, 0.0f));
        rect->SetAnchoredPosition(Vector2(x, y));
        rect->SetSizeDelta(Vector2(w, h));
        return rect->GetGameObject();
    };
    auto* source = place("Source", L::kSourceX, L::kSourceY, L::kSourceWidth, L::kSourceHeight)->AddComponent<Image>();
    source->SetSprite(picture);
    // The mask starts at x = 540 + 200 = 740 and is 200 wide, so it spans 740 to 940, the right
    // half of the source's 540 to 940. Its y of 80 + 100 + 40 = 220 leaves a gap of 40 above the
    // source.
    auto* mask = place("Mask", L::kMaskX, L::kMaskY, L::kSourceWidth / 2.0f, L::kSourceHeight)->AddComponent<MaskImage>();
    mask->SetSourceImage(source);
    mask->SetFade(MaskImage::Fade::LeftEdge);
}

}  // namespace App
