/*
 * Builds three small scenes from fixed numbers, so that a picture of each can be compared with
 * known places and colours. One covers window basics with a panel, button, text and box, one
 * covers interface drawing, and one covers world drawing with depth, light, ribbons, particles and
 * textures. They share helpers for the camera, the boxes and the rects, and take their places from
 * the layout structs in the header, so moving an element means changing the constant there. The
 * scene arguments go unused, because objects are made through static Create calls.
 */
#include "app/WindowCheckScene.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Lighting.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/TextureImages.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichTextLabel.h"
#include "engine/ui/Sprite.h"

namespace App {
namespace {

// The box is centred on the origin and reaches from -1 to 1 on each axis, so an object's position
// is the middle of its box. Each call builds a new mesh; a scene with several boxes calls it once
// and passes the result around.
Engine::Mesh* CheckCube() {
    Engine::MeshBuilder builder;
    builder.AddBox(Engine::Vector3::Zero(), Engine::Vector3(2.0f, 2.0f, 2.0f));
    return builder.Build("CheckCube");
}

// The camera is left unrotated at z = -distance, so it looks along +z at the origin and an object
// at z = 0 is exactly that distance away.
Engine::Camera* CheckCamera(float distance, Engine::Color background) {
    using namespace Engine;
    GameObject* eye = GameObject::Create("Main Camera");
    eye->GetTransform()->SetPosition(Vector3(0.0f, 0.0f, -distance));
    auto* camera = eye->AddComponent<Camera>();
    eye->SetTag(Camera::kMainCameraTag);
    camera->SetClearFlags(CameraClearFlags::SolidColor);
    camera->SetBackgroundColor(background);
    return camera;
}

// Each call makes a material of its own, named after the box, so a colour or texture set on one
// box does not reach another even when they share a mesh. The renderer is returned for callers
// that go on to turn the box or change its material.
Engine::MeshRenderer* CheckBox(const char* name, Engine::Vector3 position, Engine::Mesh* cube, Engine::Color color) {
    using namespace Engine;
    GameObject* box = GameObject::Create(name);
    box->GetTransform()->SetPosition(position);
    auto* renderer = box->AddComponent<MeshRenderer>();
    renderer->SetMesh(cube);
    Material* material = Material::Create(std::string(name) + "Material", "Standard");
    material->SetMainColor(color);
    renderer->SetSharedMaterial(material);
    return renderer;
}

}  // namespace

void BuildWindowCheckScene(Engine::Scene&) {
    using namespace Engine;
    using L = WindowCheckLayout;
    // Dividing by 255 gives a background of exactly 24, 26, 32 in 8-bit colour.
    CheckCamera(L::kCameraDistance, Color(24.0f / 255.0f, 26.0f / 255.0f, 32.0f / 255.0f, 1.0f));
    CheckBox("Box", Vector3(L::kBoxX, 0.0f, 0.0f), CheckCube(), Color(0.2f, 0.3f, 0.9f, 1.0f));

    RectTransform* root = RectTransform::Create("Canvas");
    root->GetGameObject()->AddComponent<Canvas>();
    // Lets pointer input find the button; the interface scene below has nothing to click and goes
    // without it.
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
    // The log line is the only trace a click leaves, since nothing on the screen is changed by
    // this handler.
    button->OnClick().Add([] { Log::Info("WindowCheck: button clicked"); });

    RectTransform* textRect = RectTransform::Create("Title", root);
    // Stretched along the top edge, with a zero width delta for the full canvas width. The pivot
    // is on the rect's top side, so the negative y moves it down and the text occupies 40 to 100
    // pixels below the edge.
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

namespace {

// The position counts from the parent's bottom-left corner, not the screen's. The two agree for
// children of the canvas, while a child of the mask placed at (0, 0) starts at the mask's own
// corner.
Engine::RectTransform* CheckRect(const char* name, Engine::RectTransform* parent, float x, float y, float w, float h) {
    using namespace Engine;
    RectTransform* rect = RectTransform::Create(name, parent);
    rect->SetAnchors(Vector2(0.0f, 0.0f), Vector2(0.0f, 0.0f));
    rect->SetPivot(Vector2(0.0f, 0.0f));
    rect->SetAnchoredPosition(Vector2(x, y));
    rect->SetSizeDelta(Vector2(w, h));
    return rect;
}

}  // namespace

void BuildInterfaceCheckScene(Engine::Scene&) {
    using namespace Engine;
    using L = InterfaceCheckLayout;
    CheckCamera(10.0f, Color(0.0f, 0.0f, 0.0f, 1.0f));
    TextureImage frame;
    frame.width = frame.height = L::kPictureSize;
    frame.rgba.resize(static_cast<std::size_t>(L::kPictureSize * L::kPictureSize * 4));
    for (int y = 0; y < L::kPictureSize; ++y)
        for (int x = 0; x < L::kPictureSize; ++x) {
            // With a size of 16 and a border of 4, columns and rows 0 to 3 and 12 to 15 are frame,
            // which leaves an 8 by 8 middle from 4 to 11.
            const bool edge = x < L::kPictureBorder || y < L::kPictureBorder || x >= L::kPictureSize - L::kPictureBorder ||
                              y >= L::kPictureSize - L::kPictureBorder;
            // Rows lie one after another with four bytes a pixel: x = 5, y = 4 starts at byte (4 *
            // 16 + 5) * 4 = 276.
            uint8_t* p = &frame.rgba[static_cast<std::size_t>((y * L::kPictureSize + x) * 4)];
            p[0] = edge ? 255 : 0;
            p[1] = 0;
            p[2] = edge ? 0 : 255;
            p[3] = 255;
        }
    // Works on a copy of the registered sprite, then registers it again under the same name with
    // its border set. This has to come before the image and the text below, which ask for the
    // picture by name and should get the bordered one.
    Sprite sprite = *TextureImages::RegisterSprite(L::kPicture, std::move(frame));
    const float border = static_cast<float>(L::kPictureBorder);
    sprite.border = Vector4(border, border, border, border);
    SpriteRegistry::Register(sprite);

    RectTransform* root = RectTransform::Create("Canvas");
    root->GetGameObject()->AddComponent<Canvas>();
    auto* sliced = CheckRect("Sliced", root, L::kSlicedX, L::kSlicedY, L::kSlicedSize, L::kSlicedSize)
                           ->GetGameObject()
                           ->AddComponent<Image>();
    sliced->SetSprite(L::kPicture);
    // Slicing keeps the red corners unstretched and stretches only the edges and the middle, so a
    // plain stretch would show up as a much thicker frame.
    sliced->SetType(Image::Type::Sliced);

    auto* bar = CheckRect("Bar", root, L::kBarX, L::kBarY, L::kBarWidth, L::kBarHeight)->GetGameObject()->AddComponent<Image>();
    bar->SetType(Image::Type::Filled);
    bar->SetFillMethod(Image::FillMethod::Horizontal);
    // The bar runs from x = 400 to 700, so half full it ends at 550.
    bar->SetFillAmount(0.5f);

    RectTransform* mask = CheckRect("Mask", root, L::kMaskX, L::kMaskY, L::kMaskWidth, L::kMaskHeight);
    // The mask needs the image added next for its shape, but that image itself stays undrawn, so
    // only the clipped child is seen.
    mask->GetGameObject()->AddComponent<Mask>()->SetShowMaskGraphic(false);
    mask->GetGameObject()->AddComponent<Image>();
    // The child would reach from x = 400 to 800, but the mask ends at 600; green beyond that means
    // the clipping failed.
    CheckRect("Masked", mask, 0.0f, 0.0f, L::kMaskedWidth, L::kMaskHeight)
            ->GetGameObject()
            ->AddComponent<Image>()
            ->SetColor(Color(0.0f, 1.0f, 0.0f, 1.0f));

    auto* label = CheckRect("Text", root, L::kTextX, L::kTextY, L::kTextWidth, L::kTextHeight)
                          ->GetGameObject()
                          ->AddComponent<RichTextLabel>();
    label->SetText(std::string("Lanes <color=#FFFF00FF>gold</color> <sprite name=") + L::kPicture + ">");
    label->SetFontSize(L::kFontSize);
    label->SetAlignment(TextAlignment::TopLeft);
    label->SetColor(Color(1.0f, 1.0f, 1.0f, 1.0f));
}

void BuildWorldCheckScene(Engine::Scene&) {
    using namespace Engine;
    using L = WorldCheckLayout;
    CheckCamera(L::kCameraDistance, Color(0.1f, 0.1f, 0.1f, 1.0f));
    GameObject* sun = GameObject::Create("Light");
    // Points the light along +z, the way the camera looks, so it falls straight on the faces
    // turned to the camera.
    sun->GetTransform()->SetRotation(Quaternion::LookRotation(Vector3(0.0f, 0.0f, 1.0f)));
    auto* light = sun->AddComponent<Light>();
    light->SetType(LightType::Directional);
    // With the ambient term of 0.4, faces toward the camera get exactly their own colour.
    light->SetIntensity(0.6f);

    // The near box is made first, so that only depth, not the order of making, puts it in front.
    Mesh* cube = CheckCube();
    // The near box's front face is at z = -4, six units from the camera, and the far one's at z =
    // -1, nine units away. Across the view the near face covers -1/6 to 1/6 and the far one -2/9
    // to 0, so only a narrow strip of the far box shows, on the left.
    CheckBox("NearBox", Vector3(0.0f, 0.0f, L::kNearZ), cube, Color(0.2f, 0.8f, 0.2f, 1.0f));
    CheckBox("FarBox", Vector3(L::kFarX, 0.0f, L::kFarZ), cube, Color(0.8f, 0.2f, 0.2f, 1.0f));

    GameObject* ribbon = GameObject::Create("Ribbon");
    auto* line = ribbon->AddComponent<LineRenderer>();
    // At z = 2 the ribbon lies past the far box's back face at z = 1. It is longer than both boxes
    // are wide, so it should vanish behind them and show on either side.
    line->SetPositions({Vector3(-L::kRibbonHalfLength, L::kRibbonY, L::kRibbonZ), Vector3(0.0f, L::kRibbonY, L::kRibbonZ),
                        Vector3(L::kRibbonHalfLength, L::kRibbonY, L::kRibbonZ)});
    line->SetStartWidth(L::kRibbonWidth);
    line->SetEndWidth(L::kRibbonWidth);
    line->SetStartColor(Color(1.0f, 1.0f, 0.0f, 1.0f));
    line->SetEndColor(Color(1.0f, 1.0f, 0.0f, 1.0f));

    GameObject* sparks = GameObject::Create("Billboard");
    sparks->GetTransform()->SetPosition(Vector3(L::kParticleX, L::kParticleY, L::kParticleZ));
    auto* system = sparks->AddComponent<ParticleSystem>();
    // No steady emission and a single burst of one at time zero give exactly one particle. Zero
    // speed and a zero shape radius hold it at the emitter's position, and the long lifetime and
    // duration keep it from expiring or being emitted again during a short run.
    system->SetRateOverTime(0.0f);
    system->SetBursts({ParticleBurst{0.0f, 1}});
    system->SetStartLifetime(1000.0f);
    system->SetDuration(1000.0f);
    system->SetStartSpeed(0.0f);
    system->SetStartSize(L::kParticleSize);
    system->SetShapeType(ParticleSystemShapeType::Sphere);
    system->SetShapeRadius(0.0f);
    system->SetStartColor(Color(0.0f, 0.9f, 0.9f, 1.0f));
    sparks->AddComponent<ParticleSystemRenderer>();

    // Two sides face the camera at 45 degrees to the light. By the cosine law they get about 0.4 +
    // 0.6 * 0.707 = 0.82 of their colour, where the untouched boxes get all of it.
    CheckBox("TurnedBox", Vector3(L::kTurnedX, L::kTurnedY, 0.0f), cube, Color(1.0f, 0.5f, 0.25f, 1.0f))
        ->GetTransform()
        ->SetRotation(Quaternion::Euler(0.0f, 45.0f, 0.0f));

    GameObject* picture = GameObject::Create("Picture");
    picture->GetTransform()->SetPosition(Vector3(L::kSpriteX, L::kSpriteY, 0.0f));
    auto* sprite = picture->AddComponent<SpriteRenderer>();
    sprite->SetSprite(L::kTexture);
    // Gives the size in world units, so the sprite covers 2 by 2 whatever the picture's pixel
    // size.
    sprite->SetSize(Vector2(2.0f, 2.0f));

    MeshBuilder panelBuilder;
    panelBuilder.AddBox(Vector3::Zero(), Vector3(L::kPanelWidth, 1.0f, 0.2f));
    // White leaves the texture's colours untinted. The material belongs to this box alone, so the
    // texture and tiling set below do not affect the other boxes.
    Material* tiled =
        CheckBox("Panel", Vector3(L::kPanelX, L::kPanelY, 0.0f), panelBuilder.Build("CheckPanel"), Color::White())
            ->SharedMaterial();
    tiled->SetMainTexture(L::kTexture);
    // Scale and offset turn a coordinate u into 2u + 0.5, so 0 to 1 across the face becomes 0.5 to
    // 2.5: two full repeats that begin halfway through the picture. The vertical direction is left
    // as it is.
    tiled->SetTextureScale(Material::kMainTextureProperty, Vector2(L::kPanelTiling, 1.0f));
    tiled->SetTextureOffset(Material::kMainTextureProperty, Vector2(L::kPanelOffset, 0.0f));
}

}  // namespace App
