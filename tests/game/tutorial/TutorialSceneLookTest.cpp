#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichTextLabel.h"
#include "engine/ui/Sprite.h"
#include "game/battle/CameraManager.h"
#include "game/battle/ChunkManager.h"
#include "game/battle/RoadChunkScenes.h"
#include "game/scenes/ArenaInterface.h"
#include "game/shell/NamedObject.h"
#include "game/tutorial/TutorialLook.h"
#include "game/tutorial/TutorialStepHighlightSkill.h"
#include "game/ui_kit/KitPictures.h"
#include "tests/game/scenes/RoadCoverage.h"
#include "tests/game/tutorial/TutorialPlayer.h"
#include "tests/game/tutorial/TutorialTestSupport.h"

namespace TutorialTests {
namespace {

// The game's own tutorial scene, from a fresh save, as a player sees it.
class TutorialSceneLookTest : public TutorialSceneTest {};

TEST_F(TutorialSceneLookTest, TheTutorialsBattleRunsOnARoadThatCoversTheViewWhileItIsPlayed) {
    StartTutorial(nullptr);
    ASSERT_EQ(ActiveScene(), GameScenes::TutorialScene);
    ChunkManager* road = ChunkManager::Instance();
    ASSERT_NE(road, nullptr);
    ASSERT_TRUE(RunUntil([road] { return !road->IsLoading(); }, 10.0f));
    ASSERT_EQ(road->SpawnedChunks().size(), 5u) << "the countryside's two pieces, filled up to five copies";
    for (const auto& chunk : road->SpawnedChunks()) ASSERT_TRUE(chunk);

    const Engine::Camera* camera = CameraManager::Instance()->MainCamera();
    ASSERT_NE(camera, nullptr);
    TutorialPlayer player([this] { Step(); });
    int uncovered = 0, firstUncovered = -1, frame = 0;
    // A minute of the tutorial, or all of it if it ends before.
    for (; frame < 60 * 60 && ActiveScene() == GameScenes::TutorialScene && ChunkManager::Initialized(); ++frame) {
        player.Play();
        if (!ChunkManager::Initialized()) break;
        const auto view = ShellTests::ViewOnTheGround(*camera);
        ASSERT_TRUE(view) << "the camera looks down on the road";
        if (!ShellTests::Covers(ShellTests::RoadPieces(*road), view->first, view->second)) {
            if (firstUncovered < 0) firstUncovered = frame;
            ++uncovered;
        }
    }
    EXPECT_GT(frame, 600) << "the tutorial played for a while";
    EXPECT_EQ(uncovered, 0) << "first frame with empty ground in view: " << firstUncovered;
}

// The contrast ratio of two colours as the web's readability guidance measures it (1 to 21).
float Contrast(Engine::Color a, Engine::Color b) {
    auto channel = [](float v) { return v <= 0.03928f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
    auto luminance = [&](Engine::Color c) { return 0.2126f * channel(c.r) + 0.7152f * channel(c.g) + 0.0722f * channel(c.b); };
    const float la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

const Engine::RectTransform* Descendant(const Engine::Transform* node, const std::string& name) {
    for (std::size_t i = 0; i < node->ChildCount(); ++i) {
        const Engine::Transform* child = node->GetChild(i);
        if (child->GetGameObject()->Name() == name) return dynamic_cast<const Engine::RectTransform*>(child);
        if (const Engine::RectTransform* deeper = Descendant(child, name)) return deeper;
    }
    return nullptr;
}

// The "special ready" bubble of the game's tutorial reads on its light panel (4.5:1 at least for
// the name and the text), and its tail ends on the driver picture of the portrait it names.
TEST_F(TutorialSceneLookTest, TheSpecialReadyBubbleReadsAndPointsAtThePortraitItNames) {
    StartTutorial(nullptr);
    ASSERT_EQ(ActiveScene(), GameScenes::TutorialScene);
    TutorialPlayer player([this] { Step(); });
    CarHUDPortrait* lifted = nullptr;
    for (int frame = 0; frame < 120 * 60 && !lifted && ActiveScene() == GameScenes::TutorialScene; ++frame) {
        lifted = TutorialPlayer::LiftedPortrait();
        if (!lifted) player.Play();
    }
    ASSERT_NE(lifted, nullptr) << "the tutorial lifted a portrait";
    // The bubble grows in; let it settle.
    for (int i = 0; i < 30; ++i) Step();
    const Engine::GameObject* canvas = NamedObject::Find(TutorialStepHighlightSkill::s_tapAbilityCanvasNamedObject);
    ASSERT_NE(canvas, nullptr);
    const Engine::RectTransform* name = Descendant(canvas->GetTransform(), "Name");
    const Engine::RectTransform* text = Descendant(canvas->GetTransform(), "Text");
    const Engine::RectTransform* tail = Descendant(canvas->GetTransform(), "Tail");
    ASSERT_TRUE(name && text && tail);
    const auto* nameLabel = name->GetGameObject()->GetComponent<Engine::RichTextLabel>();
    const auto* textLabel = text->GetGameObject()->GetComponent<Engine::RichTextLabel>();
    ASSERT_TRUE(nameLabel && textLabel);
    EXPECT_EQ(nameLabel->Text(), VL::LocaleSystem::LocaleString("Tutorial.Mechanic").Text());
    EXPECT_GE(Contrast(nameLabel->GetColor(), TutorialLook::BubblePanel), 4.5f);
    EXPECT_GE(Contrast(textLabel->GetColor(), TutorialLook::BubblePanel), 4.5f);

    const auto tip = tail->GetWorldCorners();
    const auto hero = dynamic_cast<const Engine::RectTransform*>(lifted->HeroPortrait()->GetTransform())->GetWorldCorners();
    // The tail points down: its tip is the middle of its lower edge.
    const float tipX = (tip[0].x + tip[3].x) * 0.5f, tipY = std::min(tip[0].y, tip[3].y);
    EXPECT_GE(tipX, std::min(hero[0].x, hero[2].x));
    EXPECT_LE(tipX, std::max(hero[0].x, hero[2].x));
    EXPECT_GE(tipY, std::min(hero[0].y, hero[2].y));
    EXPECT_LE(tipY, std::max(hero[0].y, hero[2].y));
}

}  // namespace
}  // namespace TutorialTests
