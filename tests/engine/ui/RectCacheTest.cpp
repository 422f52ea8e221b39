/*
 * Checks that a rectangle which was already read is worked out again after something above it
 * changes: a size, an anchor, the parent, or the kind of transform the parent has. The fixture
 * builds a chain of nested rects, and the tests read the innermost one before and after each
 * change. A missed invalidation shows as the old size.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "support/EngineTest.h"

using namespace Engine;

namespace {

// Outer (stretching children) > middle (stretched) > inner (stretched, inset by 10), each
// rectangle read once so that what is kept is filled before a case changes something.
class RectCacheTest : public TestSupport::EngineTest {
protected:
    RectCacheTest() {
        outer = RectTransform::Create("Outer");
        outer->SetSizeDelta(Vector2(200.0f, 100.0f));
        middle = RectTransform::Create("Middle", outer);
        Stretch(middle, 0.0f);
        inner = RectTransform::Create("Inner", middle);
        Stretch(inner, -20.0f);
        other = RectTransform::Create("Other");
        other->SetSizeDelta(Vector2(50.0f, 40.0f));
        EXPECT_FLOAT_EQ(inner->GetRect().width, 180.0f);
    }
    // With anchors on the parent's corners the size delta is added to the parent's size, so the
    // inset is passed as a negative total: -20 takes 10 from each side and makes 200 x 100 into
    // 180 x 80.
    static void Stretch(RectTransform* rect, float inset) {
        rect->SetAnchors(Vector2(0.0f, 0.0f), Vector2(1.0f, 1.0f));
        rect->SetSizeDelta(Vector2(inset, inset));
    }

public:
    // Public so that the case lambdas, which capture nothing and get the fixture as an argument,
    // can reach them.
    RectTransform* outer = nullptr;
    RectTransform* middle = nullptr;
    RectTransform* inner = nullptr;
    RectTransform* other = nullptr;
};

TEST_F(RectCacheTest, NestedRectanglesFollowEveryChangeAbove) {
    struct Case {
        const char* name;
        void (*change)(RectCacheTest&);
        float innerWidth, innerHeight;
    };
    // Inner is its parent's size minus 20 on each axis. Anchored to a point or without a parent,
    // middle falls back to its size delta of 0, so inner becomes 0 - 20 = -20: negative sizes are
    // not clamped.
    const Case cases[] = {
        {"outer resized", [](RectCacheTest& f) { f.outer->SetSizeDelta(Vector2(300.0f, 60.0f)); }, 280.0f, 40.0f},
        {"middle anchored to a point", [](RectCacheTest& f) { f.middle->SetAnchors(Vector2(0.5f, 0.5f), Vector2(0.5f, 0.5f)); },
         -20.0f, -20.0f},
        {"middle moved under another rect", [](RectCacheTest& f) { f.middle->SetParent(f.other, false); }, 30.0f, 20.0f},
        {"middle made a root", [](RectCacheTest& f) { f.middle->SetParent(nullptr, false); }, -20.0f, -20.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RectCacheTest& f = *this;
        // Earlier cases move, re-anchor or resize these rects, so parent, anchors and size are all
        // put back first.
        f.middle->SetParent(f.outer, false);
        Stretch(f.middle, 0.0f);
        f.outer->SetSizeDelta(Vector2(200.0f, 100.0f));
        // This read also fills the kept rectangle again after the reset. Without it the change
        // would meet a value already marked as outdated, and a missing invalidation would go
        // unnoticed.
        ASSERT_FLOAT_EQ(f.inner->GetRect().width, 180.0f);
        c.change(f);
        EXPECT_FLOAT_EQ(f.inner->GetRect().width, c.innerWidth);
        EXPECT_FLOAT_EQ(f.inner->GetRect().height, c.innerHeight);
    }
}

TEST_F(RectCacheTest, AChildOfAPlainTransformGainsItsParentsRectangleWhenTheParentBecomesARect) {
    auto* plain = GameObject::Create("Plain");
    auto* child = RectTransform::Create("Child", plain->GetTransform());
    Stretch(child, 0.0f);
    // A plain transform has no rectangle to stretch over, so the width is 0. Reading it here makes
    // sure that an outdated 0 could be found later.
    EXPECT_FLOAT_EQ(child->GetRect().width, 0.0f);
    // The child is not touched from here on; its new size has to come from the parent alone.
    auto* rect = plain->AddComponent<RectTransform>();
    rect->SetSizeDelta(Vector2(70.0f, 30.0f));
    EXPECT_FLOAT_EQ(child->GetRect().width, 70.0f);
    EXPECT_FLOAT_EQ(child->GetRect().height, 30.0f);
}

}  // namespace
