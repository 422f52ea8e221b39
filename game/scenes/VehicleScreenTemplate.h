#pragma once
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

class CanvasScreen;
namespace Engine {
class GameObject;
}

// The vehicle screen's template for the meta scene's screen manager: the side panels of its
// modes around the showroom, the previous and next buttons, the unlock controls and the reveal's
// banners, and the showcase that places the car's model (or its crate) on a turntable of its own
// in the showroom, which the player turns by dragging anywhere on the page. The panels' places
// for the car's card, part slots and experience are left empty for those views.
class VehicleScreenTemplate {
public:
    static constexpr const char* CarRootName = "VehicleCar";
    static constexpr const char* TrainHeaderKey = "Vehicle.Train.Header";
    static constexpr const char* TrainDescKey = "Vehicle.Train.Desc";

    // Built in the meta scene after its showroom; without a showroom the models stand at the
    // origin and nothing turns them.
    static CanvasScreen* Build();

    // For the screen pictures: the vehicle screen on the first unlocked car in Info, in Train,
    // on the first locked car, and that car's unlock reveal.
    static void OpenInfo();
    static void OpenTrain();
    static void OpenLocked();
    static void OpenReveal();
};

// While the vehicle screen shows, the showroom's own turntable (another screen's car) steps
// aside for the showcase's.
class VehicleShowroomStage : public Engine::Component {
public:
    Engine::Handle<Engine::GameObject> m_Stage;

    void OnEnable() override;
    void OnDisable() override;
};
