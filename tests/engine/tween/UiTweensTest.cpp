/*
 * Runs the group fade, fill and anchor tweens to their ends, then destroys the panel under a
 * longer fade and checks that this tween ends with its target.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/tween/UiTweens.h"
#include "support/EngineTest.h"

using namespace Engine;

class UiTweensTest : public TestSupport::EngineTest {};

TEST_F(UiTweensTest, WidgetTweensReachTheirEndsAndStopWithTheWidget) {
    GameObject* go = GameObject::Create("Panel");
    auto* rect = go->AddComponent<RectTransform>();
    auto* group = go->AddComponent<CanvasGroup>();
    auto* image = go->AddComponent<Image>();
    UiTweens::Fade(group, 0.0f, 0.2f).SetEase(Ease::Linear);
    UiTweens::FillAmount(image, 0.25f, 0.2f);
    UiTweens::AnchorPos(rect, Vector2(40.0f, -10.0f), 0.2f);
    // Lasts 10 s, so it is still running about 0.3 s in when the object is destroyed, and ends
    // through the loss of its target rather than by finishing.
    auto lasting = UiTweens::Fade(static_cast<Graphic*>(image), 0.5f, 10.0f);
    StepSeconds(0.1f);
    EXPECT_NEAR(group->Alpha(), 0.5f, 0.05f);
    StepSeconds(0.2f);
    EXPECT_FLOAT_EQ(group->Alpha(), 0.0f);
    EXPECT_FLOAT_EQ(image->FillAmount(), 0.25f);
    EXPECT_FLOAT_EQ(rect->AnchoredPosition().x, 40.0f);
    EXPECT_TRUE(lasting.IsActive());
    GameObject::Destroy(go);
    StepFrames(2);
    EXPECT_FALSE(lasting.IsActive());
}
