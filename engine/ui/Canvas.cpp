/*
 * Places a screen-space root canvas over the screen and answers which canvas, camera and sorting
 * apply to a nested one by walking up the parents. Setters that affect size store their value and
 * then call UpdateRootRect, which takes the scaling from Scaling, derives the factor and writes to
 * the rect only what differs. Camera and overlay questions go to the topmost canvas, sorting
 * questions to the nearest one that decides for itself. CanvasGroup walks the same parent chain to
 * combine its gates, and its alpha setter bumps a counter shared by all groups.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UiRoles.h"
#include "engine/ui/UiSystem.h"
#include "engine/core/ChangePlaces.h"

namespace Engine {

namespace {

// Compares bit patterns, not values: a NaN matches itself, so it is not set again on each call,
// while 0.0 and -0.0 count as different.
bool SameBits(Vector2 a, Vector2 b) {
    return std::bit_cast<uint32_t>(a.x) == std::bit_cast<uint32_t>(b.x) &&
           std::bit_cast<uint32_t>(a.y) == std::bit_cast<uint32_t>(b.y);
}

}  // namespace

void Canvas::SetRenderMode(RenderMode mode) {
    ChangePlaces::Mark(this);
    m_renderMode = mode;
    UpdateRootRect();
}

float CanvasScaling::FactorFor(float screenWidth, float screenHeight) const {
    if (mode != CanvasScaleMode::ScaleWithScreenSize) return 1.0f;
    // Written as a negation so that NaN sizes also give 1; it keeps zero out of the divisions and
    // the logarithms below.
    if (!(screenWidth > 0.0f && screenHeight > 0.0f && referenceResolution.x > 0.0f && referenceResolution.y > 0.0f))
        return 1.0f;
    const float byWidth = screenWidth / referenceResolution.x, byHeight = screenHeight / referenceResolution.y;
    switch (screenMatchMode) {
        case ScreenMatchMode::Expand: return std::min(byWidth, byHeight);
        case ScreenMatchMode::Shrink: return std::max(byWidth, byHeight);
        case ScreenMatchMode::MatchWidthOrHeight: break;
    }
    const float match = Mathf::Clamp01(matchWidthOrHeight);
    // Blending logarithms treats doubling and halving as equal steps: ratios 2 and 0.5 with match
    // 0.5 give exp2(0.5 - 0.5) = 1, where a linear blend would give 1.25.
    return std::exp2(std::log2(byWidth) * (1.0f - match) + std::log2(byHeight) * match);
}

void Canvas::SetScaleFactor(float factor) {
    ChangePlaces::Mark(this);
    m_scaleFactor = factor > 0.0f ? factor : 1.0f;
    // An explicit constant-size scaling is stored rather than none, since without one the
    // interface's default could replace the factor just set.
    m_scaling = CanvasScaling{};
    UpdateRootRect();
}

const CanvasScaling& Canvas::Scaling() const {
    static const CanvasScaling kConstant{};
    if (m_scaling) return *m_scaling;
    const UiSystem* ui = UiSystem::Current();
    return ui ? ui->DefaultCanvasScaling() : kConstant;
}

void Canvas::SetScaling(const CanvasScaling& scaling) {
    ChangePlaces::Mark(this);
    m_scaling = scaling;
    UpdateRootRect();
}

const ICanvasCamera* Canvas::EventCamera() const {
    const Canvas* root = RootCanvas();
    if (root->m_renderMode == RenderMode::ScreenSpaceOverlay) return nullptr;
    // The result is also null when the component does not implement ICanvasCamera.
    return dynamic_cast<const ICanvasCamera*>(root->m_worldCamera.Get());
}

bool Canvas::IsOverlay() const {
    const Canvas* root = RootCanvas();
    if (root->m_renderMode == RenderMode::ScreenSpaceOverlay) return true;
    if (root->m_renderMode == RenderMode::ScreenSpaceCamera) return root->EventCamera() == nullptr;
    return false;
}

bool Canvas::IsRootCanvas() const {
    const Transform* parent = GetTransform() ? GetTransform()->Parent() : nullptr;
    // The search starts at the parent, because starting here would find this canvas itself.
    return !parent || !NearestOf(parent->GetGameObject());
}

Canvas* Canvas::RootCanvas() const {
    const Canvas* root = this;
    // There is no early exit: each canvas found replaces the last, so the highest one remains.
    for (const Transform* t = GetTransform()->Parent(); t; t = t->Parent())
        if (auto* c = t->GetGameObject()->GetComponent<Canvas>()) root = c;
    return const_cast<Canvas*>(root);
}

int32_t Canvas::EffectiveSortingOrder() const {
    if (m_overrideSorting || IsRootCanvas()) return m_sortingOrder;
    // The root test above ends the recursion and guarantees a parent and a canvas above. A nested
    // order of 9 without override under a root of order 5 yields 5.
    return NearestOf(GetTransform()->Parent()->GetGameObject())->EffectiveSortingOrder();
}

int32_t Canvas::EffectiveSortingLayer() const {
    if (m_overrideSorting || IsRootCanvas()) return m_sortingLayerId;
    return NearestOf(GetTransform()->Parent()->GetGameObject())->EffectiveSortingLayer();
}

RectTransform* Canvas::GetRectTransform() const { return AsRectTransform(GetTransform()); }

Canvas* Canvas::NearestOf(const GameObject* go) {
    for (const Transform* t = go ? go->GetTransform() : nullptr; t; t = t->Parent())
        if (auto* c = t->GetGameObject()->GetComponent<Canvas>()) return c;
    return nullptr;
}

void Canvas::UpdateRootRect() {
    RectTransform* rect = GetRectTransform();
    if (!rect || m_renderMode == RenderMode::WorldSpace || !IsRootCanvas()) return;
    float w = static_cast<float>(Screen::Width());
    float h = static_cast<float>(Screen::Height());
    // Only this mode rewrites m_scaleFactor; with constant pixel size the stored factor stands.
    if (const CanvasScaling& scaling = Scaling(); scaling.mode == CanvasScaleMode::ScaleWithScreenSize)
        m_scaleFactor = scaling.FactorFor(w, h);
    float s = m_scaleFactor;
    // Run every frame something changed: settings that already hold to the bit are not set
    // again (setting them would change nothing either).
    const Vector2 size(w / s, h / s);
    if (!(SameBits(rect->AnchorMin(), Vector2::Zero()) && SameBits(rect->AnchorMax(), Vector2::Zero()) &&
          SameBits(rect->Pivot(), Vector2(0.5f, 0.5f)) && SameBits(rect->SizeDelta(), size))) {
        rect->SetAnchors(Vector2::Zero(), Vector2::Zero());
        rect->SetPivot(Vector2(0.5f, 0.5f));
        rect->SetSizeDelta(size);
    }
    if (!(rect->LocalScale() == Vector3(s, s, s))) rect->SetLocalScale(Vector3(s, s, s));
    // With the pivot in the middle, half the screen puts the lower left corner at the origin:
    // 1600x1200 at factor 2 gives size 800x600, scale 2 and position (800, 600).
    if (!(rect->Position() == Vector3(w * 0.5f, h * 0.5f, 0.0f))) rect->SetPosition(Vector3(w * 0.5f, h * 0.5f, 0.0f));
    if (!(rect->Rotation() == Quaternion(0.0f, 0.0f, 0.0f, 1.0f))) rect->SetRotation(Quaternion(0.0f, 0.0f, 0.0f, 1.0f));
}

void Canvas::Awake() {
    if (!GetRectTransform())
        Log::Error("Canvas on '" + GetGameObject()->Name() + "' needs a RectTransform; it draws nothing", GetGameObject());
    UpdateRootRect();
}

void Canvas::OnEnable() {
    if (auto* ui = UiSystem::Current()) ui->RegisterCanvas(this);
    UpdateRootRect();
}

void Canvas::OnDisable() {
    if (auto* ui = UiSystem::Current()) ui->UnregisterCanvas(this);
}

void CanvasGroup::SetAlpha(float alpha) {
    const float clamped = Mathf::Clamp01(alpha);
    // Leaving early keeps the change counter still, so results computed from the alphas stay
    // valid.
    if (clamped == m_alpha) return;
    // The drawing order stands: only the colours of what is drawn below the group change.
    if (UiSystem* ui = UiSystem::Current())
        ui->MarkRecoloured(GetTransform(), true);
    else
        ChangePlaces::MarkContent(this);
    ++s_alphaChanges;
    m_alpha = clamped;
}

CanvasGroup::State CanvasGroup::Combined(const GameObject* go) {
    State state;
    for (const Transform* t = go ? go->GetTransform() : nullptr; t; t = t->Parent()) {
        bool stop = false;
        const GameObject* at = t->GetGameObject();
        for (std::size_t i = 0; i < at->ComponentCount(); ++i) {
            Component* c = at->ComponentAt(i);
            // The role test comes before the cast because the static_cast is valid only for a
            // CanvasGroup.
            if (!(UiRolesOf(c) & kRoleCanvasGroup)) continue;
            auto* g = static_cast<CanvasGroup*>(c);
            if (!g->Enabled()) continue;
            state.alpha *= g->m_alpha;
            state.interactable = state.interactable && g->m_interactable;
            state.blocksRaycasts = state.blocksRaycasts && g->m_blocksRaycasts;
            // Only a flag is set, so other groups on the same object still count before the walk
            // ends. Disabled groups were skipped above and cannot stop it.
            if (g->m_ignoreParentGroups) stop = true;
        }
        if (stop) break;
    }
    return state;
}

}  // namespace Engine
