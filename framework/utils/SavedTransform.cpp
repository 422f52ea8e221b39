/*
 * Save and Load mirror each other, with layout fields handled only when the transform is a layout
 * rect. Load works from the outside in: parent, layout, then placement.
 */
#include "framework/utils/SavedTransform.h"

#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"

namespace VL::Utils {

std::optional<SavedTransform> SavedTransform::Save(const Engine::Transform* target, bool saveParent) {
    if (!target) return std::nullopt;
    SavedTransform saved;
    saved.position = target->Position();
    saved.rotation = target->Rotation();
    saved.localScale = target->LocalScale();
    if (const auto* rect = dynamic_cast<const Engine::RectTransform*>(target)) {
        saved.pivot = rect->Pivot();
        saved.anchorMin = rect->AnchorMin();
        saved.anchorMax = rect->AnchorMax();
        saved.sizeDelta = rect->SizeDelta();
    }
    // A target without a parent leaves savedParent false, so Load then keeps whatever parent the
    // target has by that time.
    if (saveParent && target->Parent()) {
        saved.parent = target->Parent();
        saved.siblingIndex = target->GetSiblingIndex();
        saved.savedParent = true;
    }
    return saved;
}

Engine::Transform* SavedTransform::Load(Engine::Transform* target) const {
    if (!target) return nullptr;
    // Parent comes first because the sibling index counts among its children and local scale is
    // relative to it.
    if (savedParent) {
        target->SetParent(parent.Get(), true);
        target->SetSiblingIndex(siblingIndex);
    }
    if (auto* rect = dynamic_cast<Engine::RectTransform*>(target)) {
        rect->SetPivot(pivot);
        rect->SetAnchorMin(anchorMin);
        rect->SetAnchorMax(anchorMax);
        rect->SetLocalScale(localScale);
        rect->SetSizeDelta(sizeDelta);
    }
    // World placement is written last, so it holds whatever the parent and layout changes did to
    // the position.
    target->SetPosition(position);
    target->SetRotation(rotation);
    target->SetLocalScale(localScale);
    return target;
}

}  // namespace VL::Utils
