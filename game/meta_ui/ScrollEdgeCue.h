#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/math/Vector2.h"
#include "engine/ui/ScrollRect.h"

namespace Engine {
class RectTransform;
}

// Shows that a horizontal row scrolls: at each end of the view where the content runs on past
// it, a fade over the cut card and an arrow pointing the way the row goes on; at an end the
// content does not pass, nothing. Follows the content every late step, so it holds while the
// row is dragged, snapped or filled anew.
class ScrollEdgeCue : public Engine::Component {
public:
    Engine::Handle<Engine::ScrollRect> m_Scroll;
    Engine::Handle<Engine::GameObject> m_Before;  // the cue at the left end
    Engine::Handle<Engine::GameObject> m_After;   // the cue at the right end

    // Adds the two cues, `width` canvas units wide, inside the scroll rect's view over its
    // content, and the component that shows them, on the scroll rect's object.
    static ScrollEdgeCue* Add(Engine::ScrollRect* scroll, float width);
    static constexpr const char* FadePicture = "Kit/ScrollFade";    // clear on the left, the backdrop on the right
    static constexpr const char* ArrowPicture = "Kit/ScrollArrow";  // a chevron pointing right, white

    void LateUpdate() override;
    // Shows or hides the cues for where the content stands now.
    void Refresh();
};
