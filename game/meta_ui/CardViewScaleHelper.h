#pragma once
#include "engine/core/Component.h"

// Scales a card view every frame so that it fills its parent's rect (its own rect when it has
// no parent rect). A view with no width or height keeps the scale it has.
class CardViewScaleHelper : public Engine::Component {
public:
    void CalculateScale();

    void Start() override { CalculateScale(); }
    void Update() override { CalculateScale(); }
};
