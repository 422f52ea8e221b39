/*
 * Draws the part of another image's sprite that lies under this graphic's own rectangle, with one
 * edge faded out if asked. While enabled it listens to the source's dirty events and passes them
 * on as its own. The mesh is rebuilt from the current rects, sprite and colours when it is asked
 * for, and AddDrawCommands turns it into a single sprite command.
 */
#include "game/meta_ui/MaskImage.h"

#include "engine/core/ChangePlaces.h"
#include "engine/math/Mathf.h"

// Drops the old source's events before the switch. A disabled graphic just stores the new source,
// and OnEnable subscribes to it later.
void MaskImage::SetSourceImage(Engine::Image* image) {
    if (image == m_SourceImage.Get()) return;
    Unsubscribe();
    m_SourceImage = image;
    if (IsActiveAndEnabled()) Subscribe();
    MarkDirty();
}

void MaskImage::SetFade(Fade fade) {
    if (fade == m_Fade) return;
    m_Fade = fade;
    MarkDirty();
}

// A sprite without a texture name is looked up by its own name; without a sprite the result is
// empty.
std::string MaskImage::mainTexture() const {
    const Engine::Sprite* s = sprite();
    if (!s) return std::string();
    return s->texture.empty() ? s->name : s->texture;
}

const Engine::Sprite* MaskImage::sprite() const {
    const Engine::Image* source = m_SourceImage.Get();
    return source ? source->GetSprite() : nullptr;
}

Engine::Color MaskImage::sourceColor() const {
    const Engine::Image* source = m_SourceImage.Get();
    return source ? source->GetColor() : Engine::Color::White();
}

// Expresses this rect's corners as fractions of the source rect and maps them into the sprite's uv
// range. With a source from x 0 to 200 and this rect from 50 to 150, the fractions are 0.25 and
// 0.75; a sprite spanning u 0.5 to 1 then gives 0.625 and 0.875. A missing sprite or rect yields
// zeros and true; false means the source has no width or height to divide by.
bool MaskImage::CalculateUV(const Engine::Sprite* s, Engine::Vector4& uv) const {
    const Engine::Image* source = m_SourceImage.Get();
    const Engine::RectTransform* sourceRect = source ? source->GetRectTransform() : nullptr;
    const Engine::RectTransform* ownRect = GetRectTransform();
    if (!s || !sourceRect || !ownRect) {
        uv = Engine::Vector4(0.0f, 0.0f, 0.0f, 0.0f);
        return true;
    }
    const auto sc = sourceRect->GetWorldCorners();
    const auto mc = ownRect->GetWorldCorners();
    const float width = sc[2].x - sc[0].x, height = sc[2].y - sc[0].y;
    if (width == 0.0f || height == 0.0f) return false;
    const float rx0 = (mc[0].x - sc[0].x) / width, ry0 = (mc[0].y - sc[0].y) / height;
    const float rx1 = (mc[2].x - sc[0].x) / width, ry1 = (mc[2].y - sc[0].y) / height;
    const Engine::Vector4& outer = s->uv;
    using Engine::Mathf;
    uv = Engine::Vector4(Mathf::Lerp(outer.x, outer.z, rx0), Mathf::Lerp(outer.y, outer.w, ry0),
                         Mathf::Lerp(outer.x, outer.z, rx1), Mathf::Lerp(outer.y, outer.w, ry1));
    return true;
}

Engine::Vector4 MaskImage::CalculateUV(const Engine::Sprite* s) const {
    Engine::Vector4 uv(0.0f, 0.0f, 0.0f, 0.0f);
    CalculateUV(s, uv);
    return uv;
}

