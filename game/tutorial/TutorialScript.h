#pragma once
#include <memory>

class DialogueNPC;
class GameplayTutorial;

// The battle tutorial the game ships: a short first fight. Three allies take the road, a story
// line sets the scene, the commander and the mechanic talk, a first wave drives in, the mechanic
// teaches the special on the attacker's skill portrait (the battle frozen until the tap), a
// second wave comes, and the tutorial ends into the meta scene. Texts are locale keys.
class TutorialScript {
public:
    static constexpr const char* RunnerName = "GameplayTutorial";
    // The cars of the script, by asset name.
    static constexpr const char* Attacker = "Car_Ironstride";
    static constexpr const char* Defender = "Car_Tanking";
    static constexpr const char* Support = "Car_VoduZired";

    // The speakers, each call a new one; their pictures are the cars' portraits.
    static std::shared_ptr<const DialogueNPC> MakeCommander();
    static std::shared_ptr<const DialogueNPC> MakeMechanic();

    // Builds the runner and its steps in the current scene; the meta hub must be initialised
    // for the cars to be found (without it the spawn steps have no cars and say so).
    static GameplayTutorial* Build();
};
