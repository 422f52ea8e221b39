// Plays the whole campaign headless from a fresh save, the way a player would, chapter by
// chapter: the chapter's normal stages in order, then its hard stages (which the chapter's last
// normal stage opens), each up to `attempts` tries until it is won, with the automatic caster
// on. After a lost try the player replays a stage already won `grind` times for its rewards:
// the latest won stage whose chests hold tokens of the locked car nearest to its unlock, else
// of a team car that still needs tokens for its next star, else the latest stage won (that one
// too when no key is left, since a chest then stays shut). After every fight the rewards are
// spent: experience items on the lowest-levelled car owned (so a car unlocked late catches up),
// new cars unlocked, stars promoted, the parts a car needs crafted when they can be and
// installed (lowest tier first, then the car nearest its next tier), tiers raised, abilities
// upgraded while gold lasts; the chests of a win are opened while keys last, the player's
// level-up rewards (keys) are taken as the rewards screen takes them, and the team is made of
// the five strongest cars owned.
// Keys regenerate with time, so the run keeps its own clock: each fight advances it by the
// battle's time plus one minute of menus, a nominal play time (no pauses between sessions).
// Prints, per stage, the wins, losses and stars of the win, the replays before it, the player's
// level, keys and cars owned after it and the team that fought it (car:level/stars/tier); a
// stage not open when its turn comes is reported as such and not played.
// With --starting-team no car is ever unlocked: the starting cars fight every stage alone.
//   CampaignRun [--attempts N] [--grind N] [--chapters N] [--seed N] [--starting-team]
// With --stage ID it plays that one stage instead, the team at --level N and its abilities at
// --ability-level N (1 by default), and prints the battle second by second: each car's place,
// hit points and status.
//   CampaignRun --stage Stage_Outskirts4 [--level N] [--ability-level N] [--seed N]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/io/DataFolder.h"
#include "framework/meta_system/Meta.h"
#include "game/progression/MetaAbility.h"
#include "game/progression/MetaCar.h"
#include "game/progression/MetaFight.h"
#include "game/progression/MetaItem.h"
#include "game/progression/MetaKey.h"
#include "game/progression/MetaLocation.h"
#include "game/progression/MetaPlayer.h"
#include "game/progression/MetaStage.h"
#include "game/progression/MetaTimeManager.h"
#include "harness/HeadlessGame.h"

namespace fs = std::filesystem;
using VL::MetaSystem::Meta;

