/*
 * Draws sprites and textures as commands that build on Graphic's. Image adds sprite, border, fill
 * and grey handling to the command from MakeCommand, while RawImage shows a texture by name with
 * its own uv rect. Sizes and borders are both converted through PixelsPerUnit, so they follow the
 * canvas's reference value. When only the rect moved, FollowRect updates the emitted commands,
 * including border scales, which depend on the corners.
 */
#include "engine/ui/Image.h"

#include <cmath>
#include <unordered_map>

#include "engine/render/TextureImages.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/core/ChangePlaces.h"

namespace Engine {

void Image::SetSprite(const Sprite* sprite) {
    if (sprite == m_sprite) return;
    ChangePlaces::MarkContent(this);
    m_sprite = sprite;
    SetVerticesDirty();
}

void Image::SetSprite(const std::string& name) { SetSprite(name.empty() ? nullptr : SpriteRegistry::Load(name)); }

void Image::SetType(Type type) {
    if (type == m_type) return;
    ChangePlaces::MarkContent(this);
    m_type = type;
    SetVerticesDirty();
}

void Image::SetFillMethod(FillMethod method) {
    if (method == m_fillMethod) return;
    ChangePlaces::MarkContent(this);
    m_fillMethod = method;
    SetVerticesDirty();
}

void Image::SetFillAmount(float amount) {
    // The clamped value is compared, so raising an already full image to 1.2 raises no event.
    float clamped = Mathf::Clamp01(amount);
    if (clamped == m_fillAmount) return;
    ChangePlaces::MarkContent(this);
    m_fillAmount = clamped;
    SetVerticesDirty();
}

void Image::SetFillOrigin(int32_t origin) {
    if (origin == m_fillOrigin) return;
    ChangePlaces::MarkContent(this);
    m_fillOrigin = origin;
    SetVerticesDirty();
}

void Image::SetFillClockwise(bool value) {
    if (value == m_fillClockwise) return;
    ChangePlaces::MarkContent(this);
    m_fillClockwise = value;
    SetVerticesDirty();
}

// Sprite pixels per layout unit: a sprite of 200 on a canvas reference of 100 gives 2, so 64
// pixels span 32 units. Without a canvas or sprite, 100 stands in for the missing value.
float Image::PixelsPerUnit() const {
    float reference = 100.0f;
    if (const Canvas* canvas = GetCanvas()) reference = canvas->ReferencePixelsPerUnit();
    float ppu = m_sprite ? m_sprite->pixelsPerUnit : 100.0f;
    return reference > 0.0f ? ppu / reference : 1.0f;
}

void Image::SetNativeSize() {
    ChangePlaces::MarkContent(this);
    RectTransform* rect = GetRectTransform();
    if (!m_sprite || !rect) return;
    float ppu = PixelsPerUnit();
    Vector2 size(m_sprite->size.x / ppu, m_sprite->size.y / ppu);
    // The anchors are brought together first, so the size delta alone gives the size, whatever the
    // parent's size.
    rect->SetAnchorMax(rect->AnchorMin());
    rect->SetSizeDelta(size);
}

float Image::PreferredSize(int axis) const {
    if (!m_sprite) return 0.0f;
    float ppu = PixelsPerUnit();
    // The middle of a sliced or tiled sprite adapts to the rect, so only the two opposite borders
    // ask for room.
    if (m_type == Type::Sliced || m_type == Type::Tiled) {
        float border = axis == 0 ? m_sprite->border.x + m_sprite->border.z : m_sprite->border.y + m_sprite->border.w;
        return border / ppu;
    }
    return (axis == 0 ? m_sprite->size.x : m_sprite->size.y) / ppu;
}

float Image::PreferredWidth() const { return PreferredSize(0); }
float Image::PreferredHeight() const { return PreferredSize(1); }

void Image::AddDrawCommands(DrawList& list, const GraphicDrawState& state) const {
    DrawCommand cmd = MakeCommand(m_sprite ? DrawKind::Sprite : DrawKind::Rect, state);
    if (m_sprite) {
        cmd.sprite = m_sprite->name;
        // A sprite without a texture of its own is drawn from the texture that bears its name.
        cmd.texture = m_sprite->texture.empty() ? m_sprite->name : m_sprite->texture;
        cmd.uv = m_sprite->uv;
        if (m_type == Type::Sliced || m_type == Type::Tiled) {
            cmd.border = m_sprite->border;
            // Reads the corners MakeCommand has set, so it must come after that call.
            cmd.borderScale = BorderScale(cmd);
        }
    }
    if (m_type == Type::Filled) {
        // An empty fill emits no command at all.
        if (m_fillAmount <= 0.0f) return;
        // Relies on DrawFill listing the fill methods in the same order, one place later.
        cmd.fill = static_cast<DrawFill>(static_cast<int>(m_fillMethod) + 1);
        cmd.fillAmount = m_fillAmount;
        cmd.fillOrigin = m_fillOrigin;
        cmd.fillClockwise = m_fillClockwise;
    }
    const float grey = Grayscale();
    if (grey <= 0.0f) {
        list.Add(std::move(cmd));
        return;
    }
    if (!m_sprite) {
        // Without a picture the colour itself is moved towards its grey: a channel of 1 with a
        // grey of 0.3 and an amount of 0.5 becomes 0.65.
        const float y = cmd.color.Grayscale();
        cmd.color = Color(cmd.color.r + (y - cmd.color.r) * grey, cmd.color.g + (y - cmd.color.g) * grey,
                          cmd.color.b + (y - cmd.color.b) * grey, cmd.color.a);
        list.Add(std::move(cmd));
        return;
    }
    // A picture drawn in grey: its grey copy over it, as opaque as the amount.
    const std::string greyTexture = GrayscaleTexture(cmd.texture);
    // No registered picture to make grey, so the image is drawn in its colours.
    if (greyTexture.empty()) {
        list.Add(std::move(cmd));
        return;
    }
    // Copied before the original is moved into the list, so the overlay keeps the same corners,
    // fill and border.
    DrawCommand over = cmd;
    over.texture = greyTexture;
    over.sprite = greyTexture;
    // Below 1 the coloured picture goes in first and the grey one over it: alpha 0.8 at an amount
    // of 0.5 gives the copy 0.4. At 1 the grey copy alone is enough.
    if (grey < 1.0f) {
        over.color.a *= grey;
        list.Add(std::move(cmd));
    }
    list.Add(std::move(over));
}

// Returns the name under which the grey copy is registered, or an empty string when the source is
// not registered.
std::string Image::GrayscaleTexture(const std::string& texture) {
    const TextureImage* source = TextureImages::Find(texture);
    if (!source) return {};
    const std::string name = texture + " (Grayscale)";
    // Made once per picture, and again when the picture was registered anew since.
    static std::unordered_map<std::string, const TextureImage*> madeFrom;  // main thread only
    // A texture seen for the first time gets a null entry here, which cannot match the source, so
    // its copy is made.
    const TextureImage*& from = madeFrom[texture];
    if (from == source && TextureImages::Find(name)) return name;
    TextureImage grey = *source;
    // Works on four bytes per pixel, leaves the alpha byte alone and stops before an incomplete
    // last pixel. Pure red of 255 becomes 76.
    for (std::size_t i = 0; i + 3 < grey.rgba.size(); i += 4) {
        const auto y = static_cast<uint8_t>(
            std::lround(0.299f * grey.rgba[i] + 0.587f * grey.rgba[i + 1] + 0.114f * grey.rgba[i + 2]));
        grey.rgba[i] = grey.rgba[i + 1] = grey.rgba[i + 2] = y;
    }
    TextureImages::Register(name, std::move(grey));
    // Looked up again after Register, so that the remembered pointer is the one the registry now
    // holds.
    from = TextureImages::Find(texture);
    return name;
}

// Factor from sprite border pixels to the corners' units: a local width of 100 drawn 200 across is
// a scale of 2, and with 2 pixels per unit the result is 1. Falls back to 1 when there is no rect
// or no usable size.
float Image::BorderScale(const DrawCommand& command) const {
    const RectTransform* rect = GetRectTransform();
    const float ppu = PixelsPerUnit();
    if (!rect || !(ppu > 0.0f)) return 1.0f;
    // The rect's own units against the corners' (screen pixels on an overlay canvas): the
    // canvas's scale and every scale between it and the image.
    const Rect local = rect->GetRect();
    const auto& c = command.corners;
    // Corner 0 to 3 runs across the rect and 0 to 1 up it, so rotation does not affect the
    // lengths.
    const float across = (c[3] - c[0]).Magnitude(), up = (c[1] - c[0]).Magnitude();
    float scale = 0.0f;
    // The width decides; the height serves only when there is no width to divide by.
    if (local.width > 0.0f) scale = across / local.width;
    else if (local.height > 0.0f) scale = up / local.height;
    return scale > 0.0f ? scale / ppu : 1.0f;
}

bool Image::FollowRect(DrawCommand* commands, std::size_t count) const {
    if (!TakeRectCorners(typeid(Image), commands, count)) return false;
    // The new corners are in place by now, so the border scale can be worked out again. Both
    // commands of a partly grey image pass through here.
    for (std::size_t i = 0; i < count; ++i)
        if (commands[i].kind == DrawKind::Sprite && (commands[i].border.x > 0.0f || commands[i].border.y > 0.0f ||
                                                     commands[i].border.z > 0.0f || commands[i].border.w > 0.0f))
            commands[i].borderScale = BorderScale(commands[i]);
    return true;
}

// Does not compare with the old name, so listeners are told on every call.
void RawImage::SetTexture(std::string name) {
    ChangePlaces::MarkContent(this);
    m_texture = std::move(name);
    SetVerticesDirty();
}

void RawImage::SetUvRect(Rect rect) {
    ChangePlaces::MarkContent(this);
    m_uvRect = rect;
    SetVerticesDirty();
}

void RawImage::AddDrawCommands(DrawList& list, const GraphicDrawState& state) const {
    DrawCommand cmd = MakeCommand(m_texture.empty() ? DrawKind::Rect : DrawKind::Sprite, state);
    cmd.texture = m_texture;
    // The command takes uv as edges, not as position and size: x 0.25 with width 0.5 becomes 0.25
    // to 0.75.
    cmd.uv = Vector4(m_uvRect.XMin(), m_uvRect.YMin(), m_uvRect.XMax(), m_uvRect.YMax());
    list.Add(std::move(cmd));
}

// The single command has no border and its uv does not depend on the rect, so new corners suffice.
bool RawImage::FollowRect(DrawCommand* commands, std::size_t count) const {
    return TakeRectCorners(typeid(RawImage), commands, count);
}

}  // namespace Engine
