#pragma once
#include <filesystem>
#include <vector>

#include "framework/meta_system/Meta.h"
#include "game/progression/MetaCar.h"
#include "game/progression/MetaFight.h"
#include "game/progression/MetaStage.h"
#include "harness/HeadlessGame.h"

// Writes into `dir` a save past the tutorials whose fight is under way: five cars against
// Outskirts 6's first wave of five. Starting over it, the game resumes the fight in the arena.
inline bool PrepareBattle(const std::filesystem::path& dir) {
    HeadlessGame game(dir);
    if (!game.Runner().Boot()) return false;
    std::vector<MetaCar*> team;
    for (const char* id : {"Car_Ironstride", "Car_Tanking", "Car_VoduZired", "Car_Bomblin", "Car_Reradaduvuv"}) {
        auto* car = dynamic_cast<MetaCar*>(VL::MetaSystem::Meta::Instance()->FindObject(id));
        if (!car) return false;
        car->SetUnlocked(true);
        team.push_back(car);
    }
    auto* stage = dynamic_cast<MetaStage*>(VL::MetaSystem::Meta::Instance()->FindObject("Stage_Outskirts6"));
    if (!stage) return false;
    MetaFight::Instance()->SetGameplayTutorialCompleted(true);
    MetaFight::Instance()->Run(stage, team, true);
    VL::MetaSystem::Meta::Instance()->ForceSave();
    return true;
}
