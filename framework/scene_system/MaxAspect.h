#pragma once
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/RectTransform.h"

namespace VL::SceneSystem {

// Keeps an interface panel no wider than maxAspect times its height: each frame its width
// becomes min(maxAspect, screen width / screen height) times its current height (the size
// delta is set to that width and 0, so the height follows the anchors).
class MaxAspect : public Engine::Component {
public:
    float maxAspect = 0.72f;

    // The width over height the panel gets on a screen of this size.
    static float AspectFor(float maxAspect, int screenWidth, int screenHeight);

    void Start() override;
    void Update() override;

private:
    Engine::Handle<Engine::RectTransform> rect;
};

}  // namespace VL::SceneSystem
