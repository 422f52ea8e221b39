/*
 * Scales a rect with its content by moving the children under a holder, scaling that holder and
 * resizing the element by the same factor. Enabling, disabling and outside callers go through
 * SetScale, which inserts the holder on first need. The holder stays in place through disabling
 * and is taken apart on destruction.
 */
#include "framework/utils/LayoutRectScaler.h"

#include <stdexcept>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace VL::Utils {

using Engine::RectTransform;
using Engine::Vector2;
using Engine::Vector3;

void LayoutRectScaler::SetScale(float scale) {
    Engine::GameObject* go = GetGameObject();
    if (!go || go->IsTemplate() || !go->GetScene()) return;
    RectTransform* element = RectTransform::Of(go);
    if (!element) return;
    // Recorded only when none is held, so repeated calls do not compound: a width of 200 becomes
    // 100 at scale 0.5, then 160 at 0.8.
    if (!m_originalSize) {
        const Vector2 size = element->SizeDelta();
        m_originalSize = Vector3(size.x, size.y, 0.0f);
    }
    m_currentScale = scale;
    if (!m_scaleTransform) AddScaleTransform(element);
    m_scaleTransform->SetLocalScale(Vector3(scale, scale, scale));
    element->SetSizeDelta(Vector2(m_originalSize->x * scale, m_originalSize->y * scale));
}

void LayoutRectScaler::AddScaleTransform(RectTransform* element) {
    if (m_scaleTransform) return;
    // The children are listed before the holder is created or anything is moved, because
    // reparenting changes the child count and indices.
    std::vector<Engine::Transform*> children;
    for (size_t i = 0; i < element->ChildCount(); ++i) children.push_back(element->GetChild(i));
    RectTransform* holder = nullptr;
    // A rect child that already has the holder's name is reused, the last one if there are
    // several, instead of nesting it in a new holder.
    for (auto it = children.rbegin(); it != children.rend() && !holder; ++it)
        if ((*it)->GetGameObject()->Name() == SCALE_TRANSFORM_NAME) holder = dynamic_cast<RectTransform*>(*it);
    if (!holder) holder = RectTransform::Create(SCALE_TRANSFORM_NAME, element);
    if (!holder) throw std::runtime_error("Something went wrong - could not create a scaler transform.");
    holder->SetParent(element, true);
    holder->SetPivot(Vector2(0.5f, 0.5f));
    holder->SetAnchors(Vector2(0.5f, 0.5f), Vector2(0.5f, 0.5f));
    holder->SetLocalPosition(Vector3::Zero());
    holder->SetLocalRotation(Engine::Quaternion::Identity());
    holder->SetLocalScale(Vector3(m_currentScale, m_currentScale, m_currentScale));
    m_scaleTransform = holder;
    for (Engine::Transform* child : children)
        if (child != holder) child->SetParent(holder, true);
}

void LayoutRectScaler::RemoveScaleTransform() {
    RectTransform* holder = m_scaleTransform.Get();
    if (!holder) return;
    m_scaleTransform = nullptr;
    // When the whole object goes, its children go with it: nothing to move back.
    if (GetGameObject()->IsDestroyPending() || holder->GetGameObject()->IsDestroyPending()) return;
    holder->SetLocalScale(Vector3::One());
    Engine::Transform* parent = holder->Parent();
    // Going from last to first and putting each child in front keeps the order: C, B, A are moved
    // in turn and end as A, B, C. Counting down also keeps the remaining indices valid as children
    // leave.
    for (size_t i = holder->ChildCount(); i-- > 0;) {
        Engine::Transform* child = holder->GetChild(i);
        child->SetParent(parent, true);
        child->SetAsFirstSibling();
    }
    Engine::Object::Destroy(holder->GetGameObject());
}

void LayoutRectScaler::OnEnable() { SetScale(m_currentScale); }

void LayoutRectScaler::OnDisable() {
    // Restoring the size needs the recorded one, so it is forgotten only afterwards; the next
    // enabling records the size found then.
    SetScale(1.0f);
    m_originalSize.reset();
}

void LayoutRectScaler::OnDestroy() { RemoveScaleTransform(); }

}  // namespace VL::Utils
