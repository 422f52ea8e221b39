#pragma once
#include <string>

#include "engine/math/Rect.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/Sprite.h"
#include "engine/core/ChangePlaces.h"

namespace Engine {

// A sprite (or, without one, a plain coloured rect) filling the layout rect. Filled images
// show the fill amount of the sprite along the fill method from the fill origin. For layout
// its preferred size is the sprite's native size (the nine-slice border for sliced and tiled
// images).
class Image : public Graphic, public ILayoutElement {
public:
    enum class Type { Simple, Sliced, Tiled, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

    const Sprite* GetSprite() const { return m_sprite; }
    void SetSprite(const Sprite* sprite);
    // Looks the sprite up by name (SpriteRegistry::Load); an unknown name leaves no sprite.
    // An empty name clears the sprite.
    void SetSprite(const std::string& name);
    Type GetType() const { return m_type; }
    void SetType(Type type);
    FillMethod GetFillMethod() const { return m_fillMethod; }
    void SetFillMethod(FillMethod method);
    float FillAmount() const { return m_fillAmount; }
    // Clamped to 0..1.
    void SetFillAmount(float amount);
    int32_t FillOrigin() const { return m_fillOrigin; }
    void SetFillOrigin(int32_t origin);
    bool FillClockwise() const { return m_fillClockwise; }
    void SetFillClockwise(bool value);
    bool PreserveAspect() const { return m_preserveAspect; }
    void SetPreserveAspect(bool value) {
        if (value == m_preserveAspect) return;
        ChangePlaces::MarkContent(this);
        m_preserveAspect = value;
    }
    // Sprite pixels per canvas unit: the sprite's pixels per unit over the canvas's reference.
    float PixelsPerUnit() const;
    // Sizes the rect to the sprite's size in canvas units (nothing without a sprite).
    void SetNativeSize();

    // The name of a grey copy of the program-made picture `texture`, made on first use;
    // empty when no such picture is registered.
    static std::string GrayscaleTexture(const std::string& texture);
    void AddDrawCommands(DrawList& list, const GraphicDrawState& state) const override;
    bool FollowRect(DrawCommand* commands, std::size_t count) const override;

    float MinWidth() const override { return 0.0f; }
    float PreferredWidth() const override;
    float FlexibleWidth() const override { return -1.0f; }
    float MinHeight() const override { return 0.0f; }
    float PreferredHeight() const override;
    float FlexibleHeight() const override { return -1.0f; }

private:
    float PreferredSize(int axis) const;
    // The corners' units one pixel of the sprite's border covers in `command`.
    float BorderScale(const DrawCommand& command) const;

    const Sprite* m_sprite = nullptr;
    Type m_type = Type::Simple;
    FillMethod m_fillMethod = FillMethod::Radial360;
    float m_fillAmount = 1.0f;
    int32_t m_fillOrigin = 0;
    bool m_fillClockwise = true;
    bool m_preserveAspect = false;
};

// A texture region drawn over the layout rect, without sprite data.
class RawImage : public Graphic {
public:
    const std::string& Texture() const { return m_texture; }
    void SetTexture(std::string name);
    // The part of the texture shown, in normalised texture coordinates.
    Rect UvRect() const { return m_uvRect; }
    void SetUvRect(Rect rect);

    void AddDrawCommands(DrawList& list, const GraphicDrawState& state) const override;
    bool FollowRect(DrawCommand* commands, std::size_t count) const override;

private:
    std::string m_texture;
    Rect m_uvRect{0.0f, 0.0f, 1.0f, 1.0f};
};

}  // namespace Engine
