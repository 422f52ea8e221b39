#pragma once
#include <cstddef>
#include <string>
#include <typeinfo>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/render/DrawList.h"
#include "engine/ui/CanvasCamera.h"
#include "engine/core/ChangePlaces.h"

namespace Engine {

class Canvas;
class RectTransform;

// What the interface traversal hands a graphic when it draws: the combined alpha of the
// canvas groups above it, the sorting order and pass of its canvas.
struct GraphicDrawState {
    float groupAlpha = 1.0f;
    int32_t sortingOrder = 0;
    DrawPass pass = DrawPass::Overlay;
};

// Base of everything the interface draws: a coloured element filling its layout rect.
// The colour drawn is colour x renderer colour (the tint that buttons and toggles apply)
// with the alpha of the canvas groups above multiplied in; fully transparent graphics are
// not emitted but still take hits. A graphic on an object without a RectTransform draws
// and hits nothing.
class Graphic : public Component {
public:
    Engine::Color GetColor() const { return m_color; }
    void SetColor(Engine::Color color);
    // The colour's alpha alone.
    void SetAlpha(float alpha) { SetColor(m_color.WithAlpha(alpha)); }
    // Whether the element takes pointer hits (and so hides what lies beneath it).
    bool RaycastTarget() const { return m_raycastTarget; }
    void SetRaycastTarget(bool value) {
        if (value == m_raycastTarget) return;
        ChangePlaces::MarkContent(this);
        m_raycastTarget = value;
    }
    // The material by name; empty draws with the default one.
    const std::string& MaterialName() const { return m_materialName; }
    void SetMaterialName(std::string name);
    // What the graphic's material does to it, for drawing without the material's shader: the
    // material's colour multiplies into the colour drawn, and a grayscale amount above 0 draws
    // the graphic that much grey (an image of a picture the program made draws a grey copy of
    // it over itself, that much opaque). White and 0 by default: the plain graphic.
    Engine::Color MaterialTint() const { return m_materialTint; }
    float Grayscale() const { return m_grayscale; }
    void SetMaterialLook(Engine::Color tint, float grayscale);
    // The tint applied on top of the colour by the widget that owns this graphic.
    Engine::Color RendererColor() const { return m_rendererColor; }
    void SetRendererColor(Engine::Color color) {
        if (color == m_rendererColor) return;
        m_rendererColor = color;
        Recoloured();
    }
    void SetRendererAlpha(float alpha) {
        if (alpha == m_rendererColor.a) return;
        m_rendererColor.a = alpha;
        Recoloured();
    }

    RectTransform* GetRectTransform() const;
    // The canvas this graphic belongs to (the nearest on its object or above), or null.
    Canvas* GetCanvas() const;

    // Appends this graphic's drawing to the list.
    virtual void AddDrawCommands(DrawList& list, const GraphicDrawState& state) const;
    // Brings the commands this graphic appended last (`count` of them from `commands`) up to
    // date after its rect, or one above it, moved or changed size while nothing else about it
    // changed. False when it cannot; the caller then has it append its commands again. A
    // graphic of this class draws exactly its rect and takes the rect's new corners; a class
    // derived from it may draw otherwise, and answers false unless it overrides this.
    virtual bool FollowRect(DrawCommand* commands, std::size_t count) const;
    // A further test of a hit inside the rect (always true here).
    virtual bool IsRaycastLocationValid(Vector2 /*screen*/, const ICanvasCamera* /*camera*/) const { return true; }

    // Raised when what the graphic shows changed (colour, sprite, text, fill), and when its
    // material changed; other graphics that mirror this one listen.
    Event<>& VerticesDirty() { return m_verticesDirty; }
    Event<>& MaterialDirty() { return m_materialDirty; }

protected:
    // A command filling the rect, with this graphic's colour, material and source set.
    DrawCommand MakeCommand(DrawKind kind, const GraphicDrawState& state) const;
    Engine::Color DrawColor(const GraphicDrawState& state) const;
    // FollowRect for a class `self` whose every command fills the rect (as MakeCommand sets
    // the corners): false for an object of a class derived from it.
    bool TakeRectCorners(const std::type_info& self, DrawCommand* commands, std::size_t count) const;
    void SetVerticesDirty() { ChangePlaces::MarkContent(this); m_verticesDirty.Invoke(); }
    // The colour drawn changed and nothing else: the interface draws the graphic again at its
    // next emission, and lays nothing out for it (UiSystem::MarkRecoloured).
    void Recoloured();

private:
    Engine::Color m_color = Engine::Color::White();
    Engine::Color m_rendererColor = Engine::Color::White();
    Engine::Color m_materialTint = Engine::Color::White();
    float m_grayscale = 0.0f;
    bool m_raycastTarget = true;
    std::string m_materialName;
    Event<> m_verticesDirty;
    Event<> m_materialDirty;
};

}  // namespace Engine
