/*
 * Checks three components that scale to fit: one shrinks a row's children together until they fit,
 * one scales an element by how its size compares with the size it was created with, and one
 * stretches a card over its parent. Each test builds rects on the canvas, changes a size, a child
 * or an enabled state, steps where the component reacts in a frame, and reads the scale that
 * results. The row tests share the fixture's row and its list of scalers, which building the row
 * fills.
 */
#include <gtest/gtest.h>

#include "MetaUiTestSupport.h"
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"
#include "engine/ui/Screen.h"
#include "framework/utils/LayoutRectScaler.h"
#include "game/meta_ui/CardViewScaleHelper.h"
#include "game/meta_ui/UIScaleChildrenToFitParent.h"
#include "game/meta_ui/UIScaleContentToSize.h"

namespace {

class ScaleHelpersTest : public MetaUiTests::MetaUiTest {
protected:
    // A 400 x 100 row with `children` children of 150 px, each with its scaler.
    UIScaleChildrenToFitParent* Row(int children, Engine::Vector2 padding) {
        row = MakeRect("Row", canvas, 100, 100, 400, 100);
        for (int i = 0; i < children; ++i) AddChild();
        // Holds activation back until this method returns, so the component wakes with its padding
        // already set.
        Engine::DeferActivation defer;
        auto* fit = row->GetGameObject()->AddComponent<UIScaleChildrenToFitParent>();
        fit->padding = padding;
        return fit;
    }
    VL::Utils::LayoutRectScaler* AddChild() {
        Engine::RectTransform* child = MakeRect("Child", row, 0, 0, 150, 80);
        auto* scaler = child->GetGameObject()->AddComponent<VL::Utils::LayoutRectScaler>();
        scalers.push_back(scaler);
        return scaler;
    }

    Engine::RectTransform* row = nullptr;
    std::vector<VL::Utils::LayoutRectScaler*> scalers;
};

TEST_F(ScaleHelpersTest, ChildrenLongerThanTheRowShrinkTogetherAndComeBackWhenTheyFit) {
    Row(3, {10, 0});
    Step();
    // 450 px of children in 380 px of room.
    for (auto* scaler : scalers) EXPECT_NEAR(scaler->CurrentScale(), 380.0f / 450.0f, 1e-5f);
    Engine::Object::DestroyImmediate(scalers.back()->GetGameObject());
    // The destroyed child's pointer must leave the list before the loop below reads it. The two
    // children left need 300 px of the 380, so they return to full size.
    scalers.pop_back();
    Step();
    for (auto* scaler : scalers) EXPECT_FLOAT_EQ(scaler->CurrentScale(), 1.0f);
}

TEST_F(ScaleHelpersTest, ChildrenThatFitStayAtOneAndPaddingWithoutRoomChangesNothing) {
    UIScaleChildrenToFitParent* fit = Row(2, {10, 0});
    Step();
    for (auto* scaler : scalers) EXPECT_FLOAT_EQ(scaler->CurrentScale(), 1.0f);
    AddChild();
    Step();
    const float shrunk = scalers[0]->CurrentScale();
    EXPECT_LT(shrunk, 1.0f);
    // The x padding counts on both sides, so 200 takes all 400 px and leaves no room. The children
    // then keep their last scale instead of shrinking to nothing, and disabling the component puts
    // them back to 1.
    fit->padding = {200, 0};
    fit->AdjustChildren();
    for (auto* scaler : scalers) EXPECT_FLOAT_EQ(scaler->CurrentScale(), shrunk);
    fit->SetEnabled(false);
    for (auto* scaler : scalers) EXPECT_FLOAT_EQ(scaler->CurrentScale(), 1.0f);
}

TEST_F(ScaleHelpersTest, AScreenResizeAdjustsAgainUnlessTheLayoutGroupWasSwitchedOff) {
    UIScaleChildrenToFitParent* fit = Row(3, {10, 0});
    auto* group = row->GetGameObject()->AddComponent<Engine::HorizontalLayoutGroup>();
    group->SetChildControlWidth(false);
    group->SetChildControlHeight(false);
    group->SetChildForceExpandWidth(false);
    // The group was added after the component woke, so switching the component off and on starts
    // it again with the group in place.
    fit->SetEnabled(false);
    fit->SetEnabled(true);
    Step();
    // Set back to 1 by hand, so that a resize that adjusts shows as a shrink and one that is
    // ignored leaves 1.
    for (auto* scaler : scalers) scaler->SetScale(1.0f);
    group->SetEnabled(false);
    Engine::Screen::SetSize(1920, 1080);
    Step();
    EXPECT_FLOAT_EQ(scalers[0]->CurrentScale(), 1.0f);
    group->SetEnabled(true);
    Engine::Screen::SetSize(1600, 900);
    Step();
    EXPECT_NEAR(scalers[0]->CurrentScale(), 380.0f / 450.0f, 1e-5f);
}

TEST_F(ScaleHelpersTest, ContentScalesWithTheElementsSizeSinceCreation) {
    Engine::RectTransform* box = MakeRect("Box", canvas, 0, 0, 200, 100);
    auto* content = box->GetGameObject()->AddComponent<UIScaleContentToSize>();
    EXPECT_EQ(box->LocalScale(), Engine::Vector3(1, 1, 1));
    box->SetSizeDelta({300, 50});
    // 300 / 200 gives 1.5 across and 50 / 100 gives 0.5 down; z stays 1.
    EXPECT_EQ(box->LocalScale(), Engine::Vector3(1.5f, 0.5f, 1));
    EXPECT_TRUE(content->Enabled());

    Engine::RectTransform* flat = MakeRect("Flat", canvas, 0, 0, 200, 0);
    auto* never = flat->GetGameObject()->AddComponent<UIScaleContentToSize>();
    // A height of zero at creation gives no ratio to scale by, so the component ends up disabled
    // and the later resize leaves the scale alone.
    EXPECT_FALSE(never->Enabled());
    flat->SetSizeDelta({400, 100});
    EXPECT_EQ(flat->LocalScale(), Engine::Vector3(1, 1, 1));
}

TEST_F(ScaleHelpersTest, ACardFillsItsParentAndACardWithoutSizeKeepsItsScale) {
    Engine::RectTransform* slot = MakeRect("Slot", canvas, 0, 0, 300, 150);
    Engine::RectTransform* card = MakeRect("Card", slot, 0, 0, 200, 100);
    card->GetGameObject()->AddComponent<CardViewScaleHelper>();
    Step();
    EXPECT_EQ(card->LocalScale(), Engine::Vector3(1.5f, 1.5f, 1));
    slot->SetSizeDelta({100, 200});
    Step();
    // The axes scale apart: 100 / 200 across and 200 / 100 down, so the card's proportions are not
    // kept.
    EXPECT_EQ(card->LocalScale(), Engine::Vector3(0.5f, 2.0f, 1));
    card->SetSizeDelta({0, 100});
    Step();
    // A width of zero keeps the last scale on both axes, even though the height could still be
    // divided.
    EXPECT_EQ(card->LocalScale(), Engine::Vector3(0.5f, 2.0f, 1));
}

}  // namespace
