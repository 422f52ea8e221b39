/*
 * Shows the scene as flat coloured rectangles. At the draw stage of each frame, Emit takes every
 * renderer the main camera can see, covers its bounding box with a rectangle facing that camera,
 * sorts the rectangles back to front within their sorting order, and adds them to the draw list.
 */
#include "engine/render/WorldShapes.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"

namespace Engine {

// Without a current runtime no hook is added, so Emit is never run by the frame.
WorldShapes::WorldShapes() {
    if (Runtime* rt = Runtime::Current()) {
        rt->GetService<DrawListService>();  // its clear runs before this hook
        AddHook(FrameStage::Draw, [this] { Emit(); });
    }
}

void WorldShapes::Emit() {
    Runtime* rt = Owner();
    Camera* camera = Camera::Main();
    if (!rt || !camera) return;
    const Transform* eye = camera->GetTransform();
    const Vector3 right = eye->Right();
    const Vector3 up = eye->Up();
    const Vector3 forward = eye->Forward();
    struct Shape {
        float depth;
        DrawCommand command;
    };
    std::vector<Shape> shapes;
    for (Renderer* renderer : rt->FindObjectsOfType<Renderer>()) {
        if (!renderer->IsVisibleTo(*camera)) continue;
        Bounds b = renderer->GetBounds();
        Vector3 e = b.extents;
        // Projects the box's half extents onto the camera's right axis. Absolute values keep axes
        // of opposite sign from cancelling: extents (1, 2, 3) with right (0.6, 0, 0.8) give 0.6 +
        // 0 + 2.4 = 3.
        float halfWidth = std::fabs(e.x * right.x) + std::fabs(e.y * right.y) + std::fabs(e.z * right.z);
        float halfHeight = std::fabs(e.x * up.x) + std::fabs(e.y * up.y) + std::fabs(e.z * up.z);
        Vector3 c = b.center;
        DrawCommand command;
        command.kind = DrawKind::Rect;
        command.pass = DrawPass::World;
        command.corners = {c - right * halfWidth - up * halfHeight, c - right * halfWidth + up * halfHeight,
                           c + right * halfWidth + up * halfHeight, c + right * halfWidth - up * halfHeight};
        // A sprite's own colour wins over its material's; with neither, the command keeps its
        // default colour.
        if (auto* sprite = dynamic_cast<SpriteRenderer*>(renderer))
            command.color = sprite->GetColor();
        else if (Material* material = renderer->SharedMaterial(); material && material->HasProperty(Material::kColorProperty))
            command.color = material->MainColor();
        command.sortingOrder = renderer->SortingOrder();
        command.sourceId = renderer->GetGameObject()->InstanceId();
        command.sourceName = renderer->GetGameObject()->Name();
        shapes.push_back(Shape{Vector3::Dot(c - eye->Position(), forward), std::move(command)});
    }
    // Sorting order outranks depth: a shape of order 1 at depth 50 comes after one of order 0 at
    // depth 2. Full ties keep the order in which the renderers were found.
    std::stable_sort(shapes.begin(), shapes.end(), [](const Shape& a, const Shape& b) {
        if (a.command.sortingOrder != b.command.sortingOrder) return a.command.sortingOrder < b.command.sortingOrder;
        return a.depth > b.depth;
    });
    DrawList& list = rt->GetService<DrawListService>().List();
    for (auto& s : shapes) list.Add(std::move(s.command));
}

}  // namespace Engine
