#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

class CanvasScreen;
namespace Engine {
class GameObject;
class RenderAsset;
}

// The vehicle screen's template for the meta scene's screen manager: the side panels of its
// modes around the showroom, the previous and next buttons, the unlock controls and the reveal's
// banners, and the showcase that places the car's model (or its crate) on a turntable of its own
// in the showroom, which the player turns by dragging anywhere on the page.
//
// The places of the car's card, its part slots, its experience and its unlock tokens are empty
// rects named CardPlace, PartsPlace, ExperiencePlace and TokensPlace, for those views to fill.
class VehicleScreenTemplate {
public:
    static constexpr const char* CarRootName = "VehicleCar";
    static constexpr const char* TrainHeaderKey = "Vehicle.Train.Header";
    static constexpr const char* TrainDescKey = "Vehicle.Train.Desc";
    // A training tile's experience gain, with the item's "$(Gain)".
    static constexpr const char* TrainGainKey = "Vehicle.Train.Gain";
    // The caption over the stats' growth column.
    static constexpr const char* StatsPerLevelKey = "Vehicle.Stats.PerLevel";
    static constexpr const char* CardPlace = "CardPlace";
    static constexpr const char* PartsPlace = "PartsPlace";
    static constexpr const char* ExperiencePlace = "ExperiencePlace";
    static constexpr const char* TokensPlace = "TokensPlace";

    // Built in the meta scene after its showroom. The turntable, the crate template the locked
    // cars are shown in and what the crate is made of belong to the scene being built and go
    // with it, so that visits to the meta scene leave nothing behind. Without a showroom the
    // models stand at the scene's origin.
    static CanvasScreen* Build();

    // For the screen pictures: the vehicle screen on the first unlocked car in Info, in Train,
    // on the first locked car, and that car's unlock reveal.
    static void OpenInfo();
    static void OpenTrain();
    static void OpenLocked();
    static void OpenReveal();
};

// On the showcase's turntable in the scene: frees the objects and render assets the vehicle
// screen's template made outside every scene (its own object and the crate template) when the
// scene goes.
class VehicleTemplateKeeper : public Engine::Component {
public:
    std::vector<Engine::Handle<Engine::GameObject>> m_Templates;
    std::vector<Engine::Handle<Engine::RenderAsset>> m_Assets;

    void OnDestroy() override;
};

// While the vehicle screen shows, the showroom's own turntable (another screen's car) steps
// aside for the showcase's.
class VehicleShowroomStage : public Engine::Component {
public:
    Engine::Handle<Engine::GameObject> m_Stage;

    void OnEnable() override;
    void OnDisable() override;
};
