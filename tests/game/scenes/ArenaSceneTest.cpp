/*
 * Plays fights in the arena scene through the whole running game and checks what the player would
 * get: waves, result, interface, pause, darkening and spawned cars. Each test starts the game,
 * passes through the meta scene into the arena, and only then takes the match director and the
 * other managers from their singletons. Two tests fight a small written stage with one car, the
 * other two the shipped first stage. The battle moves on only through Step, so a test makes a
 * change, steps a bounded number of frames and then looks. Cars are counted or killed only after
 * the director has released a wave.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/io/DataFolder.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/WorldFrame.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RichTextLabel.h"
#include "engine/ui/Sprite.h"
#include "framework/window_system/WindowManager.h"
#include "game/battle/BattleServices.h"
#include "game/battle/CameraManager.h"
#include "game/battle/CarAudio.h"
#include "game/battle/Car.h"
#include "game/battle/CarAnimation.h"
#include "game/battle/CarAnimationEvents.h"
#include "game/battle/CarContainer.h"
#include "game/battle/CarMovement.h"
#include "game/battle/ChunkManager.h"
#include "game/battle/LaneManager.h"
#include "game/battle/MatchManager.h"
#include "game/battle/TimeManager.h"
#include "game/battle_ui/CarHUD.h"
#include "game/battle_ui/PauseGameplayWindow.h"
#include "game/battle_ui/PauseToggleButton.h"
#include "game/battle_ui/WaveCounter.h"
#include "game/combat/kits/CarKit.h"
#include "game/combat/kits/CarTemplateLibrary.h"
#include "game/models/CarModels.h"
#include "game/progression/MetaCarBattleData.h"
#include "game/progression/FightHooks.h"
#include "game/progression/MetaCar.h"
#include "game/progression/MetaFight.h"
#include "game/progression/MetaResource.h"
#include "game/progression/MetaStage.h"
#include "game/scenes/ArenaInterface.h"
#include "game/scenes/SyncScene.h"
#include "game/ui_kit/KitPictures.h"
#include "support/FakeDevice.h"
#include "ArenaSceneSupport.h"

namespace ShellTests {
namespace {

// Follows one match from the release of the first wave to the result window and back to the meta
// scene. The win comes from SkipMatch and not from combat, so the outcome does not hang on damage
// or timing.
TEST_F(ArenaSceneTest, AFightPlaysTheStageToAResultAndReturnsToTheMetaScene) {
    ASSERT_NO_FATAL_FAILURE(FightWithTheScout());
    for (bool present : {LaneManager::Initialized(), CameraManager::Initialized(), ChunkManager::Initialized(),
                         MatchManager::Initialized(), TimeManager::Initialized()})
        EXPECT_TRUE(present);
    MatchManager* match = MatchManager::Instance();
    ASSERT_NE(match, nullptr);
    ASSERT_EQ(match->NumberOfWaves(), 2);

    // The first wave is released once every car stands on its place (or the wait runs out).
    for (int i = 0; i < 1500 && !match->HasMatchStarted(); ++i) Step();
    // The loop above also ends when its 1500 frames run out, so this tells a real start from a
    // timeout before anything is counted.
    ASSERT_TRUE(match->HasMatchStarted());
    EXPECT_EQ(match->AllyCarsCount(), 1);
    EXPECT_EQ(match->EnemyCarsCount(), 1);
    EXPECT_EQ(match->CurrentWaveNumber(), 1);

    // Cars do not fight yet: skipping decides the match as a win on the last wave.
    match->SkipMatch(true);
    // Stops at the first result window, so the count of exactly one below also proves that the
    // wait did not time out.
    for (int i = 0; i < 300 && windows.opened == 0; ++i) Step();
    ASSERT_EQ(windows.opened, 1);
    EXPECT_EQ(Fight()->CurrentState(), MetaFight::State::Win);
    ASSERT_TRUE(Fight()->Stats());
    // WaveIndex counts from 0 while CurrentWaveNumber counts from 1: the last of the two waves is
    // number 2 and index 1.
    EXPECT_EQ(Fight()->Stats()->WaveIndex, 1);
    EXPECT_EQ(Fight()->Stats()->AlliesDied, 0);
    EXPECT_EQ(Stage()->stars(), 3);
    // Goes on stepping after the result is decided, since a second window would only show up in
    // later frames.
    for (int i = 0; i < 120; ++i) Step();
    EXPECT_EQ(windows.opened, 1) << "one result per match";

    // Answers the result window by hand through its close callback. std::any keeps the exact type,
    // so the value has to be passed as a MetaFight::Action and not as a plain number.
    windows.closed(std::any(MetaFight::Action::None));
    Settle();
    Settle();
    EXPECT_EQ(ActiveScene(), "Meta");
}

// Runs one long battle through several checks in turn, each of which starts from the state the one
// before left behind: auto-play is switched off again, the pause window closed and time back at
// full speed before the next check begins.
TEST_F(ArenaSceneTest, ARealBattleCountsItsWavesPausesAndDarkensTheRoadForASpecial) {
    // Replaces the two-wave stage of SetUp under the same name. It has to be written before
    // FightWithTheScout starts the game, and its five waves are the 5 in the counter texts below.
    WriteMeta("Stage_Forest1", "MetaStage",
              {{"chapter", "Chapter_Forest"},
               {"stageNumber", 1},
               {"goldReward", 50},
               {"waves", {"Wave_A", "Wave_B", "Wave_A", "Wave_B", "Wave_A"}},
               {"chunks", {"Chunk_Country1"}}});
    ASSERT_NO_FATAL_FAILURE(FightWithTheScout());
    MatchManager* match = MatchManager::Instance();
    ASSERT_NE(match, nullptr);
    ASSERT_TRUE(WaveCounter::Initialized());
    // The label is looked up once and read again after each release, so the texts below show the
    // same object changing from empty to 1/5 and 2/5.
    const Engine::RichTextLabel* counter = Engine::GameObject::Find(ArenaInterface::WaveCounterName)->GetComponent<Engine::RichTextLabel>();
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->Text(), "");
    // The interface's texts in the player's language.
    auto textOf = [](const char* object) {
        return Engine::GameObject::Find(object)->GetComponentInChildren<Engine::RichTextLabel>()->Text();
    };
    EXPECT_EQ(textOf(MatchManager::WaveMessageName), "Next wave!");
    EXPECT_EQ(textOf(ArenaInterface::AutoPlayButtonName), "AUTO");
    // The corner buttons are kit buttons showing icons of the interface's icon set.
    auto iconOf = [](const char* object) -> const Engine::Sprite* {
        Engine::Transform* icon = Engine::GameObject::Find(object)->GetTransform()->Find(ArenaInterface::IconName);
        return icon ? icon->GetGameObject()->GetComponent<Engine::Image>()->GetSprite() : nullptr;
    };
    for (const char* name : {ArenaInterface::PauseButtonName, ArenaInterface::AutoPlayButtonName}) {
        SCOPED_TRACE(name);
        const Engine::Sprite* face = Engine::GameObject::Find(name)->GetComponent<Engine::Image>()->GetSprite();
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face->name, KitPictures::Button(Theme::ButtonKind::Default, false));
        ASSERT_NE(iconOf(name), nullptr);
        EXPECT_NE(iconOf(name)->texture.find("game-icons:"), std::string::npos) << iconOf(name)->texture;
    }
    EXPECT_EQ(iconOf(ArenaInterface::PauseButtonName)->name, ArenaInterface::PauseSprite);
    // The auto-play button flips the allies' automatic specials and shows which is on.
    Engine::GameObject* autoPlay = Engine::GameObject::Find(ArenaInterface::AutoPlayButtonName);
    ASSERT_NE(autoPlay, nullptr);
    // Looks the icon up anew on each call, because a click is expected to change the sprite and a
    // kept pointer could still show the old one.
    auto picture = [&] { return iconOf(ArenaInterface::AutoPlayButtonName); };
    ASSERT_NE(picture(), nullptr);
    EXPECT_EQ(picture()->name, ArenaInterface::AutoPlayOffSprite);
    // Two clicks, on and then off, check both directions and leave auto-play as the battle began.
    for (bool on : {true, false}) {
        autoPlay->GetComponent<Engine::Button>()->OnClick().Invoke();
        EXPECT_EQ(match->AutoPlay(), on);
        EXPECT_EQ(picture()->name, on ? ArenaInterface::AutoPlayOnSprite : ArenaInterface::AutoPlayOffSprite);
    }

    ASSERT_TRUE(RunUntilReleased(match));
    EXPECT_EQ(counter->Text(), "1/5");
    // The cars' sounds have the arena's audio service.
    ASSERT_NE(BattleServices::Audio(), nullptr);
    ASSERT_EQ(match->AllyCarsCount(), 1);
    EXPECT_TRUE(match->AllyCars()[0]->Audio()->IsInitializedForSounds());

    // Walks over a copy of the enemy list, so that a change to the director's own list during Die
    // cannot break the loop.
    for (Car* enemy : std::vector<Car*>(match->EnemyCars())) enemy->Die();
    // RunUntilReleased returns at once while a wave counts as released, so this relies on the
    // deaths having ended the first wave by the time Die returns. Otherwise the wave number below
    // would still be 1.
    ASSERT_TRUE(RunUntilReleased(match));
    EXPECT_EQ(match->CurrentWaveNumber(), 2);
    EXPECT_EQ(counter->Text(), "2/5");

    // The pause button pauses the battle under the pause window, and closes it again.
    auto* pause = Engine::GameObject::Find(ArenaInterface::PauseButtonName)->GetComponent<PauseToggleButton>();
    ASSERT_TRUE(pause->IsRegistered());
    pause->TogglePause();
    for (int i = 0; i < 30; ++i) Step();
    using VL::WindowSystem::WindowManager;
    EXPECT_TRUE(match->IsPausedSeverly());
    EXPECT_NE(WindowManager::Instance()->GetOpenWindow<PauseGameplayWindow>(), nullptr);
    pause->TogglePause();
    for (int i = 0; i < 60; ++i) Step();
    EXPECT_FALSE(match->IsPaused());
    EXPECT_EQ(WindowManager::Instance()->GetOpenWindow<PauseGameplayWindow>(), nullptr);

    // An ally preparing its special freezes the battle under the dark plane, on real time.
    TimeManager* time = TimeManager::Instance();
    Engine::MeshRenderer* plane = time->m_fadePlane.Get();
    ASSERT_NE(plane, nullptr);
    EXPECT_FALSE(plane->GetGameObject()->ActiveSelf());
    Car* ally = match->AllyCars()[0];
    // The test calls the time manager itself in place of the ally using its special, so the battle
    // need not bring one about.
    time->OnCarBeginSkillPreparation(ally);
    for (int i = 0; i < 30; ++i) Step();
    // With the scale at 0 scaled time stands still while Step goes on. The plane can reach its
    // alpha of 0.68 within these 30 frames only if its fade runs on unscaled time.
    EXPECT_FLOAT_EQ(Engine::Time::TimeScale(), 0.0f);
    EXPECT_TRUE(plane->GetGameObject()->ActiveSelf());
    EXPECT_NEAR(plane->Material()->MainColor().a, 0.68f, 0.01f);
    time->OnCarEndSkillPreparation(ally);
    for (int i = 0; i < 30; ++i) Step();
    EXPECT_FLOAT_EQ(Engine::Time::TimeScale(), 1.0f);
    EXPECT_FALSE(plane->GetGameObject()->ActiveSelf());
}

// While an ally prepares its special, the dark plane covers every other car's team ring and not
// the preparing car's, wherever the rings stand: in front of the plane's centre or beyond it.
// See-through draws are blended in drawing order without depth, so a ring drawn before the
// plane is darkened and one drawn after it is not.
TEST_F(ArenaSceneTest, TheDarkPlaneCoversEveryOtherCarsRingAndNotThePreparingCars) {
    std::vector<MetaCar*> team;
    ASSERT_NO_FATAL_FAILURE(FightTheShippedFirstStage(team));
    MatchManager* match = MatchManager::Instance();
    ASSERT_TRUE(RunUntilReleased(match));
    // One car prepares and at least two others are needed, one ring on each side of the plane's
    // centre, for both counts at the end to be above zero.
    ASSERT_GE(match->AllCars().size(), 3u);
    TimeManager* time = TimeManager::Instance();
    Engine::MeshRenderer* plane = time->m_fadePlane.Get();
    ASSERT_NE(plane, nullptr);
    Car* preparing = match->AllyCars()[0];
    time->OnCarBeginSkillPreparation(preparing);
    for (int i = 0; i < 30; ++i) Step();
    ASSERT_TRUE(plane->GetGameObject()->ActiveInHierarchy());

    const Engine::Camera* camera = CameraManager::Instance()->MainCamera();
    ASSERT_NE(camera, nullptr);
    auto ringOf = [](const Car* car) -> const Engine::GameObject* {
        // A car may have several sprites below its container; the ring is the one whose object
        // carries a CarTeamIndicator.
        for (const Engine::SpriteRenderer* s : car->Container()->GetGameObject()->GetComponentsInChildren<Engine::SpriteRenderer>())
            if (s->GetGameObject()->GetComponent<CarTeamIndicator>()) return s->GetGameObject();
        return nullptr;
    };
    // The plane's centre goes under the middle of the cars, so that rings lie on both sides of it.
    Engine::Vector3 middle = Engine::Vector3::Zero();
    for (const Car* car : match->AllCars()) middle = middle + car->Container()->GetTransform()->Position();
    // The mean of the positions: cars at x -4, 1 and 6 sum to 3, and a third of that puts the
    // centre at x 1, with a car on either side.
    middle = middle * (1.0f / static_cast<float>(match->AllCars().size()));
    // Only x and z move and the plane keeps its height. No Step follows, so the frame collected
    // below sees the plane exactly here.
    plane->GetTransform()->SetPosition({middle.x, plane->GetTransform()->Position().y, middle.z});

    Engine::WorldFrame frame;
    frame.Collect(*camera, *Engine::RenderWorld::Find());
    // Gives the place of an object's first draw in the frame's list, where a higher index is drawn
    // later, or -1 if it is not drawn. The result is signed so that -1 can be told from index 0.
    auto drawOf = [&frame](const Engine::GameObject* object) -> std::ptrdiff_t {
        const auto& draws = frame.Draws();
        for (std::size_t i = 0; i < draws.size(); ++i)
            if (draws[i].sourceId == object->InstanceId()) return static_cast<std::ptrdiff_t>(i);
        return -1;
    };
    const std::ptrdiff_t planeDraw = drawOf(plane->GetGameObject());
    ASSERT_GE(planeDraw, 0) << "the plane is drawn";
    const float planeDistance = frame.Draws()[static_cast<std::size_t>(planeDraw)].distance;
    // Counts faded rings by their distance against the plane's: with the plane at 20, a ring at 18
    // is nearer, one at 23 farther, and one at exactly 20 also counts as farther.
    int nearer = 0, farther = 0;
    for (const Car* car : match->AllCars()) {
        SCOPED_TRACE(car->ToString());
        const Engine::GameObject* ring = ringOf(car);
        ASSERT_NE(ring, nullptr);
        const std::ptrdiff_t ringDraw = drawOf(ring);
        ASSERT_GE(ringDraw, 0) << "the ring is drawn";
        if (car == preparing) {
            EXPECT_GT(ringDraw, planeDraw) << "the preparing car's ring shows over the dark plane";
            continue;
        }
        (frame.Draws()[static_cast<std::size_t>(ringDraw)].distance < planeDistance ? nearer : farther) += 1;
        // Sorting from back to front by distance alone would draw a nearer ring after the plane
        // and leave it bright, so the nearer rings are the telling case.
        EXPECT_LT(ringDraw, planeDraw) << "a faded car's ring is darkened by the plane";
    }
    // Without both counts the loop could pass with every faded ring on one side, and the order on
    // the other side would go unchecked.
    EXPECT_GT(nearer, 0) << "a faded ring in front of the plane's centre";
    EXPECT_GT(farther, 0) << "a faded ring beyond the plane's centre";
}

// The shipped first stage, fought by the team a new game starts with.
TEST_F(ArenaSceneTest, TheShippedFirstStageSpawnsTheStartingTeamAndItsEnemiesFromTheirTemplates) {
    std::vector<MetaCar*> team;
    ASSERT_NO_FATAL_FAILURE(FightTheShippedFirstStage(team));
    MatchManager* match = MatchManager::Instance();
    ASSERT_NE(match, nullptr);
    ASSERT_EQ(match->NumberOfWaves(), 1);
    ASSERT_TRUE(RunUntilReleased(match));
    ASSERT_EQ(match->AllyCarsCount(), static_cast<int>(team.size()));
    for (std::size_t i = 0; i < team.size(); ++i) {
        const Car* car = match->AllyCars()[i];
        // Compares pointers, so ally i must be the very MetaCar at place i of the team: the order
        // of the team is checked as well as its members.
        EXPECT_EQ(MetaCarBattleData::CarOf(car->MetaCar()), team[i]);
        const std::string name = car->Container()->GetGameObject()->Name();
        // Only the two ends of the name are fixed. For the template Scout, both Ally_Scout and
        // Ally_2_Scout would pass.
        EXPECT_TRUE(name.starts_with("Ally_") && name.ends_with("_" + team[i]->templateName)) << name;
    }
    std::vector<std::string> enemies;
    for (const Car* car : match->EnemyCars()) enemies.push_back(MetaCarBattleData::CarOf(car->MetaCar())->metaID());
    // Comparing whole vectors checks the number of enemies and their order along with their ids.
    EXPECT_EQ(enemies, (std::vector<std::string>{"Car_Catapult", "Car_Ballista"}));
    for (const Car* car : match->AllCars()) EXPECT_EQ(car->CarLevel(), 1) << car->ToString();
}

}  // namespace
}  // namespace ShellTests
