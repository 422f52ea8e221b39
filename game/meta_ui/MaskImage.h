#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

// A window onto another image: draws the part of the source image's sprite that lies under
// its own rect, tinted with its colour times the source's, optionally fading to transparent
// along one edge. Parts of the rect beyond the source show the source's edge texels. It draws
// again whenever the source's look changes and when its own rect changes size.
class MaskImage : public Engine::Graphic, public Engine::IRectDimensionsHandler {
public:
    enum class Fade { None = 0, LeftEdge = 1, RightEdge = 2, TopEdge = 3, BottomEdge = 4 };

    // A vertex of the mesh, in this element's local space.
    struct Vertex {
        Engine::Vector3 position;
        Engine::Color color;
        Engine::Vector2 uv;
    };
    struct Mesh {
        std::vector<Vertex> vertices;
        std::vector<int32_t> triangles;
    };

    Engine::Image* SourceImage() const { return m_SourceImage.Get(); }
    // Follows the new source's changes while enabled.
    void SetSourceImage(Engine::Image* image);
    Fade GetFade() const { return m_Fade; }
    void SetFade(Fade fade);

    // The source's texture, else "" (the canvas's plain white).
    std::string mainTexture() const;
    const Engine::Sprite* sprite() const;
    Engine::Color sourceColor() const;

    // (uMin, vMin, uMax, vMax) of the sprite under this rect; zero without a source or sprite.
    // False, leaving uv as it was, when the source's rect has no width or height.
    bool CalculateUV(const Engine::Sprite* sprite, Engine::Vector4& uv) const;
    Engine::Vector4 CalculateUV(const Engine::Sprite* sprite) const;
    // The mesh as it is drawn now: four vertices and two triangles, or empty.
    const Mesh& CurrentMesh() const;

    void AddDrawCommands(Engine::DrawList& list, const Engine::GraphicDrawState& state) const override;
    void OnRectTransformDimensionsChange() override { MarkDirty(); }
    void OnEnable() override;
    void OnDisable() override;

private:
    // Rebuilds the mesh; a source rect without size keeps the mesh as it was.
    void BuildMesh() const;
    void OnSourceDirty() { MarkDirty(); }
    void OnSourceMaterialDirty();
    void MarkDirty();
    void Subscribe();
    void Unsubscribe();

    Engine::Handle<Engine::Image> m_SourceImage;
    Fade m_Fade = Fade::None;
    Engine::Handle<Engine::Image> m_Subscribed;
    mutable Mesh m_Mesh;
};
