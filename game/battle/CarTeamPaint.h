#pragma once
#include "engine/core/Component.h"
#include "engine/math/Color.h"

// On a car model's look (the object CarModelBuilder made, named after the model): once the car
// is in the battle, repaints the body and the weapon in its team's colour, the battle settings'
// team-indicator colours (blue allies, red enemies without settings). A car in a meta screen
// (its container in meta mode) has no team there and is the player's own: it wears the allies'
// paint. The painted meshes are shared by every car of one model and team.
class CarTeamPaint : public Engine::Component {
public:
    static constexpr Engine::Color DefaultAllyColor{0.2f, 0.45f, 1.0f, 1.0f};
    static constexpr Engine::Color DefaultEnemyColor{1.0f, 0.25f, 0.2f, 1.0f};

    void Start() override;
    // True once the meshes were swapped for the team's.
    bool Painted() const { return m_painted; }

private:
    bool m_painted = false;
};
