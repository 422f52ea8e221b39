#pragma once
#include "engine/core/Component.h"
#include "game/meta_ui/CanvasScreen.h"

// The chapter map's template: the chapter's name and the difficulty switch under the header bar,
// one page per chapter of the loaded campaign (each bound to its chapter, with a stage slot per
// stage of its longest chain), and the chapter buttons along the bottom.
namespace MetaMapScreenTemplate {

inline constexpr const char* NormalKey = "Map.Normal";
inline constexpr const char* HardKey = "Map.Hard";
// A chapter page's width: the map's view shows one page at a time.
inline constexpr float PageWidth = 1280.0f;
// Stage slots per row of a page.
inline constexpr int SlotsPerRow = 5;

// Makes the template (outside every scene) and returns its screen. With `stageScreen` a stage
// slot opens the stage screen on its stage; without one (the meta scene has none yet) it starts
// the fight on its stage with the selected cars, and the map selects the last team on showing
// while no car is selected.
CanvasScreen* Build(bool stageScreen);

}  // namespace MetaMapScreenTemplate

// On the map while it has no stage screen to send the player to: each time the map is shown with
// no car selected, the last team's cars (at most MetaCar::MaxSelectedCars) are selected, so that
// a stage slot can start a fight.
class MetaMapLastTeamSelection : public Engine::Component {
public:
    void OnEnable() override;
};
