#pragma once
#include <memory>

class DialogueNPC;
class MetaTutorial;
namespace Engine {
class Transform;
}

// The meta tutorial the game ships: three sequences (assets under Meta/Tutorials) and their
// steps templates.
//  - After the battle tutorial: the hub, the map, the first stage's card, its play button.
//  - After the first stage is won: the rewards screen and opening the first chest (a chest
//    opened before a restart is closed again first).
//  - After that: a part item granted, the vehicle screen, installing the part on the first car
//    (a part installed before a restart is taken off first).
// The steps find the screens' elements by the names below, which the screens register with
// NamedObject; a name not yet registered keeps its step waiting (with a warning each frame).
class MetaTutorialScript {
public:
    static constexpr const char* FirstStageSteps = "MetaTutorial_FirstStage";
    static constexpr const char* RewardsSteps = "MetaTutorial_Rewards";
    static constexpr const char* VehicleSteps = "MetaTutorial_Vehicle";

    // The elements the steps point at.
    static constexpr const char* HubMapButton = "Tutorial_Button_HubMap";
    static constexpr const char* HubVehicleButton = "Tutorial_Button_HubVehicle";
    static constexpr const char* MapStagesContainer = "Tutorial_Container_MapStages";
    static constexpr const char* StagePlayButton = "Tutorial_Button_StagePlay";
    static constexpr const char* VehiclePartsContainer = "Tutorial_Container_VehicleParts";
    static constexpr const char* PartWindowInstallButton = "Tutorial_Button_PartInstall";

    // The objects of the shipped data the steps use.
    static constexpr const char* FirstStage = "Stage_Outskirts1";
    static constexpr const char* FirstCar = "Car_Ironstride";
    static constexpr const char* FirstPart = "Part_EngineNormal";

    // Registers the three steps templates (again: the builders are replaced).
    static void RegisterStepsTemplates();
    // The runner and its canvas over every sequence of the meta hub, in load order; the hub
    // must be initialised.
    static MetaTutorial* Build(Engine::Transform* parent = nullptr);

    // The speakers of the meta tutorial (the battle tutorial's), with their pictures for the
    // speech box; each call a new one.
    static std::shared_ptr<const DialogueNPC> Commander();
    static std::shared_ptr<const DialogueNPC> Mechanic();
};
