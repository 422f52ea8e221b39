#pragma once
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Vector3.h"

namespace Engine {
class RectTransform;
}

namespace VL::Utils {

// Scales an interface element together with its content: a holder rect named "Scaler" is
// inserted between the element and its children and scaled uniformly about the element's
// centre, while the element's size delta becomes its unscaled size times the scale, so it also
// takes less (or more) room in its parent's layout. A container whose children overflow calls
// SetScale(CurrentScale() / overflow) on each child's scaler. Enabling applies the current
// scale; disabling sets scale 1 and forgets the unscaled size; destroying the component moves
// the children back out of the holder (to the front of the element's children, in order) and
// destroys the holder. Its object must carry a layout rect; at most one per object.
class LayoutRectScaler : public Engine::Component {
public:
    static constexpr const char* SCALE_TRANSFORM_NAME = "Scaler";

    // The scale applied when enabled; may be preset before the component runs.
    float m_currentScale = 1.0f;

    float CurrentScale() const { return m_currentScale; }
    // Nothing at all for an object outside every scene (a template) or without a layout rect.
    // Otherwise records the unscaled size (the size delta) when none is recorded, stores the
    // scale, inserts the holder when there is none, scales the holder and resizes the element.
    // std::runtime_error "Something went wrong - could not create a scaler transform." when
    // no holder could be made; the children then stay where they were.
    void SetScale(float scale);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    Engine::RectTransform* ScaleTransform() const { return m_scaleTransform.Get(); }
    const std::optional<Engine::Vector3>& OriginalSize() const { return m_originalSize; }

private:
    void AddScaleTransform(Engine::RectTransform* element);
    void RemoveScaleTransform();

    Engine::Handle<Engine::RectTransform> m_scaleTransform;
    std::optional<Engine::Vector3> m_originalSize;
};

}  // namespace VL::Utils
