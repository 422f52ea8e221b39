/*
 * Turns the look of a graphic into draw commands and reports changes to it. Setters return early
 * when nothing changed; otherwise they mark the change and most raise an event. MakeCommand
 * gathers corners, colour, material and source for a command, and FollowRect later patches only
 * the corners of commands already emitted.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiRoles.h"
#include "engine/ui/UiSystem.h"
#include "engine/core/ChangePlaces.h"

namespace Engine {

void Graphic::SetColor(Engine::Color color) {
    if (color.r == m_color.r && color.g == m_color.g && color.b == m_color.b && color.a == m_color.a) return;
    m_color = color;
    Recoloured();
    m_verticesDirty.Invoke();
}

// Without a current UiSystem there is no emission to schedule, so the component's content is
// marked instead. Raises no event itself: SetColor does that, while renderer tints stay unheard by
// listeners.
void Graphic::Recoloured() {
    if (UiSystem* ui = UiSystem::Current())
        ui->MarkRecoloured(GetTransform(), false);
    else
        ChangePlaces::MarkContent(this);
}

void Graphic::SetMaterialName(std::string name) {
    if (name == m_materialName) return;
    ChangePlaces::MarkContent(this);
    m_materialName = std::move(name);
    m_materialDirty.Invoke();
}

RectTransform* Graphic::GetRectTransform() const { return AsRectTransform(GetTransform()); }

Canvas* Graphic::GetCanvas() const { return Canvas::NearestOf(GetGameObject()); }

void Graphic::SetMaterialLook(Engine::Color tint, float grayscale) {
    // Clamped before the comparison, so 1.5 over a stored 1 counts as no change.
    grayscale = Mathf::Clamp01(grayscale);
    if (tint == m_materialTint && grayscale == m_grayscale) return;
    ChangePlaces::MarkContent(this);
    m_materialTint = tint;
    m_grayscale = grayscale;
    SetVerticesDirty();
}

Engine::Color Graphic::DrawColor(const GraphicDrawState& state) const {
    Engine::Color c = m_color * m_rendererColor * m_materialTint;
    // Group alpha fades the alpha only; red, green and blue stay as multiplied.
    c.a *= state.groupAlpha;
    return c;
}

DrawCommand Graphic::MakeCommand(DrawKind kind, const GraphicDrawState& state) const {
    DrawCommand cmd;
    cmd.kind = kind;
    cmd.pass = state.pass;
    if (const RectTransform* rect = GetRectTransform()) cmd.corners = rect->GetWorldCorners();
    cmd.color = DrawColor(state);
    cmd.material = m_materialName;
    cmd.sortingOrder = state.sortingOrder;
    if (const GameObject* go = GetGameObject()) {
        cmd.sourceId = go->InstanceId();
        cmd.sourceName = go->Name();
    }
    return cmd;
}

void Graphic::AddDrawCommands(DrawList& list, const GraphicDrawState& state) const {
    list.Add(MakeCommand(DrawKind::Rect, state));
}

bool Graphic::TakeRectCorners(const std::type_info& self, DrawCommand* commands, std::size_t count) const {
    // Compares the exact dynamic type: a derived class may emit other shapes, so it is refused
    // until it overrides FollowRect with its own type.
    if (typeid(*this) != self) return false;
    const RectTransform* rect = GetRectTransform();
    if (!rect) return false;
    const std::array<Vector3, 4> corners = rect->GetWorldCorners();
    for (std::size_t i = 0; i < count; ++i) commands[i].corners = corners;
    return true;
}

bool Graphic::FollowRect(DrawCommand* commands, std::size_t count) const {
    return TakeRectCorners(typeid(Graphic), commands, count);
}

}  // namespace Engine
