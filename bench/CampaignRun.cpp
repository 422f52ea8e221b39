// Plays the whole campaign headless from a fresh save, the way a player would: each stage of the
// normal chain, then of the hard chain, in order, up to three attempts until it is won, with the
// automatic caster on; after every fight the rewards are spent on the cars (experience items on the
// lowest-levelled car of the team, new cars unlocked, stars promoted, parts installed and tiers
// raised, abilities upgraded) and the team is made of the five strongest cars. Prints, per stage,
// the wins, losses and stars of the best win.
//   CampaignRun [--attempts N] [--chapters N] [--seed N]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "framework/meta_system/Meta.h"
#include "game/progression/MetaAbility.h"
#include "game/progression/MetaCar.h"
#include "game/progression/MetaItem.h"
#include "game/progression/MetaLocation.h"
#include "game/progression/MetaStage.h"
#include "harness/HeadlessGame.h"

namespace fs = std::filesystem;
using VL::MetaSystem::Meta;

namespace {

std::vector<MetaCar*> Cars() { return Meta::Instance()->FindObjects<MetaCar>(); }

void SpendRewards(const std::vector<MetaCar*>& team) {
    std::vector<MetaCar*> cars = team;
    // Experience items, one at a time, to the lowest car that can still level up.
    for (MetaXpItem* item : Meta::Instance()->FindObjects<MetaXpItem>())
        while (item->count() > 0) {
            MetaCar* lowest = nullptr;
            for (MetaCar* car : cars)
                if (car->LevelUpAllowed() && (!lowest || car->carLevel() < lowest->carLevel())) lowest = car;
            if (!lowest) break;
            lowest->SetExperience(lowest->experience() + item->Gain);
            item->SetCount(item->count() - 1);
        }
    for (MetaCar* car : Cars())
        if (car->UnlockPossible()) car->Unlock();
    for (MetaCar* car : cars) {
        while (car->PromotePossible() && car->Promote()) {
        }
        for (std::size_t slot = 0; slot < MetaCar::SlotCount; ++slot) car->InstallItem(slot);
        if (car->TierUpPossible()) car->TierUp();
    }
    // Abilities: the cheapest upgrade first, round the team, while gold lasts.
    bool upgraded = true;
    while (upgraded) {
        upgraded = false;
        for (MetaCar* car : cars)
            for (const auto& handle : car->AbilityList())
                if (MetaAbility* ability = handle.Get(); ability && ability->UpgradePossible() && ability->Upgrade())
                    upgraded = true;
    }
}

std::vector<MetaCar*> StrongestTeam() {
    std::vector<MetaCar*> owned;
    for (MetaCar* car : Cars())
        if (car->unlocked()) owned.push_back(car);
    std::stable_sort(owned.begin(), owned.end(), [](MetaCar* a, MetaCar* b) { return a->might() > b->might(); });
    if (owned.size() > static_cast<std::size_t>(MetaCar::MaxSelectedCars)) owned.resize(MetaCar::MaxSelectedCars);
    return owned;
}

std::string Names(const std::vector<MetaCar*>& team) {
    std::string text;
    for (MetaCar* car : team) {
        if (!text.empty()) text += ",";
        text += car->metaID().substr(car->metaID().rfind('_') + 1) + ":" + std::to_string(car->carLevel());
    }
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    int attempts = 3;
    int chapters = 99;
    uint32_t seed = 1;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        const long value = std::strtol(argv[i + 1], nullptr, 10);
        if (flag == "--attempts") attempts = static_cast<int>(value);
        else if (flag == "--chapters") chapters = static_cast<int>(value);
        else if (flag == "--seed") seed = static_cast<uint32_t>(value);
    }
    Engine::Log::SetConsoleEnabled(false);
    const fs::path data = fs::temp_directory_path() / ("campaign-run-" + std::to_string(std::random_device{}()));
    fs::create_directories(data);
    int status = 0;
    {
        HeadlessGame game(data);
        if (!game.Runner().Boot()) {
            std::fprintf(stderr, "CampaignRun: the game did not reach the meta scene\n");
            status = 1;
        } else {
            std::printf("%-22s %4s %6s %5s %8s  %s\n", "stage", "wins", "losses", "stars", "battle_s", "team (car:level)");
            const auto started = std::chrono::steady_clock::now();
            int stagesWon = 0, stagesPlayed = 0;
            for (const char* difficulty : {"Normal", "Hard"})
                for (MetaStage* stage : StageRunner::Stages(difficulty)) {
                    if (stage->ChapterIndex() > chapters) continue;
                    int wins = 0, losses = 0, stars = 0;
                    double seconds = 0.0;
                    std::vector<MetaCar*> team = StrongestTeam();
                    const std::string teamText = Names(team);
                    for (int a = 0; a < attempts && wins == 0; ++a) {
                        const StageRunner::Result r = game.Runner().Play(stage->metaID(), seed++, team);
                        seconds = r.battleSeconds;
                        if (!r.error.empty()) std::fprintf(stderr, "%s: %s\n", stage->metaID().c_str(), r.error.c_str());
                        if (r.finished && r.win) {
                            ++wins;
                            stars = r.stars;
                        } else {
                            ++losses;
                        }
                        SpendRewards(team);
                        team = StrongestTeam();
                    }
                    ++stagesPlayed;
                    stagesWon += wins > 0 ? 1 : 0;
                    std::printf("%-22s %4d %6d %5d %8.1f  %s\n", stage->metaID().c_str(), wins, losses, stars, seconds,
                                teamText.c_str());
                    std::fflush(stdout);
                }
            const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
            std::printf("won %d of %d stages in %.1f s\n", stagesWon, stagesPlayed, wall);
        }
    }
    std::error_code ignored;
    fs::remove_all(data, ignored);
    return status;
}
