#pragma once
#include "engine/core/Component.h"
#include "engine/core/ChangePlaces.h"

namespace Engine {

// Clips everything below its object to its layout rect, in drawing (a clip rect pushed
// before the children and popped after them) and in hit testing (points outside the rect do
// not reach the children). The graphic on the mask's own object is drawn only when
// showMaskGraphic is set; it takes hits either way. Nested canvases that override sorting
// are drawn on their own and are not clipped.
class Mask : public Component {
public:
    bool ShowMaskGraphic() const { return m_showMaskGraphic; }
    void SetShowMaskGraphic(bool value) { ChangePlaces::Mark(this); m_showMaskGraphic = value; }

private:
    bool m_showMaskGraphic = true;
};

}  // namespace Engine
