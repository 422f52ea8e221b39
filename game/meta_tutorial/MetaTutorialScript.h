#pragma once
#include <memory>
#include <string>

class DialogueNPC;
class MetaTutorial;
struct MetaTutorialRewardGrant;
namespace Engine {
class Transform;
}
namespace VL::WindowSystem {
class Window;
}

// The meta tutorial the game ships: three sequences (assets under Meta/Tutorials) and their
// steps templates.
//  - After the battle tutorial: the hub, the map, the first stage's card, the stage page's
//    team button, a car of the team page's roster tapped into the team, and its fight button.
//  - After the first stage is won: the rewards screen and opening the first chest (a chest
//    opened before a restart is closed again first).
//  - After that: a part item granted, the car collection, the first car's vehicle screen,
//    installing the part on it (a run cut short takes back the part it gave, spare or fitted,
//    and nothing the player owned). It is played only in a game whose meta scene has the
//    collection and vehicle screens; until then it waits (the runner ends after the chests).
// Every sequence waits until the battle tutorial has been played.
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
    static constexpr const char* StageTeamButton = "Tutorial_Button_StageTeam";
    // The team page's roster: its first car is tapped into the team.
    static constexpr const char* TeamRosterContainer = "Tutorial_Container_TeamRoster";
    static constexpr const char* StagePlayButton = "Tutorial_Button_StagePlay";
    static constexpr const char* CollectionCarsContainer = "Tutorial_Container_CollectionCars";
    static constexpr const char* VehiclePartsContainer = "Tutorial_Container_VehicleParts";
    static constexpr const char* PartWindowInstallButton = "Tutorial_Button_PartInstall";

    // The objects of the shipped data the steps use.
    static constexpr const char* FirstStage = "Stage_Outskirts1";
    static constexpr const char* FirstCar = "Car_Ironstride";
    static constexpr const char* FirstPart = "Part_EngineNormal";

    // Registers the three steps templates (again: the builders are replaced).
    static void RegisterStepsTemplates();
    // The runner and its canvas over every sequence of the meta hub, in load order, each one
    // waiting for the battle tutorial; the meta hub must be initialised. A sequence whose screens
    // the meta scene's screen manager does not have is left out when the runner starts.
    static MetaTutorial* Build(Engine::Transform* parent = nullptr);
    // Whether the screen manager built for the meta scene has every screen the steps template
    // leads to (true for a name it does not know).
    static bool ScreensReachable(const std::string& stepsTemplate);

    // The speakers of the meta tutorial (the battle tutorial's), with their pictures for the
    // speech box; each call a new one.
    static std::shared_ptr<const DialogueNPC> Commander();
    static std::shared_ptr<const DialogueNPC> Mechanic();

    // The game's reward window for a tutorial's gift (the reward step's opener, installed by
    // Build while the runner it built stands): the gift's picture and count, granted when the player claims it; null without a
    // window manager, when the step grants it directly.
    static VL::WindowSystem::Window* OpenRewardWindow(const MetaTutorialRewardGrant& grant);
};
