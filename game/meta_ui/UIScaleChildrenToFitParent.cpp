/*
 * Fits a row or column by adding up the children's lengths along one axis and comparing the total
 * with the room inside the element. AdjustChildren works from scale 1 each time, so repeated calls
 * do not compound. OnEnable makes the first adjustment, and LateUpdate repeats it when the child
 * count or resolution differs from the values it last stored.
 */
#include "game/meta_ui/UIScaleChildrenToFitParent.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "framework/utils/LayoutRectScaler.h"

namespace {
// Calls f(rect, scaler) for every child of `parent` with a layout rect; scaler may be null.
template <class F>
void ForEachChildRect(Engine::Transform& parent, F&& f) {
    // The callback runs inside the index loop, so it must not add, remove or reorder children.
    for (std::size_t i = 0; i < parent.ChildCount(); ++i) {
        Engine::GameObject* child = parent.GetChild(i)->GetGameObject();
        if (Engine::RectTransform* rect = Engine::RectTransform::Of(child)) f(*rect, child->GetComponent<VL::Utils::LayoutRectScaler>());
    }
}
}  // namespace

void UIScaleChildrenToFitParent::RestoreOriginal() {
    ForEachChildRect(*GetTransform(), [](Engine::RectTransform&, VL::Utils::LayoutRectScaler* scaler) {
        if (scaler) scaler->SetScale(1.0f);
    });
}

void UIScaleChildrenToFitParent::AdjustChildren() {
    if (scalingMode == UIScaleChildrenToFitParentScalingMode::NONE) return;
    Engine::RectTransform* own = Engine::RectTransform::Of(GetGameObject());
    if (!own) return;
    const Engine::Rect r = own->GetRect();
    const bool horizontal = scalingMode == UIScaleChildrenToFitParentScalingMode::HORIZONTAL;
    // Padding comes off both ends: a width of 500 with padding.x 10 leaves 480.
    const float available = horizontal ? r.width - 2.0f * padding.x : r.height - 2.0f * padding.y;
    // Padding that leaves no room gives no ratio: the children keep the scale they have.
    if (r.width != 0.0f && r.height != 0.0f && !(available > 0.0f)) return;
    // The division further down starts from each scaler's current scale, so going back to 1 first
    // keeps an earlier shrink from being applied twice.
    RestoreOriginal();
    // A rect without size leaves the children at scale 1 and never reaches the division by the
    // available length.
    if (r.width == 0.0f || r.height == 0.0f) return;
    float sum = 0.0f;
    ForEachChildRect(*GetTransform(), [&](Engine::RectTransform& rect, VL::Utils::LayoutRectScaler*) {
        sum += horizontal ? rect.SizeDelta().x : rect.SizeDelta().y;
    });
    // With 600 of children in 480 of room the ratio is 1.25, and each scaler goes from 1 to 0.8.
    const float ratio = sum / available;
    if (!(ratio > 1.0f)) return;
    ForEachChildRect(*GetTransform(), [ratio](Engine::RectTransform&, VL::Utils::LayoutRectScaler* scaler) {
        if (scaler) scaler->SetScale(scaler->CurrentScale() / ratio);
    });
}

void UIScaleChildrenToFitParent::OnEnable() {
    Engine::LayoutGroup* group = GetGameObject()->GetComponent<Engine::LayoutGroup>();
    // Only a group that is enabled now is remembered; with none remembered, LateUpdate is not held
    // back by any group.
    layout = group && group->Enabled() ? group : nullptr;
    if (!Engine::RectTransform::Of(GetGameObject())) {
        SetEnabled(false);
        return;
    }
    AdjustChildren();
}

void UIScaleChildrenToFitParent::OnDisable() { RestoreOriginal(); }

void UIScaleChildrenToFitParent::LateUpdate() {
    // Returning before the stored values are updated keeps a change made meanwhile pending, so it
    // is acted on once the group is enabled again.
    if (Engine::LayoutGroup* group = layout.Get(); group && !group->Enabled()) return;
    const int32_t childCount = static_cast<int32_t>(GetTransform()->ChildCount());
    const Engine::Resolution resolution = Engine::Resolution::Current();
    // The stored count starts at 0, so the first late step that finds children adjusts them again.
    if (childCount != lastChildCount || resolution.width != lastResolution.width ||
        resolution.height != lastResolution.height)
        AdjustChildren();
    lastChildCount = childCount;
    lastResolution = resolution;
}
