#pragma once
#include "engine/core/Component.h"
#include "game/meta_ui/CanvasScreen.h"

// The hub's template: the last team's cars along the bottom, the showroom's car in view above
// them, and the buttons to the map, the collection and the shop.
namespace HubScreenTemplate {

inline constexpr const char* BattleKey = "Hub.Battle";
inline constexpr const char* CollectionKey = "Hub.Collection";
inline constexpr const char* ShopKey = "Hub.Shop";
// Team positions; a team has at most this many cars.
inline constexpr int TeamPositions = 5;

// Makes the template (outside every scene) and returns its screen.
CanvasScreen* Build();

}  // namespace HubScreenTemplate

// On the hub: each time the hub is shown, the showroom behind it shows the last team's first car
// (the hub's own order), or nothing without a team.
class HubShowroomCar : public Engine::Component {
public:
    void OnEnable() override;
};