namespace {

// Every car, by id: the hub's own order need not repeat from one process to the next, and the
// run's choices (ties of level and might) must, so that a seed gives the same run.
std::vector<MetaCar*> Cars() {
    std::vector<MetaCar*> cars = Meta::Instance()->FindObjects<MetaCar>();
    std::sort(cars.begin(), cars.end(), [](MetaCar* a, MetaCar* b) { return a->metaID() < b->metaID(); });
    return cars;
}

// With `unlock` false no car joins the team: the run then tells what the starting cars alone can do.
void SpendRewards(const std::vector<MetaCar*>& team, bool unlock) {
    // The chests of the last win, as many as there are keys for.
    if (MetaFight::Initialized() && MetaFight::Instance()->CurrentState() == MetaFight::State::Win) {
        MetaFight* fight = MetaFight::Instance();
        fight->BeginChestSequence();
        for (int32_t i = 0; i < fight->ChestCount(); ++i) fight->ApplyChest(i);
    }
    // The rewards screen grants the player's level-up rewards (keys and the key limit).
    if (MetaPlayer* player = MetaPlayer::local(); player && player->RewardsPending()) player->ApplyRewards(false);
    // The parts go to the cars of the lowest tier first, so that the team rises together, and
    // among those to the car nearest to its next tier, so that a set is finished, not spread.
    std::vector<MetaCar*> cars = team;
    auto installed = [](const MetaCar* car) {
        int count = 0;
        for (const auto state : car->tierItemsState()) count += state == MetaCar::ItemState::Installed ? 1 : 0;
        return count;
    };
    std::stable_sort(cars.begin(), cars.end(), [&](MetaCar* a, MetaCar* b) {
        if (a->tier() != b->tier()) return a->tier() < b->tier();
        return installed(a) > installed(b);
    });
    // Experience items, one at a time, to the lowest owned car that can still level up: a car
    // unlocked late catches up with the team this way.
    std::vector<MetaCar*> owned;
    for (MetaCar* car : Cars())
        if (car->unlocked()) owned.push_back(car);
    for (MetaXpItem* item : Meta::Instance()->FindObjects<MetaXpItem>())
        while (item->count() > 0) {
            MetaCar* lowest = nullptr;
            for (MetaCar* car : owned)
                if (car->LevelUpAllowed() && (!lowest || car->carLevel() < lowest->carLevel())) lowest = car;
            if (!lowest) break;
            lowest->SetExperience(lowest->experience() + item->Gain);
            item->SetCount(item->count() - 1);
        }
    if (unlock)
        for (MetaCar* car : Cars())
            if (car->UnlockPossible()) car->Unlock();
    for (MetaCar* car : cars) {
        while (car->PromotePossible() && car->Promote()) {
        }
        // A part the car needs and does not hold is crafted from lesser parts when it can be.
        const auto states = car->tierItemsState();
        for (std::size_t slot = 0; slot < MetaCar::SlotCount; ++slot) {
            if (states[slot] == MetaCar::ItemState::NeedItem && car->RequiredItems())
                if (MetaPartItem* part = (*car->RequiredItems())[slot].Get(); part && part->CraftPossible())
                    part->Craft();
            car->InstallItem(slot);
        }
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
        text += car->metaID().substr(car->metaID().rfind('_') + 1) + ":" + std::to_string(car->carLevel()) + "/" +
                std::to_string(car->starLevel()) + "/" + std::to_string(car->tier());
    }
    return text;
}

// The cars whose tokens a stage's chests may hold.
std::vector<MetaCar*> ChestCars(const MetaStage& stage) {
    std::vector<MetaCar*> cars;
    for (const auto& reward : stage.slotRewards)
        if (auto* car = dynamic_cast<MetaCar*>(reward.Get())) cars.push_back(car);
    return cars;
}

// The stage a stuck player replays: the latest won stage with tokens of the locked car nearest
// to its unlock, else of a team car short of tokens for its next star, else the latest won.
MetaStage* StageToGrind(const std::vector<MetaStage*>& won, const std::vector<MetaCar*>& team) {
    if (won.empty()) return nullptr;
    MetaStage* best = nullptr;
    float nearest = -1.0f;
    for (MetaStage* stage : won)
        for (MetaCar* car : ChestCars(*stage))
            if (!car->unlocked() && car->UnlockTokensRequired() > 0) {
                const float share = static_cast<float>(car->tokens()) / static_cast<float>(car->UnlockTokensRequired());
                if (share >= nearest) {
                    nearest = share;
                    best = stage;
                }
            }
    // Without a key no chest opens: then only the experience and gold of the latest stage count.
    const MetaResource* keys = MetaResource::keys();
    if (!keys || keys->count() <= 0) return won.back();
    if (best) return best;
    for (auto it = won.rbegin(); it != won.rend(); ++it)
        for (MetaCar* car : ChestCars(**it))
            if (std::find(team.begin(), team.end(), car) != team.end() && car->PromoteTokensRequired() > car->tokens())
                return *it;
    return won.back();
}

}  // namespace

