/*
 * Compares the world values a transform reports with the same values worked out afresh from the
 * local placements up its parent chain. The fixture builds a three-level branch and a separate
 * root, and tests change part of that hierarchy and compare again. Which transforms are read
 * between two changes matters, because a read may refresh a cache and so hide a stale one; some
 * tests therefore read just the leaf or nothing at all. The last two tests cover the version
 * counters, one for a transform's own local changes and one for the structure and components
 * beneath it.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "support/EngineTest.h"

using namespace Engine;

namespace {

// A transform subclass; adding it replaces the object's transform, children included.
class TaggedTransform : public Transform {};

// Empty, because the subtree tests need just the presence of a component, not any behaviour.
class Marker : public Component {};

// The world matrix worked out from the local placements up the chain, with nothing cached.
Matrix4x4 Reference(const Transform* t) {
    Matrix4x4 local = Matrix4x4::TRS(t->LocalPosition(), t->LocalRotation(), t->LocalScale());
    // The parent stands on the left, so a point goes through the local matrix first and through
    // the ancestors afterwards.
    return t->Parent() ? Reference(t->Parent()) * local : local;
}

// Rotations are multiplied up the chain on their own rather than taken from the matrix, where
// uneven scale combined with rotation can add skew.
Quaternion ReferenceRotation(const Transform* t) {
    return t->Parent() ? ReferenceRotation(t->Parent()) * t->LocalRotation() : t->LocalRotation();
}

void ExpectWorldFollows(const Transform* t) {
    SCOPED_TRACE(t->GetGameObject()->Name());
    Matrix4x4 expected = Reference(t);
    Matrix4x4 actual = t->LocalToWorldMatrix();
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(actual[i], expected[i]) << "element " << i;
    // A local position is expressed in the parent's space, so it goes through the parent's world
    // matrix and not the transform's own. A root's local position is already its world position.
    Vector3 position = t->Parent() ? Reference(t->Parent()).MultiplyPoint3x4(t->LocalPosition()) : t->LocalPosition();
    EXPECT_FLOAT_EQ(t->Position().x, position.x);
    EXPECT_FLOAT_EQ(t->Position().y, position.y);
    EXPECT_FLOAT_EQ(t->Position().z, position.z);
    Quaternion rotation = ReferenceRotation(t);
    EXPECT_FLOAT_EQ(t->Rotation().x, rotation.x);
    EXPECT_FLOAT_EQ(t->Rotation().w, rotation.w);
    // Going to world space and back must return the same point, which needs a non-zero scale on
    // every axis up the chain. The tolerance is looser because rounding from both conversions adds
    // up.
    Vector3 back = t->InverseTransformPoint(t->TransformPoint(Vector3(1.0f, 2.0f, 3.0f)));
    EXPECT_NEAR(back.x, 1.0f, 1e-4f);
    EXPECT_NEAR(back.z, 3.0f, 1e-4f);
}

// root > middle > leaf, every level moved, turned and scaled, and every world value read
// once so that the caches are filled before each case changes something.
class TransformCacheTest : public TestSupport::EngineTest {
protected:
    TransformCacheTest() {
        root = GameObject::Create("Root")->GetTransform();
        middle = GameObject::Create("Middle", root)->GetTransform();
        leaf = GameObject::Create("Leaf", middle)->GetTransform();
        other = GameObject::Create("Other")->GetTransform();
        root->SetLocalPosition(Vector3(10.0f, 0.0f, 0.0f));
        root->SetLocalEulerAngles(Vector3(0.0f, 90.0f, 0.0f));
        middle->SetLocalPosition(Vector3(0.0f, 5.0f, 0.0f));
        middle->SetLocalScale(Vector3(2.0f, 2.0f, 2.0f));
        leaf->SetLocalPosition(Vector3(1.0f, 0.0f, 0.0f));
        other->SetLocalPosition(Vector3(-3.0f, 0.0f, 7.0f));
        other->SetLocalEulerAngles(Vector3(30.0f, 0.0f, 0.0f));
        ReadAll();
    }
    void ReadAll() {
        for (Transform* t : {root, middle, leaf, other}) ExpectWorldFollows(t);
    }

public:
    // These are public because the case lambdas reach them through a TransformCacheTest reference,
    // and C++ does not let a derived test class use protected members through a reference to its
    // base.
    Transform* root = nullptr;
    Transform* middle = nullptr;
    Transform* leaf = nullptr;
    Transform* other = nullptr;
};

TEST_F(TransformCacheTest, DescendantsFollowEveryKindOfAncestorChange) {
    struct Case {
        const char* name;
        void (*change)(TransformCacheTest&);
    };
    const Case cases[] = {
        {"root moved", [](TransformCacheTest& f) { f.root->SetLocalPosition(Vector3(0.0f, 0.0f, 4.0f)); }},
        {"root turned", [](TransformCacheTest& f) { f.root->SetLocalEulerAngles(Vector3(0.0f, 0.0f, 45.0f)); }},
        {"root scaled", [](TransformCacheTest& f) { f.root->SetLocalScale(Vector3(1.0f, 3.0f, 1.0f)); }},
        {"middle set in world space", [](TransformCacheTest& f) { f.middle->SetPosition(Vector3(1.0f, 1.0f, 1.0f)); }},
        {"middle reparented keeping local", [](TransformCacheTest& f) { f.middle->SetParent(f.other, false); }},
        {"middle reparented keeping world", [](TransformCacheTest& f) { f.middle->SetParent(f.other, true); }},
        {"middle made a root", [](TransformCacheTest& f) { f.middle->SetParent(nullptr, false); }},
        {"root changed twice before a read",
         [](TransformCacheTest& f) {
             f.root->SetLocalPosition(Vector3(1.0f, 2.0f, 3.0f));
             f.root->SetLocalPosition(Vector3(4.0f, 5.0f, 6.0f));
         }},
        {"middle then root changed",
         [](TransformCacheTest& f) {
             f.middle->Translate(Vector3(0.0f, 1.0f, 0.0f));
             f.root->Rotate(Vector3(0.0f, 10.0f, 0.0f));
         }},
    };
    // The cases share one fixture and run in order, so each starts from the hierarchy the earlier
    // ones left. Reordering them changes what they cover.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.change(*this);
        ReadAll();
    }
}

TEST_F(TransformCacheTest, OnlyTheLeafReadBetweenChangesStillFollows) {
    root->SetLocalPosition(Vector3(2.0f, 0.0f, 0.0f));
    ExpectWorldFollows(leaf);
    middle->SetLocalEulerAngles(Vector3(0.0f, 0.0f, 90.0f));
    // Two ancestors have now changed since the last read, and the next read asks the leaf alone,
    // so that one read has to take in both changes.
    root->SetLocalScale(Vector3(0.5f, 0.5f, 0.5f));
    ExpectWorldFollows(leaf);
    ReadAll();
}

TEST_F(TransformCacheTest, ChildrenOfAReplacedTransformFollowLaterChanges) {
    // From here on middle still points at the transform that was replaced, so the checks use the
    // new pointer and must not call ReadAll.
    auto* replaced = middle->GetGameObject()->AddComponent<TaggedTransform>();
    ASSERT_EQ(leaf->Parent(), replaced);
    // No read in between: the leaf still holds what it worked out under the old transform.
    root->SetLocalPosition(Vector3(-8.0f, 1.0f, 0.0f));
    ExpectWorldFollows(leaf);
    root->SetLocalEulerAngles(Vector3(0.0f, 0.0f, 30.0f));
    ExpectWorldFollows(replaced);
    ExpectWorldFollows(leaf);
}

TEST_F(TransformCacheTest, ACopyPlacesItselfUnderItsNewParent) {
    // The copy has middle's local placement under a different parent, so world values carried over
    // from the original would be wrong for it.
    GameObject* copy = GameObject::Instantiate(middle->GetGameObject(), other);
    Transform* copyLeaf = copy->GetTransform()->GetChild(0);
    ExpectWorldFollows(copy->GetTransform());
    ExpectWorldFollows(copyLeaf);
    other->SetLocalPosition(Vector3(0.0f, -2.0f, 0.0f));
    ExpectWorldFollows(copyLeaf);
    // The original leaf hangs under root, so moving the copy's parent must not disturb it.
    ExpectWorldFollows(leaf);
}

TEST_F(TransformCacheTest, VersionCountsLocalChangesOnly) {
    uint64_t leafVersion = leaf->Version();
    uint64_t rootVersion = root->Version();
    root->SetLocalPosition(Vector3(0.0f, 9.0f, 0.0f));
    // Reading world values must not count as a change. The leaf has moved in the world with its
    // root, yet its version stays put, while one setter call adds exactly 1 to the root's.
    ReadAll();
    EXPECT_EQ(leaf->Version(), leafVersion);
    EXPECT_EQ(root->Version(), rootVersion + 1);
}

// What a cache of a branch relies on: every change of what lies under a transform gives it and
// its ancestors a new subtree version, and nothing else does.
TEST_F(TransformCacheTest, SubtreeVersionChangesWhenWhatLiesBelowChanges) {
    struct Case {
        const char* name;
        void (*change)(TransformCacheTest&);
        // These two flags say whether the version of the branch's root and that of the separate
        // root are expected to differ after the change.
        bool changesRoot;
        bool changesOther;
    };
    const Case cases[] = {
        {"a child made under the leaf", [](TransformCacheTest& f) { GameObject::Create("New", f.leaf); }, true, false},
        {"a component added to the leaf", [](TransformCacheTest& f) { f.leaf->GetGameObject()->AddComponent<Marker>(); },
         true, false},
        {"a component of the leaf destroyed",
         [](TransformCacheTest& f) { Object::DestroyImmediate(f.leaf->GetGameObject()->AddComponent<Marker>()); }, true,
         false},
        {"the leaf moved to another parent", [](TransformCacheTest& f) { f.leaf->SetParent(f.other); }, true, true},
        {"the leaf made a root", [](TransformCacheTest& f) { f.leaf->SetParent(nullptr); }, true, false},
        {"the leaf destroyed", [](TransformCacheTest& f) { Object::DestroyImmediate(f.leaf->GetGameObject()); }, true,
         false},
        {"the middle's transform replaced",
         [](TransformCacheTest& f) { f.middle->GetGameObject()->AddComponent<TaggedTransform>(); }, true, false},
        {"the leaf moved and turned",
         [](TransformCacheTest& f) {
             // Moving or turning a transform does not alter what lies under its ancestors, so
             // neither version may change.
             f.leaf->SetLocalPosition(Vector3(0.0f, 3.0f, 0.0f));
             f.leaf->Rotate(Vector3(0.0f, 20.0f, 0.0f));
         },
         false, false},
        {"the leaf switched off and on",
         [](TransformCacheTest& f) {
             // Switching activity is not a structural change either, even though it happens twice
             // here.
             f.leaf->GetGameObject()->SetActive(false);
             f.leaf->GetGameObject()->SetActive(true);
         },
         false, false},
        {"another root given a child", [](TransformCacheTest& f) { GameObject::Create("Elsewhere", f.other); }, false,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh branch for each case; the root's transform is never replaced.
        root = GameObject::Create("Branch")->GetTransform();
        // The lambdas find the branch through these fixture members, so reassigning them points
        // the case at the new objects.
        middle = GameObject::Create("Middle", root)->GetTransform();
        leaf = GameObject::Create("Leaf", middle)->GetTransform();
        // Read after the branch is built, because creating the children changes the root's version
        // too. The other root is not rebuilt and gathers children from case to case, so it needs a
        // fresh starting value as well.
        const uint64_t rootBefore = root->SubtreeVersion(), otherBefore = other->SubtreeVersion();
        c.change(*this);
        // Tests for a difference and not a fixed step, since a case may make several changes:
        // adding a component and then destroying it is two.
        EXPECT_EQ(root->SubtreeVersion() != rootBefore, c.changesRoot);
        EXPECT_EQ(other->SubtreeVersion() != otherBefore, c.changesOther);
    }
}

}  // namespace