void MaskImage::BuildMesh() const {
    const Engine::Sprite* s = sprite();
    const Engine::RectTransform* rect = GetRectTransform();
    Engine::Vector4 uv;
    if (!s || !rect) {
        m_Mesh = Mesh();
        return;
    }
    // A source of zero size leaves the previous mesh in place, unlike a missing sprite, which
    // empties it.
    if (!CalculateUV(s, uv)) return;
    const Engine::Rect r = rect->GetRect();
    const Engine::Color color = GetColor() * sourceColor();
    // Corners run bottom left, top left, top right, bottom right, the order of `positions` below.
    // A left fade thus clears 0 and 1, and a top fade 1 and 2.
    std::array<float, 4> alpha{color.a, color.a, color.a, color.a};
    switch (m_Fade) {
        case Fade::None: break;
        case Fade::LeftEdge: alpha[0] = alpha[1] = 0.0f; break;
        case Fade::RightEdge: alpha[2] = alpha[3] = 0.0f; break;
        case Fade::TopEdge: alpha[1] = alpha[2] = 0.0f; break;
        case Fade::BottomEdge: alpha[0] = alpha[3] = 0.0f; break;
    }
    const Engine::Vector3 positions[4] = {{r.XMin(), r.YMin(), 0.0f},
                                          {r.XMin(), r.YMax(), 0.0f},
                                          {r.XMax(), r.YMax(), 0.0f},
                                          {r.XMax(), r.YMin(), 0.0f}};
    const Engine::Vector2 uvs[4] = {{uv.x, uv.y}, {uv.x, uv.w}, {uv.z, uv.w}, {uv.z, uv.y}};
    m_Mesh.vertices.clear();
    for (std::size_t i = 0; i < 4; ++i) m_Mesh.vertices.push_back({positions[i], color.WithAlpha(alpha[i]), uvs[i]});
    m_Mesh.triangles = {0, 1, 2, 2, 3, 0};
}

const MaskImage::Mesh& MaskImage::CurrentMesh() const {
    BuildMesh();
    return m_Mesh;
}

void MaskImage::AddDrawCommands(Engine::DrawList& list, const Engine::GraphicDrawState& state) const {
    const Mesh& mesh = CurrentMesh();
    // An empty mesh, as left by a missing sprite, draws nothing.
    if (mesh.vertices.size() != 4) return;
    Engine::DrawCommand cmd = MakeCommand(Engine::DrawKind::Sprite, state);
    const Engine::Sprite* s = sprite();
    cmd.sprite = s ? s->name : std::string();
    cmd.texture = mainTexture();
    // The mesh's colours are this graphic's colour times the source's, so the command's
    // colour carries the source's on top of the graphic's own tint and group alpha.
    cmd.color = cmd.color * sourceColor();
    const Engine::Vector2 uvMin = mesh.vertices[0].uv, uvMax = mesh.vertices[2].uv;
    cmd.uv = Engine::Vector4(uvMin.x, uvMin.y, uvMax.x, uvMax.y);
    // The faded edge's corners are transparent (mesh corners and command corners share their order).
    for (std::size_t i = 0; i < 4; ++i)
        if (mesh.vertices[i].color.a == 0.0f) cmd.cornerColors[i] = Engine::Color::White().WithAlpha(0.0f);
    list.Add(std::move(cmd));
}

void MaskImage::MarkDirty() {
    Engine::ChangePlaces::MarkContent(this);
    VerticesDirty().Invoke();
}

// The source's sprite decides both the texture and the uvs, so a material change there also makes
// the vertices stale.
void MaskImage::OnSourceMaterialDirty() {
    Engine::ChangePlaces::MarkContent(this);
    MaterialDirty().Invoke();
    VerticesDirty().Invoke();
}

void MaskImage::Subscribe() {
    Engine::Image* source = m_SourceImage.Get();
    // Returning when already subscribed to this source keeps the handlers from being added twice.
    if (!source || m_Subscribed.Get() == source) return;
    Unsubscribe();
    source->VerticesDirty().Add(this, &MaskImage::OnSourceDirty);
    source->MaterialDirty().Add(this, &MaskImage::OnSourceMaterialDirty);
    m_Subscribed = source;
}

void MaskImage::Unsubscribe() {
    // Works from m_Subscribed, the image the handlers were really added to, which can differ from
    // m_SourceImage.
    if (Engine::Image* source = m_Subscribed.Get()) {
        source->VerticesDirty().Remove(this, &MaskImage::OnSourceDirty);
        source->MaterialDirty().Remove(this, &MaskImage::OnSourceMaterialDirty);
    }
    m_Subscribed = nullptr;
}

void MaskImage::OnEnable() {
    Subscribe();
    // Changes of the source went unheard while disabled, so the graphic is marked dirty on return.
    MarkDirty();
}

void MaskImage::OnDisable() { Unsubscribe(); }
