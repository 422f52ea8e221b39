/*
 * Checks components and a helper that hold, copy, scale or restore an object's placement. Tests of
 * the frame-driven ones configure a component, move a parent or target, and call Step to run a
 * frame before comparing. LockTransform and FollowTransform remember a starting placement and put
 * it back when disabled; LayoutRectScaler does the like for an element's size. SavedTransform
 * works without frames, by explicit Save and Load. Where settings must be in place before a
 * component is enabled, AddConfigured arranges it.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "framework/utils/FollowTransform.h"
#include "framework/utils/InstantiateAsChild.h"
#include "framework/utils/LayoutRectScaler.h"
#include "framework/utils/LockTransform.h"
#include "framework/utils/SavedTransform.h"
#include "support/EngineTest.h"

using namespace Engine;
using namespace VL::Utils;

namespace {

class PlacementComponentsTest : public TestSupport::EngineTest {
protected:
    // Adds T to an inactive object, lets configure set its fields, then activates it.
    template <class T, class F>
    T* AddConfigured(GameObject* go, F&& configure) {
        const bool wasActive = go->ActiveSelf();
        // Deactivating first keeps AddComponent from enabling the component with its default
        // fields; that happens at the last SetActive, after configure has run.
        go->SetActive(false);
        T* component = go->AddComponent<T>();
        configure(*component);
        go->SetActive(wasActive);
        return component;
    }
};

TEST_F(PlacementComponentsTest, LockHoldsChosenWorldAxesWhileTheParentMoves) {
    GameObject* parent = GameObject::Create("Parent");
    GameObject* child = GameObject::Create("Child", parent->GetTransform());
    child->GetTransform()->SetPosition(Vector3(1, 2, 3));
    auto* lock = AddConfigured<LockTransform>(child, [](LockTransform& l) {
        l.m_isLocal = false;
        l.m_lockPosition = true;
        l.m_lockPositionMode = LockTransformMode::X | LockTransformMode::Z;
    });
    // The first frame captures and changes nothing, even though the parent moved.
    parent->GetTransform()->SetPosition(Vector3(1, 1, 1));
    Step();
    // The parent moved before the capture, so the values to hold are the current (2, 3, 4), not
    // the (1, 2, 3) set at the start.
    EXPECT_EQ(child->GetTransform()->Position(), Vector3(2, 3, 4));
    parent->GetTransform()->SetPosition(Vector3(5, 5, 5));
    Step();
    // Carried along freely, the child would be at (6, 7, 8). X and Z are pulled back to 2 and 4;
    // Y, not in the mode, follows the parent to 7.
    EXPECT_EQ(child->GetTransform()->Position(), Vector3(2, 7, 4));

    // Unlocking snaps back to the captured placement once; afterwards the object is free.
    lock->m_lockPosition = false;
    Step();
    EXPECT_EQ(child->GetTransform()->Position(), Vector3(2, 3, 4));
    EXPECT_FALSE(lock->StartPosition().has_value());
    parent->GetTransform()->SetPosition(Vector3(6, 5, 5));
    Step();
    // The snap back left a local X of 2 - 5 = -3, so a parent at 6 puts the child at 3: the lock
    // no longer writes.
    EXPECT_EQ(child->GetTransform()->Position(), Vector3(3, 3, 4));
}

TEST_F(PlacementComponentsTest, LockOfWorldScaleCompensatesTheParentAndDisablingRestores) {
    GameObject* parent = GameObject::Create("Parent");
    GameObject* child = GameObject::Create("Child", parent->GetTransform());
    auto* lock = AddConfigured<LockTransform>(child, [](LockTransform& l) {
        l.m_isLocal = false;
        l.m_lockScale = true;
        l.m_lockScaleMode = LockTransformMode::X;
    });
    Step();
    parent->GetTransform()->SetLocalScale(Vector3(2, 2, 2));
    Step();
    // Holding world X at 1 under a parent scale of 2 needs a local X of 1 / 2 = 0.5; Y and Z keep
    // a local 1 and follow the parent.
    EXPECT_EQ(child->GetTransform()->LossyScale(), Vector3(1, 2, 2));
    // A zero parent scale cannot be compensated: the local value stays, nothing becomes NaN.
    parent->GetTransform()->SetLocalScale(Vector3(0, 2, 2));
    Step();
    // The 0.5 is left over from the previous frame, as no local value times 0 can give 1.
    EXPECT_EQ(child->GetTransform()->LocalScale(), Vector3(0.5f, 1, 1));
    parent->GetTransform()->SetLocalScale(Vector3(4, 4, 4));
    lock->SetEnabled(false);
    // Disabling puts back all three axes, including the unlocked Y and Z: under a parent scale of
    // 4, each local value becomes 0.25. The stored start is then cleared.
    EXPECT_EQ(child->GetTransform()->LossyScale(), Vector3(1, 1, 1));
    EXPECT_FALSE(lock->StartScale().has_value());
}

// In local mode the held values are the local ones, whatever the parent's placement: a parent
// that is moved, turned and scaled keeps carrying the object along.
TEST_F(PlacementComponentsTest, LockInLocalModeHoldsLocalAxesOfPositionRotationAndScale) {
    GameObject* parent = GameObject::Create("Parent");
    parent->GetTransform()->SetPosition(Vector3(10, 0, 0));
    parent->GetTransform()->SetRotation(Quaternion::Euler(0, 90, 0));
    parent->GetTransform()->SetLocalScale(Vector3(2, 2, 2));
    GameObject* child = GameObject::Create("Child", parent->GetTransform());
    Transform* t = child->GetTransform();
    t->SetLocalPosition(Vector3(1, 2, 3));
    t->SetLocalRotation(Quaternion::Euler(0, 0, 30));
    t->SetLocalScale(Vector3(1, 1, 1));
    auto* lock = AddConfigured<LockTransform>(child, [](LockTransform& l) {
        l.m_lockPosition = true;
        l.m_lockPositionMode = LockTransformMode::X;
        l.m_lockRotation = true;
        l.m_lockRotationMode = LockTransformMode::Z;
        l.m_lockScale = true;
        l.m_lockScaleMode = LockTransformMode::Y;
    });
    Step();
    parent->GetTransform()->SetPosition(Vector3(20, 0, 0));
    t->SetLocalPosition(Vector3(7, 8, 9));
    t->SetLocalRotation(Quaternion::Euler(10, 20, 50));
    t->SetLocalScale(Vector3(3, 4, 5));
    Step();
    // From (7, 8, 9) only X returns to 1; in the same way only Z of the rotation goes back, from
    // 50 to 30, and only Y of the scale, from 4 to 1.
    EXPECT_EQ(t->LocalPosition(), Vector3(1, 8, 9));
    EXPECT_TRUE(t->LocalRotation() == Quaternion::Euler(10, 20, 30)) << t->LocalRotation().EulerAngles().z;
    EXPECT_EQ(t->LocalScale(), Vector3(3, 1, 5));

    lock->SetEnabled(false);
    EXPECT_EQ(t->LocalPosition(), Vector3(1, 2, 3));
    EXPECT_TRUE(t->LocalRotation() == Quaternion::Euler(0, 0, 30));
    EXPECT_EQ(t->LocalScale(), Vector3(1, 1, 1));
}

TEST_F(PlacementComponentsTest, LockOfWorldRotationHoldsTheAxisWhileTheParentTurns) {
    GameObject* parent = GameObject::Create("Parent");
    GameObject* child = GameObject::Create("Child", parent->GetTransform());
    child->GetTransform()->SetRotation(Quaternion::Euler(0, 40, 0));
    AddConfigured<LockTransform>(child, [](LockTransform& l) {
        l.m_isLocal = false;
        l.m_lockRotation = true;
        l.m_lockRotationMode = LockTransformMode::Y;
    });
    Step();
    parent->GetTransform()->SetRotation(Quaternion::Euler(0, 30, 0));
    Step();
    EXPECT_TRUE(child->GetTransform()->Rotation() == Quaternion::Euler(0, 40, 0));
    // A world yaw of 40 under a parent yaw of 30 leaves 10 for the local rotation.
    EXPECT_TRUE(child->GetTransform()->LocalRotation() == Quaternion::Euler(0, 10, 0));
}

TEST_F(PlacementComponentsTest, FollowScalesWithDistanceBeyondTheMinimum) {
    GameObject* target = GameObject::Create("Target");
    GameObject* follower = GameObject::Create("Follower");
    follower->GetTransform()->SetLocalScale(Vector3(2, 2, 2));
    follower->GetTransform()->SetRotation(Quaternion::Euler(0, 30, 0));
    AddConfigured<FollowTransform>(follower, [target](FollowTransform& f) {
        f.m_followTarget = target->GetTransform();
        // With both modes at NONE the distance changes the scale alone; the target stays at the
        // origin, so the follower's X is the distance.
        f.m_position = FollowTransformMode::NONE;
        f.m_rotation = FollowTransformMode::NONE;
        f.m_minDistanceToScale = 2.0f;
    });
    struct Case {
        float distance;
        float scale;
    };
    // The expected scales fit a loss of a tenth of the starting 2 for each unit beyond the
    // minimum: at 5, 2 * (1 - 0.1 * 3) = 1.4. At 20 that would be negative, and 0.6 is the lower
    // bound. Distance 1 is inside the minimum, and its 1.9 equals what the 2.5 case left, so these
    // two depend on their order.
    for (const Case& c : {Case{5, 1.4f}, Case{20, 0.6f}, Case{2.5f, 1.9f}, Case{1, 1.9f}}) {
        follower->GetTransform()->SetPosition(Vector3(c.distance, 0, 0));
        Step();
        EXPECT_NEAR(follower->GetTransform()->LocalScale().x, c.scale, 1e-5f) << "distance " << c.distance;
        EXPECT_EQ(follower->GetTransform()->Position(), Vector3(c.distance, 0, 0));
    }
    EXPECT_TRUE(follower->GetTransform()->Rotation() == Quaternion::Euler(0, 30, 0));
}

TEST_F(PlacementComponentsTest, FollowCopiesChosenAxesWithOffsetsAndRestoresOnDisable) {
    GameObject* target = GameObject::Create("Target");
    GameObject* follower = GameObject::Create("Follower");
    follower->GetTransform()->SetPosition(Vector3(1, 2, 3));
    auto* follow = AddConfigured<FollowTransform>(follower, [target](FollowTransform& f) {
        f.m_followTarget = target->GetTransform();
        f.m_positionOffset = Vector3(0, 0, 1);
        f.m_rotationOffset = Vector3(0, 10, 0);
        f.m_scaleWithDistance = false;
    });
    target->GetTransform()->SetPosition(Vector3(10, 20, 30));
    target->GetTransform()->SetRotation(Quaternion::Euler(0, 45, 0));
    Step();
    // X and Z come from the target, with 1 added to Z, while the follower's own Y of 2 stays: the
    // position mode left at its default does not include Y.
    EXPECT_EQ(follower->GetTransform()->Position(), Vector3(10, 2, 31));
    EXPECT_NEAR(follower->GetTransform()->EulerAngles().y, 55.0f, 1e-3f);
    follow->SetEnabled(false);
    EXPECT_EQ(follower->GetTransform()->Position(), Vector3(1, 2, 3));
    EXPECT_TRUE(follower->GetTransform()->Rotation() == Quaternion::Identity());
}

// With m_onlySaveFirst the placement remembered at the first enable is the one every later
// disable goes back to; without it each enable remembers the placement anew.
TEST_F(PlacementComponentsTest, FollowRemembersThePlacementOfTheFirstEnableOnlyWhenAsked) {
    for (bool onlySaveFirst : {true, false}) {
        SCOPED_TRACE(onlySaveFirst);
        GameObject* target = GameObject::Create("Target");
        target->GetTransform()->SetPosition(Vector3(10, 0, 10));
        GameObject* follower = GameObject::Create("Follower");
        follower->GetTransform()->SetPosition(Vector3(1, 2, 3));
        auto* follow = AddConfigured<FollowTransform>(follower, [target, onlySaveFirst](FollowTransform& f) {
            f.m_followTarget = target->GetTransform();
            f.m_onlySaveFirst = onlySaveFirst;
            f.m_scaleWithDistance = false;
        });
        Step();
        follow->SetEnabled(false);
        EXPECT_EQ(follower->GetTransform()->Position(), Vector3(1, 2, 3));
        // The move happens while the component is off, so only an enable that saves anew can learn
        // of it.
        follower->GetTransform()->SetPosition(Vector3(5, 6, 7));
        follow->SetEnabled(true);
        Step();
        EXPECT_EQ(follower->GetTransform()->Position(), Vector3(10, 6, 10));
        follow->SetEnabled(false);
        EXPECT_EQ(follower->GetTransform()->Position(), onlySaveFirst ? Vector3(1, 2, 3) : Vector3(5, 6, 7));
    }
}

class LayoutRectScalerTest : public PlacementComponentsTest {
protected:
    void SetUp() override {
        element = RectTransform::Create("Element");
        element->SetSizeDelta(Vector2(200, 100));
        for (const char* name : {"A", "B", "C"}) children.push_back(RectTransform::Create(name, element));
        scaler = element->GetGameObject()->AddComponent<LayoutRectScaler>();
    }
    // Lists direct children in sibling order, so a comparison checks nesting and order together.
    std::vector<std::string> NamesUnder(const Transform* t) const {
        std::vector<std::string> names;
        for (size_t i = 0; i < t->ChildCount(); ++i) names.push_back(t->GetChild(i)->GetGameObject()->Name());
        return names;
    }
    RectTransform* element = nullptr;
    std::vector<RectTransform*> children;
    LayoutRectScaler* scaler = nullptr;
};

TEST_F(LayoutRectScalerTest, ScalingInsertsOneHolderAndResizesTheElement) {
    scaler->SetScale(0.5f);
    EXPECT_EQ(element->SizeDelta(), Vector2(100, 50));
    ASSERT_EQ(NamesUnder(element), std::vector<std::string>{"Scaler"});
    RectTransform* holder = scaler->ScaleTransform();
    EXPECT_EQ(NamesUnder(holder), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(holder->LocalScale(), Vector3(0.5f, 0.5f, 0.5f));
    EXPECT_FLOAT_EQ(scaler->CurrentScale(), 0.5f);

    // SetScale takes a factor of the original size, not of the current one: 0.5 / 2 = 0.25 gives
    // 200 * 0.25 = 50 and 100 * 0.25 = 25.
    scaler->SetScale(scaler->CurrentScale() / 2.0f);
    EXPECT_EQ(element->SizeDelta(), Vector2(50, 25));
    scaler->SetScale(1.0f);
    EXPECT_EQ(element->SizeDelta(), Vector2(200, 100));
    // Back at scale one the holder stays in place for reuse; it is not removed and made again.
    EXPECT_EQ(scaler->ScaleTransform(), holder);
    EXPECT_EQ(holder->LocalScale(), Vector3::One());
}

TEST_F(LayoutRectScalerTest, DisablingResetsToScaleOneAndDestroyingUnnestsTheChildren) {
    // Made before the first SetScale, so it moves into the holder with A, B and C.
    RectTransform* extra = RectTransform::Create("Extra", element);
    scaler->SetScale(0.5f);
    scaler->SetEnabled(false);
    EXPECT_EQ(element->SizeDelta(), Vector2(200, 100));
    EXPECT_FLOAT_EQ(scaler->CurrentScale(), 1.0f);
    EXPECT_FALSE(scaler->OriginalSize().has_value());
    // Enabling again does not bring back the 0.5 that was set before; it has to be asked for once
    // more.
    scaler->SetEnabled(true);
    EXPECT_FLOAT_EQ(scaler->CurrentScale(), 1.0f);
    scaler->SetScale(0.5f);
    Handle<RectTransform> holder(scaler->ScaleTransform());
    // A child added next to the holder later stays behind the returning children.
    RectTransform::Create("Late", element);
    // Only the component is destroyed, so the element survives, and its children must be taken out
    // of the holder before the holder goes.
    Object::Destroy(scaler);
    Step();
    EXPECT_FALSE(holder);
    // The children return at the holder's place among the siblings, which is ahead of Late.
    EXPECT_EQ(NamesUnder(element), (std::vector<std::string>{"A", "B", "C", "Extra", "Late"}));
    EXPECT_EQ(extra->Parent(), element);
    EXPECT_EQ(element->SizeDelta(), Vector2(200, 100));
}

TEST_F(PlacementComponentsTest, ScalerOnATemplateNeverInsertsAHolder) {
    GameObject* tpl = GameObject::CreateTemplate("Card");
    auto* rect = tpl->AddComponent<RectTransform>();
    rect->SetSizeDelta(Vector2(200, 100));
    RectTransform::Create("Child", rect);
    auto* scaler = tpl->AddComponent<LayoutRectScaler>();
    // On a template this changes nothing: there is no holder, the size is kept and the child stays
    // directly below.
    scaler->SetScale(0.5f);
    EXPECT_EQ(scaler->ScaleTransform(), nullptr);
    EXPECT_EQ(rect->SizeDelta(), Vector2(200, 100));
    EXPECT_EQ(rect->GetChild(0)->GetGameObject()->Name(), "Child");
}

TEST_F(PlacementComponentsTest, SavedTransformPutsAnElementBackInItsPlace) {
    GameObject* root = GameObject::Create("Root");
    root->GetTransform()->SetPosition(Vector3(1, 1, 1));
    RectTransform* first = RectTransform::Create("First", root->GetTransform());
    RectTransform* item = RectTransform::Create("Item", root->GetTransform());
    RectTransform::Create("Last", root->GetTransform());
    item->SetPosition(Vector3(4, 5, 6));
    item->SetPivot(Vector2(0, 0));
    item->SetSizeDelta(Vector2(30, 20));
    const auto saved = SavedTransform::Save(item, true);
    ASSERT_TRUE(saved.has_value());
    EXPECT_TRUE(saved->savedParent);
    EXPECT_EQ(saved->siblingIndex, 1);

    // By the time of Load the parent, index, position, pivot and size all differ from the saved
    // ones, so a value left unrestored would show.
    GameObject* overlay = GameObject::Create("Overlay");
    item->SetParent(overlay->GetTransform(), true);
    item->SetPosition(Vector3(0, 0, 0));
    item->SetPivot(Vector2(1, 1));
    item->SetSizeDelta(Vector2(5, 5));
    EXPECT_EQ(saved->Load(item), item);
    EXPECT_EQ(item->Parent(), root->GetTransform());
    // Going back to index 1 places the item between First and Last instead of at the end.
    EXPECT_EQ(item->GetSiblingIndex(), 1);
    EXPECT_EQ(item->Pivot(), Vector2(0, 0));
    EXPECT_EQ(item->SizeDelta(), Vector2(30, 20));
    EXPECT_EQ(item->Position(), Vector3(4, 5, 6));
    EXPECT_EQ(first->GetSiblingIndex(), 0);

    // A root records no parent, and loading leaves the target's parent as it is.
    const auto rootSaved = SavedTransform::Save(overlay->GetTransform(), true);
    EXPECT_FALSE(rootSaved->savedParent);
    overlay->GetTransform()->SetParent(root->GetTransform());
    rootSaved->Load(overlay->GetTransform());
    EXPECT_EQ(overlay->GetTransform()->Parent(), root->GetTransform());
    // Null passes through both ways: nothing to save gives an empty optional, and no target to
    // load gives null.
    EXPECT_FALSE(SavedTransform::Save(nullptr, true).has_value());
    EXPECT_EQ(rootSaved->Load(nullptr), nullptr);
}

TEST_F(PlacementComponentsTest, InstantiateAsChildCopiesTheTemplateInactiveByDefault) {
    GameObject* tpl = GameObject::CreateTemplate("Badge");
    tpl->GetTransform()->SetLocalPosition(Vector3(3, 0, 0));
    GameObject* holder = GameObject::Create("Holder");
    holder->GetTransform()->SetPosition(Vector3(10, 0, 0));
    // The template has to be set before the component wakes; the test without one shows what
    // happens otherwise.
    auto* spawner = AddConfigured<InstantiateAsChild>(holder, [tpl](InstantiateAsChild& c) { c.m_template = tpl; });
    GameObject* copy = spawner->Instance();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetTransform()->Parent(), holder->GetTransform());
    EXPECT_FALSE(copy->ActiveSelf());
    // Making an inactive copy must not leave the shared template switched off.
    EXPECT_TRUE(tpl->ActiveSelf());
    EXPECT_EQ(copy->GetTransform()->LocalPosition(), Vector3(3, 0, 0));

    tpl->SetActive(false);
    GameObject* second = GameObject::Create("Second");
    auto* other = AddConfigured<InstantiateAsChild>(second, [tpl](InstantiateAsChild& c) {
        c.m_template = tpl;
        c.m_instantiateDeactivated = false;
    });
    // With m_instantiateDeactivated off, the copy takes the template's own state, which is
    // inactive here.
    EXPECT_FALSE(other->Instance()->ActiveSelf());
    EXPECT_FALSE(tpl->ActiveSelf());
}

TEST_F(PlacementComponentsTest, InstantiateAsChildWithoutATemplateLogsAndRemovesItself) {
    GameObject* holder = GameObject::Create("Holder");
    // Added straight to an active object, the component wakes before m_template could be set.
    Handle<InstantiateAsChild> spawner(holder->AddComponent<InstantiateAsChild>());
    EXPECT_EQ(log.Messages(LogLevel::Error), std::vector<std::string>{"No template"});
    // The error is logged during AddComponent, but the removal waits for this Step and takes only
    // the component, not the holder.
    Step();
    EXPECT_FALSE(spawner);
    EXPECT_EQ(holder->GetTransform()->ChildCount(), 0u);
}

}  // namespace
