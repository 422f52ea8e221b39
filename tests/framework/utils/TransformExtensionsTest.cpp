/*
 * Tests the helpers that work on transform hierarchies: building a path, asking about ancestry,
 * copying placement, finding a world centre and setting layers. Each test builds a small tree of
 * its own on the engine fixture, calls one helper and compares the result with values worked out
 * from that tree. Parents are passed at creation or given an offset where world and local values
 * must differ. Inactive objects matter in two places: the centre leaves them out unless asked,
 * while the layer change always reaches them.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "framework/utils/TransformExtensions.h"
#include "support/EngineTest.h"

using namespace Engine;
using VL::Utils::SceneObjectExtensions;
using VL::Utils::TransformExtensions;

namespace {

class TransformExtensionsTest : public TestSupport::EngineTest {};

TEST_F(TransformExtensionsTest, PathJoinsNamesFromTheRootWithoutALeadingSlash) {
    GameObject* canvas = GameObject::Create("Canvas");
    GameObject* card = GameObject::Create("Card", canvas->GetTransform());
    GameObject* icon = GameObject::Create("Icon", card->GetTransform());
    EXPECT_EQ(TransformExtensions::GetPath(icon->GetTransform()), "Canvas/Card/Icon");
    EXPECT_EQ(TransformExtensions::GetPath(canvas->GetTransform()), "Canvas");
    // A null transform gives an empty path instead of failing.
    EXPECT_EQ(TransformExtensions::GetPath(nullptr), "");
}

TEST_F(TransformExtensionsTest, IsChildOfMeansStrictlyBelow) {
    Transform* root = GameObject::Create("Root")->GetTransform();
    Transform* child = GameObject::Create("Child", root)->GetTransform();
    Transform* grandchild = GameObject::Create("Grandchild", child)->GetTransform();
    Transform* other = GameObject::Create("Other")->GetTransform();
    struct Case {
        const Transform* child;
        const Transform* parent;
        bool expected;
    };
    // The rows cover a direct parent, a more distant ancestor, the same pair reversed, an
    // unrelated tree and a null parent. A transform compared with itself gives false, which is
    // what "strictly" means here.
    for (const Case& c : {Case{grandchild, grandchild, false}, Case{grandchild, child, true},
                          Case{grandchild, root, true}, Case{root, grandchild, false}, Case{root, other, false},
                          Case{grandchild, other, false}, Case{grandchild, nullptr, false},
                          Case{child, child, false}})
        EXPECT_EQ(TransformExtensions::IsChildOf(c.child, c.parent), c.expected)
            << c.child->GetGameObject()->Name() << " under " << (c.parent ? c.parent->GetGameObject()->Name() : "null");
}

TEST_F(TransformExtensionsTest, CopyToTakesPlacementThenLayoutSettings) {
    Transform* parent = GameObject::Create("Parent")->GetTransform();
    // Moves the parent off the origin so that world and local positions differ for whatever is
    // placed under it.
    parent->SetPosition(Vector3(5, 0, 0));
    RectTransform* source = RectTransform::Create("Source");
    source->SetAnchors(Vector2(0, 0), Vector2(1, 1));
    source->SetPivot(Vector2(0, 1));
    source->SetSizeDelta(Vector2(30, 40));
    source->SetPosition(Vector3(1, 2, 3));
    source->SetLocalScale(Vector3(2, 2, 2));
    RectTransform* target = RectTransform::Create("Target", parent);
    EXPECT_EQ(TransformExtensions::CopyTo(source, target), target);
    EXPECT_EQ(target->AnchorMin(), source->AnchorMin());
    EXPECT_EQ(target->AnchorMax(), source->AnchorMax());
    EXPECT_EQ(target->Pivot(), source->Pivot());
    EXPECT_EQ(target->SizeDelta(), source->SizeDelta());
    EXPECT_EQ(target->LocalScale(), Vector3(2, 2, 2));

    // Plain transforms have no anchors, pivot or size, so here only the placement part of CopyTo
    // is checked.
    Transform* plain = GameObject::Create("Plain", parent)->GetTransform();
    Transform* from = GameObject::Create("From")->GetTransform();
    from->SetPosition(Vector3(7, 8, 9));
    from->SetRotation(Quaternion::Euler(0, 90, 0));
    TransformExtensions::CopyTo(from, plain);
    EXPECT_EQ(plain->Position(), Vector3(7, 8, 9));
    // The world position is what gets copied: 7 in the world under a parent at 5 leaves a local x
    // of 2.
    EXPECT_EQ(plain->LocalPosition(), Vector3(2, 8, 9));
    EXPECT_TRUE(plain->Rotation() == from->Rotation());
}

TEST_F(TransformExtensionsTest, WorldCenterGrowsWithAChildThatSticksOut) {
    RectTransform* rect = RectTransform::Create("Rect");
    rect->SetSizeDelta(Vector2(100, 100));
    RectTransform* child = RectTransform::Create("Child", rect);
    child->SetSizeDelta(Vector2(100, 100));
    child->SetAnchoredPosition(Vector2(100, 0));
    // The rectangle covers x from -50 to 50 and the child, shifted by 100, covers 50 to 150.
    // Together they span -50 to 150, so the centre moves from 0 to 50.
    const Vector3 own = TransformExtensions::GetWorldCenter(rect, false);
    const Vector3 withChildren = TransformExtensions::GetWorldCenter(rect, true);
    EXPECT_EQ(own, Vector3(0, 0, 0));
    EXPECT_EQ(withChildren, Vector3(50, 0, 0));
    child->GetGameObject()->SetActive(false);
    // An inactive child no longer widens the bounds; the third argument brings it back in.
    EXPECT_EQ(TransformExtensions::GetWorldCenter(rect, true), own);
    EXPECT_EQ(TransformExtensions::GetWorldCenter(rect, true, true), withChildren);
}

TEST_F(TransformExtensionsTest, LayerIsSetOnTheWholeTreeIncludingInactiveParts) {
    GameObject* root = GameObject::Create("Root");
    GameObject* off = GameObject::Create("Off", root->GetTransform());
    GameObject* deep = GameObject::Create("Deep", off->GetTransform());
    // Deep stays active itself but now hangs below an inactive parent, so its layer changes only
    // if the walk passes through inactive objects.
    off->SetActive(false);
    SceneObjectExtensions::SetLayerWithChildren(root, 5);
    EXPECT_EQ(root->Layer(), 5);
    EXPECT_EQ(off->Layer(), 5);
    EXPECT_EQ(deep->Layer(), 5);
}

}  // namespace
