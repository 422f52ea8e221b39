/*
 * Plays the game's own tutorial scene and measures what it shows: whether the road fills the
 * camera's view, and whether the bubble at the lifted portrait is readable, snug and well aimed.
 * The tests pass StartTutorial no callback, so no probe steps are added. A TutorialPlayer then
 * taps its way forward, using the test's own Step to advance frames. The bubble test stops playing
 * as soon as a portrait is lifted, so that the bubble stays up while its parts are measured.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichTextLabel.h"
#include "engine/ui/Screen.h"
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
#include "tests/game/tutorial/Pointing.h"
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
    // The pieces are counted only once loading is over, because before that the list may still be
    // incomplete.
    ASSERT_TRUE(RunUntil([road] { return !road->IsLoading(); }, 10.0f));
    ASSERT_EQ(road->SpawnedChunks().size(), 5u) << "the countryside's two pieces, filled up to five copies";
    for (const auto& chunk : road->SpawnedChunks()) ASSERT_TRUE(chunk);

    const Engine::Camera* camera = CameraManager::Instance()->MainCamera();
    ASSERT_NE(camera, nullptr);
    TutorialPlayer player([this] { Step(); });
    int uncovered = 0, firstUncovered = -1, frame = 0;
    // A minute of the tutorial, or all of it if it ends before.
    for (; frame < 60 * 60 && ActiveScene() == GameScenes::TutorialScene && ChunkManager::Initialized(); ++frame) {
        // A tap takes two steps, one for the press and one for the release, so a pass of this loop
        // can cover two frames. The view is measured after the second.
        player.Play();
        // Playing can end the battle within this pass. The road pointer was fetched before the
        // loop, so the manager is checked again before it is used below.
        if (!ChunkManager::Initialized()) break;
        const auto view = ShellTests::ViewOnTheGround(*camera);
        ASSERT_TRUE(view) << "the camera looks down on the road";
        if (!ShellTests::Covers(ShellTests::RoadPieces(*road), view->first, view->second)) {
            // Uncovered frames are counted rather than failing at the first one, so the final
            // message can give both how many there were and where they began.
            if (firstUncovered < 0) firstUncovered = frame;
            ++uncovered;
        }
    }
    // Without this, a tutorial that ended at once would pass with hardly a frame measured.
    EXPECT_GT(frame, 600) << "the tutorial played for a while";
    EXPECT_EQ(uncovered, 0) << "first frame with empty ground in view: " << firstUncovered;
}

// The contrast ratio of two colours as the web's readability guidance measures it (1 to 21).
float Contrast(Engine::Color a, Engine::Color b) {
    // Turns a stored colour channel from 0 to 1 into linear light: dark values are divided, the
    // rest follow a power curve. For example, 0.5 becomes about 0.21, while 0 and 1 stay as they
    // are.
    auto channel = [](float v) { return v <= 0.03928f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
    // The weights add up to 1, so white has luminance 1 and black 0.
    auto luminance = [&](Engine::Color c) { return 0.2126f * channel(c.r) + 0.7152f * channel(c.g) + 0.0722f * channel(c.b); };
    const float la = luminance(a), lb = luminance(b);
    // The lighter colour always goes on top, so the order of the arguments does not matter. White
    // and black give 1.05 / 0.05 = 21, and two equal colours give 1.
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

// Searches depth first below the node, leaving out the node itself. With duplicate names, the
// first one met in that order is returned.
const Engine::RectTransform* Descendant(const Engine::Transform* node, const std::string& name) {
    for (std::size_t i = 0; i < node->ChildCount(); ++i) {
        const Engine::Transform* child = node->GetChild(i);
        // A match without a RectTransform gives null. Further down the tree the caller takes that
        // as not found and goes on with the next sibling.
        if (child->GetGameObject()->Name() == name) return dynamic_cast<const Engine::RectTransform*>(child);
        if (const Engine::RectTransform* deeper = Descendant(child, name)) return deeper;
    }
    return nullptr;
}

using Pointing::PointerOf;
using Pointing::PointsInto;
using Pointing::WorldRect;

// The game's tutorial on a window of each size, up to its "special ready" bubble.
class TutorialBubbleTest : public TutorialSceneLookTest, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    // The screen size is shared by all tests in the process, so it is put back here, where it also
    // happens after a failed assertion.
    void TearDown() override {
        Engine::Screen::SetSize(Engine::Screen::kDefaultWidth, Engine::Screen::kDefaultHeight);
        TutorialSceneLookTest::TearDown();
    }
};

// The bubble reads on its light panel (4.5:1 at least for the name and the text), is no bigger
// than its texts and their padding, and its tail and the bouncing arrow point at the one picture
// to tap, the tail ending above the arrow's reach. Its screen rect is the panel's and the tail's.
TEST_P(TutorialBubbleTest, TheSpecialReadyBubbleHugsItsTextAndItsTailAndArrowPointAtThePortraitItNames) {
    // The size is set before the scene starts, so that the scene is built for this window from the
    // outset.
    Engine::Screen::SetSize(GetParam().first, GetParam().second);
    StartTutorial(nullptr);
    ASSERT_EQ(ActiveScene(), GameScenes::TutorialScene);
    TutorialPlayer player([this] { Step(); });
    CarHUDPortrait* lifted = nullptr;
    for (int frame = 0; frame < 120 * 60 && !lifted && ActiveScene() == GameScenes::TutorialScene; ++frame) {
        // The portrait is looked for before each Play, since Play would tap a lifted portrait and
        // so answer the highlight before it could be measured.
        lifted = TutorialPlayer::LiftedPortrait();
        if (!lifted) player.Play();
    }
    ASSERT_NE(lifted, nullptr) << "the tutorial lifted a portrait";
    // The bubble grows in; let it settle.
    for (int i = 0; i < 60; ++i) Step();
    const Engine::GameObject* canvas = NamedObject::Find(TutorialStepHighlightSkill::s_tapAbilityCanvasNamedObject);
    ASSERT_NE(canvas, nullptr);
    const Engine::RectTransform* panel = Descendant(canvas->GetTransform(), "Bubble");
    const Engine::RectTransform* name = Descendant(canvas->GetTransform(), "Name");
    const Engine::RectTransform* text = Descendant(canvas->GetTransform(), "Text");
    const Engine::RectTransform* tail = Descendant(canvas->GetTransform(), "Tail");
    const Engine::RectTransform* arrow = Descendant(canvas->GetTransform(), "Arrow");
    ASSERT_TRUE(panel && name && text && tail && arrow);
    const auto* nameLabel = name->GetGameObject()->GetComponent<Engine::RichTextLabel>();
    const auto* textLabel = text->GetGameObject()->GetComponent<Engine::RichTextLabel>();
    ASSERT_TRUE(nameLabel && textLabel);
    // The expected name comes from the locale system, so the check does not depend on the wording
    // of the text.
    EXPECT_EQ(nameLabel->Text(), VL::LocaleSystem::LocaleString("Tutorial.Mechanic").Text());
    EXPECT_GE(Contrast(nameLabel->GetColor(), TutorialLook::BubblePanel), 4.5f);
    EXPECT_GE(Contrast(textLabel->GetColor(), TutorialLook::BubblePanel), 4.5f);

    // The panel's size, in its own units, is its texts' and the padding round them.
    const Engine::Vector2 nameSize = nameLabel->PreferredSize(), textSize = textLabel->PreferredSize();
    // Width is bounded by the wider of the two texts plus padding on both sides, height by both
    // texts stacked with the gap between them. One unit of slack allows for rounding.
    const Engine::Vector2 box = panel->SizeDelta();
    EXPECT_LE(box.x, std::max(nameSize.x, textSize.x) + 2.0f * TutorialLook::BubblePadX + 1.0f);
    EXPECT_LE(box.y, nameSize.y + textSize.y + TutorialLook::BubblePadTop + TutorialLook::BubblePadBottom +
                         TutorialLook::BubbleLineGap + 1.0f);
    const Engine::Rect textRect = WorldRect(text), panelRect = WorldRect(panel);
    EXPECT_GE(textRect.YMin(), panelRect.YMin()) << "the text stays inside the panel";
    EXPECT_GE(textRect.XMin(), panelRect.XMin());
    EXPECT_LE(textRect.XMax(), panelRect.XMax() + 0.5f);

    // The target is the car picture inside the portrait, which is stricter than hitting anywhere
    // on the portrait.
    const Engine::Rect picture = WorldRect(dynamic_cast<const Engine::RectTransform*>(lifted->CarPortrait()->GetTransform()));
    const Pointing::Pointer tailPointer = PointerOf(tail), arrowPointer = PointerOf(arrow);
    EXPECT_TRUE(PointsInto(tailPointer, picture)) << "the tail points at the car picture";
    EXPECT_TRUE(PointsInto(arrowPointer, picture)) << "the arrow points at the car picture";
    // This is the screen length of one layout unit, needed because the look's constants are in
    // layout units and the pointers in screen ones. An arrow laid out 40 high and drawn 60 high
    // would give 1.5.
    const float unit = WorldRect(arrow).height / TutorialLook::BubbleArrowSize;
    // Heights grow upwards, so the tail's tip must have the larger y. The next check limits the
    // distance to the arrow's bounce plus two tail gaps, so the tail neither meets the arrow nor
    // stops far short of it.
    EXPECT_GT(tailPointer.tip.y, arrowPointer.back.y) << "the tail ends above the arrow";
    EXPECT_LE(tailPointer.tip.y, arrowPointer.back.y + (TutorialLook::BubbleArrowBounce + 2.0f * TutorialLook::BubbleTailGap) * unit)
        << "the tail reaches down to the arrow's reach";

    const std::optional<Engine::Rect> shown = TutorialStepHighlightSkill::ShownBubbleRect();
    ASSERT_TRUE(shown.has_value());
    // The top and left edges come from the panel, but the bottom lies at the tail's tip, so the
    // reported rect is taller than the panel alone.
    EXPECT_NEAR(shown->XMin(), panelRect.XMin(), 1.0f);
    EXPECT_NEAR(shown->YMax(), panelRect.YMax(), 1.0f);
    EXPECT_NEAR(shown->YMin(), tailPointer.tip.y, 1.0f);
}

// The four sizes share one shape, 16:9, so what varies between the runs is the scale.
INSTANTIATE_TEST_SUITE_P(WindowSizes, TutorialBubbleTest,
                         ::testing::Values(std::pair{1024, 576}, std::pair{1280, 720}, std::pair{1920, 1080}, std::pair{3840, 2160}),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, which is why the sizes are joined with an "x", as in
                             // 1280x720.
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

}  // namespace
}  // namespace TutorialTests
