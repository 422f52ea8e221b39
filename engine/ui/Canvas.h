#pragma once
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/CanvasCamera.h"
#include "engine/core/ChangePlaces.h"
#include "engine/math/Vector2.h"

#include <optional>

namespace Engine {

class RectTransform;

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

// How a screen-space root canvas turns screen pixels into its own units.
//   ConstantPixelSize: its scale factor, as set (1 by default).
//   ScaleWithScreenSize: the factor follows the screen against a reference resolution, the
//   size the interface was laid out for. MatchWidthOrHeight blends the two ratios
//   logarithmically by matchWidthOrHeight (0 follows the width, 1 the height); Expand takes
//   the smaller ratio, so the canvas is never smaller than the reference in either direction
//   and everything laid out for the reference fits; Shrink takes the larger one.
enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize };
enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };
struct CanvasScaling {
    CanvasScaleMode mode = CanvasScaleMode::ConstantPixelSize;
    Vector2 referenceResolution{800.0f, 600.0f};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0.0f;

    // The scale factor for a screen of that size; 1 for constant pixel size or a degenerate size.
    float FactorFor(float screenWidth, float screenHeight) const;
};

// The root of an interface tree, or a nested part of one. Everything under an enabled canvas
// on active objects is drawn in hierarchy order (later siblings on top) and hit-tested in the
// reverse order. Root canvases, and nested canvases that override sorting, are drawn by
// (pass, sorting layer, sorting order), ties in hierarchy order; a nested canvas that does
// not override sorting is drawn inline with its parent. A disabled canvas hides its subtree.
// A root canvas in a screen-space mode covers the screen: its rect is driven to
// Screen size / scale factor, scaled by the scale factor, so that world x and y are pixels.
// The object must carry a RectTransform.
class Canvas : public Component {
public:
    RenderMode GetRenderMode() const { return m_renderMode; }
    void SetRenderMode(RenderMode mode);
    // For a nested canvas the order counts only while it overrides sorting.
    int32_t SortingOrder() const { return m_sortingOrder; }
    void SetSortingOrder(int32_t order) { ChangePlaces::Mark(this); m_sortingOrder = order; }
    bool OverrideSorting() const { return m_overrideSorting; }
    void SetOverrideSorting(bool value) { ChangePlaces::Mark(this); m_overrideSorting = value; }
    // Sorting layers draw in ascending id order; 0 is the default layer.
    int32_t SortingLayerId() const { return m_sortingLayerId; }
    void SetSortingLayerId(int32_t id) { ChangePlaces::Mark(this); m_sortingLayerId = id; }
    // Pixels per canvas unit of a screen-space root canvas (always 1 or above 0). Setting it
    // gives the canvas constant pixel size.
    float ScaleFactor() const { return m_scaleFactor; }
    void SetScaleFactor(float factor);
    // The canvas's own scaling, or, without one, the interface's default (UiSystem).
    const CanvasScaling& Scaling() const;
    void SetScaling(const CanvasScaling& scaling);
    float ReferencePixelsPerUnit() const { return m_referencePixelsPerUnit; }
    void SetReferencePixelsPerUnit(float value) { ChangePlaces::Mark(this); m_referencePixelsPerUnit = value; }
    // The camera of a camera-space or world-space canvas; a component implementing
    // ICanvasCamera, or absent.
    Handle<Component> WorldCamera() const { return m_worldCamera; }
    void SetWorldCamera(Component* camera) { ChangePlaces::Mark(this); m_worldCamera = camera; }
    // The camera used to hit-test and project this canvas: null for the overlay, and for a
    // camera-space canvas without a camera (which then behaves as an overlay).
    const ICanvasCamera* EventCamera() const;
    // True when the canvas is drawn in the overlay pass (after the world).
    bool IsOverlay() const;

    bool IsRootCanvas() const;
    // The topmost canvas above this one (itself when it is a root).
    Canvas* RootCanvas() const;
    // The sorting that applies to this canvas: its own when root or overriding, else its
    // parent canvas's.
    int32_t EffectiveSortingOrder() const;
    int32_t EffectiveSortingLayer() const;
    RectTransform* GetRectTransform() const;

    // The canvas an element belongs to: the nearest canvas on the object or above it.
    static Canvas* NearestOf(const GameObject* go);
    // Drives the rect of a screen-space root canvas to the screen; the layout step calls it.
    void UpdateRootRect();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    RenderMode m_renderMode = RenderMode::ScreenSpaceOverlay;
    int32_t m_sortingOrder = 0;
    int32_t m_sortingLayerId = 0;
    bool m_overrideSorting = false;
    float m_scaleFactor = 1.0f;
    std::optional<CanvasScaling> m_scaling;
    float m_referencePixelsPerUnit = 100.0f;
    Handle<Component> m_worldCamera;
};

// Fades and gates a subtree: alpha multiplies into every graphic below; interactable
// gates the selectables below; blocksRaycasts lets the graphics below take hits. With
// ignoreParentGroups the groups above this one do not apply to this subtree.
class CanvasGroup : public Component {
public:
    float Alpha() const { return m_alpha; }
    // Clamped to 0..1.
    void SetAlpha(float alpha);
    bool Interactable() const { return m_interactable; }
    void SetInteractable(bool value) { ChangePlaces::Mark(this); m_interactable = value; }
    bool BlocksRaycasts() const { return m_blocksRaycasts; }
    void SetBlocksRaycasts(bool value) { ChangePlaces::Mark(this); m_blocksRaycasts = value; }
    bool IgnoreParentGroups() const { return m_ignoreParentGroups; }
    void SetIgnoreParentGroups(bool value) { ChangePlaces::Mark(this); m_ignoreParentGroups = value; }

    // The combined effect of the enabled groups on the object and above it.
    struct State {
        float alpha = 1.0f;
        bool interactable = true;
        bool blocksRaycasts = true;
    };
    static State Combined(const GameObject* go);

    // How many times any group's alpha has changed: what was computed from the alphas stands
    // while this stays the same.
    static uint64_t AlphaChanges() { return s_alphaChanges; }

private:
    static inline uint64_t s_alphaChanges = 0;  // main thread only
    float m_alpha = 1.0f;
    bool m_interactable = true;
    bool m_blocksRaycasts = true;
    bool m_ignoreParentGroups = false;
};

// Makes the graphics that belong to its canvas (nearest canvas) take pointer hits. A canvas
// without an enabled raycaster is drawn but never hit, nested canvases included.
class GraphicRaycaster : public Component {
public:
    enum class BlockingObjects { None, TwoD, ThreeD, All };

    // Graphics turned away from the viewer are not hit.
    bool IgnoreReversedGraphics() const { return m_ignoreReversedGraphics; }
    void SetIgnoreReversedGraphics(bool value) { ChangePlaces::Mark(this); m_ignoreReversedGraphics = value; }
    // Kept as a setting; the headless engine has no physics objects in front of canvases.
    BlockingObjects GetBlockingObjects() const { return m_blockingObjects; }
    void SetBlockingObjects(BlockingObjects value) { ChangePlaces::Mark(this); m_blockingObjects = value; }

private:
    bool m_ignoreReversedGraphics = true;
    BlockingObjects m_blockingObjects = BlockingObjects::None;
};

}  // namespace Engine