int main(int argc, char** argv) {
    std::string onlyStage;
    int level = 1;
    int abilityLevel = 1;
    int attempts = 3;
    int grind = 3;
    int chapters = 99;
    uint32_t seed = 1;
    bool unlock = true;
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        if (flag == "--starting-team") {
            unlock = false;
            continue;
        }
        // Every other flag takes a value.
        if (i + 1 >= argc) break;
        const char* given = argv[++i];
        if (flag == "--stage") {
            onlyStage = given;
            continue;
        }
        const long value = std::strtol(given, nullptr, 10);
        if (flag == "--attempts") attempts = static_cast<int>(value);
        else if (flag == "--grind") grind = static_cast<int>(value);
        else if (flag == "--level") level = static_cast<int>(value);
        else if (flag == "--ability-level") abilityLevel = static_cast<int>(value);
        else if (flag == "--chapters") chapters = static_cast<int>(value);
        else if (flag == "--seed") seed = static_cast<uint32_t>(value);
    }
    // The game data as the game finds them; a run without them would prove nothing.
    std::string assetsProblem;
    if (!Engine::DataFolder::CheckAssetsPath(Engine::DataFolder::AssetsPath(), assetsProblem)) {
        std::fprintf(stderr, "CampaignRun: %s\n", assetsProblem.c_str());
        return 1;
    }
    Engine::Log::SetConsoleEnabled(false);
    const fs::path data = fs::temp_directory_path() / ("campaign-run-" + std::to_string(std::random_device{}()));
    fs::create_directories(data);
    int status = 0;
    // The campaign's clock outlives the game that reads it.
    VL::MetaSystem::DateTime now;
    {
        HeadlessGame game(data);
        if (!game.Runner().Boot()) {
            std::fprintf(stderr, "CampaignRun: the game did not reach the meta scene\n");
            status = 1;
        } else if (!onlyStage.empty()) {
            std::vector<MetaCar*> team = StrongestTeam();
            for (MetaCar* car : team) {
                car->SetCarLevel(level);
                for (const auto& ability : car->AbilityList())
                    if (ability) ability->SetLevel(abilityLevel);
            }
            const StageRunner::Result r = game.Runner().Play(onlyStage, seed, team, true);
            if (!r.error.empty()) std::fprintf(stderr, "CampaignRun: %s\n", r.error.c_str());
            std::printf("team %s\n", Names(team).c_str());
            for (const std::string& line : r.digest) std::printf("%s\n", line.c_str());
            status = r.error.empty() ? 0 : 1;
        } else {
            std::printf("%-22s %4s %6s %5s %7s %8s %6s %4s %4s  %s\n", "stage", "wins", "losses", "stars", "replays",
                        "battle_s", "player", "keys", "cars", "team (car:level/stars/tier)");
            const auto started = std::chrono::steady_clock::now();
            // The run's own clock: a battle's time plus a minute of menus pass per fight.
            now = MetaTimeManager::DeviceUtc();
            if (MetaTimeManager::Initialized()) MetaTimeManager::Instance()->SetDeviceClock([&now] { return now; });
            auto play = [&](const std::string& id, uint32_t fightSeed, const std::vector<MetaCar*>& team) {
                const StageRunner::Result r = game.Runner().Play(id, fightSeed, team);
                now.ticks += static_cast<int64_t>((r.battleSeconds + 60.0) * VL::MetaSystem::TimeSpan::TicksPerSecond);
                if (!r.error.empty()) std::fprintf(stderr, "%s: %s\n", id.c_str(), r.error.c_str());
                return r;
            };
            int stagesWon = 0, stagesPlayed = 0;
            std::vector<MetaStage*> won;
            std::vector<MetaStage*> order;
            for (const auto& chapter : MetaLocation::globalLocations())
                for (const char* difficulty : {"Normal", "Hard"})
                    for (MetaStage* stage : StageRunner::Stages(difficulty))
                        if (stage->chapter.Get() == chapter.Get() && stage->ChapterIndex() <= chapters)
                            order.push_back(stage);
            if (order.empty()) {
                std::fprintf(stderr, "CampaignRun: the game data in \"%s\" hold no stage to play\n",
                             Engine::DataFolder::AssetsPath().string().c_str());
                status = 1;
            }
            for (MetaStage* stage : order) {
                int wins = 0, losses = 0, stars = 0, replays = 0;
                double seconds = 0.0;
                const bool open = stage->unlocked();
                std::vector<MetaCar*> team = StrongestTeam();
                std::string teamText = Names(team);
                for (int a = 0; a < attempts && wins == 0 && open; ++a) {
                    if (a > 0)
                        for (int g = 0; g < grind && !won.empty(); ++g, ++replays) {
                            play((unlock ? StageToGrind(won, team) : won.back())->metaID(), seed++, team);
                            SpendRewards(team, unlock);
                            team = StrongestTeam();
                        }
                    teamText = Names(team);
                    const StageRunner::Result r = play(stage->metaID(), seed++, team);
                    seconds = r.battleSeconds;
                    if (r.finished && r.win) {
                        ++wins;
                        stars = r.stars;
                    } else {
                        ++losses;
                    }
                    SpendRewards(team, unlock);
                    team = StrongestTeam();
                }
                ++stagesPlayed;
                if (wins > 0) {
                    ++stagesWon;
                    won.push_back(stage);
                }
                const MetaPlayer* player = MetaPlayer::local();
                const MetaResource* keys = MetaResource::keys();
                int owned = 0;
                for (MetaCar* car : Cars()) owned += car->unlocked() ? 1 : 0;
                std::printf("%-22s %4d %6d %5d %7d %8.1f %6d %4d %4d  %s%s\n", stage->metaID().c_str(), wins, losses,
                            stars, replays, seconds, player ? player->level() : 0, keys ? keys->count() : 0, owned,
                            teamText.c_str(), open ? "" : "  (not open)");
                std::fflush(stdout);
            }
            const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
            if (!order.empty()) std::printf("won %d of %d stages in %.1f s\n", stagesWon, stagesPlayed, wall);
        }
    }
    std::error_code ignored;
    fs::remove_all(data, ignored);
    return status;
}
