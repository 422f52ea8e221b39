/*
 * Looks up components by an interface or class that the engine itself knows nothing about, on one
 * object, below it and above it. Small hierarchies are built from numbered components, and the
 * numbers found are compared in order, so both the choice of components and the traversal order
 * are fixed. The remaining cases cover inactive objects, a null starting point and a component
 * that belongs to no object.
 */
#include <gmock/gmock.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "framework/utils/ComponentExtensions.h"
#include "support/EngineTest.h"

namespace ComponentExtensionsTests {
namespace {

using Engine::Component;
using Engine::GameObject;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using VL::Utils::ComponentExtensions;

// An interface no engine type derives from.
class ITagged {
public:
    virtual ~ITagged() = default;
    virtual int Tag() const = 0;
};
// Reachable through both bases, so a lookup by ITagged has to convert across from the component to
// its second base; the tag identifies which instance was found.
class Tagged : public Engine::Component, public ITagged {
public:
    int Tag() const override { return tag; }
    int tag = 0;
};
// Does not implement ITagged, so it can serve as the starting point of a search without appearing
// in the results.
class Plain : public Engine::Component {};
// No component here derives from it, which makes every lookup for it a miss: null for a single
// result, an empty list for several.
class NeverImplemented {
public:
    virtual ~NeverImplemented() = default;
};

Tagged* AddTagged(GameObject* object, int tag) {
    Tagged* t = object->AddComponent<Tagged>();
    t->tag = tag;
    return t;
}

// Calls through the interface pointer, so a wrongly converted pointer would show up as a wrong tag
// or a crash.
std::vector<int> Tags(const std::vector<ITagged*>& found) {
    std::vector<int> tags;
    for (const ITagged* t : found) tags.push_back(t->Tag());
    return tags;
}

class ComponentExtensionsTest : public TestSupport::EngineTest {};

TEST_F(ComponentExtensionsTest, FindsComponentsByAnInterfaceInTheEnginesOrder) {
    GameObject* root = GameObject::Create("Root");
    GameObject* child = GameObject::Create("Child", root->GetTransform());
    GameObject* grandchild = GameObject::Create("Grandchild", child->GetTransform());
    GameObject* sibling = GameObject::Create("Sibling", root->GetTransform());
    Plain* self = root->AddComponent<Plain>();
    AddTagged(root, 1);
    AddTagged(root, 2);
    AddTagged(child, 3);
    AddTagged(grandchild, 4);
    AddTagged(sibling, 5);
    Plain* deep = grandchild->AddComponent<Plain>();

    // Two components on the root match, and the one added first is returned.
    EXPECT_EQ(ComponentExtensions::GetComponentAs<ITagged>(self)->Tag(), 1);
    EXPECT_THAT(Tags(ComponentExtensions::GetComponentsAs<ITagged>(self)), ElementsAre(1, 2));
    // Depth first: the grandchild's 4 comes before the sibling's 5. A search level by level would
    // give 1, 2, 3, 5, 4.
    EXPECT_THAT(Tags(ComponentExtensions::GetComponentsInChildrenAs<ITagged>(self)), ElementsAre(1, 2, 3, 4, 5));
    // Goes upwards from the starting object, which is itself included, but keeps the order of
    // adding within each object. That is why the root's pair reads 1, 2 at the end and is not
    // reversed.
    EXPECT_THAT(Tags(ComponentExtensions::GetComponentsInParentAs<ITagged>(deep)), ElementsAre(4, 3, 1, 2));
    EXPECT_EQ(ComponentExtensions::GetComponentInParentAs<ITagged>(deep)->Tag(), 4);
    EXPECT_THAT(ComponentExtensions::GetComponentsAs<NeverImplemented>(self), IsEmpty());
    EXPECT_EQ(ComponentExtensions::GetComponentAs<NeverImplemented>(self), nullptr);
    EXPECT_EQ(ComponentExtensions::GetComponentAs<ITagged>(nullptr), nullptr);
}

TEST_F(ComponentExtensionsTest, InactiveObjectsAreSearchedOnlyWhenAsked) {
    GameObject* root = GameObject::Create("Root");
    GameObject* child = GameObject::Create("Child", root->GetTransform());
    Plain* self = root->AddComponent<Plain>();
    AddTagged(child, 7);
    child->SetActive(false);

    EXPECT_EQ(ComponentExtensions::GetComponentInChildrenAs<ITagged>(self), nullptr);
    // An ASSERT, because the next line dereferences the same result and a null there would crash
    // the test run.
    ASSERT_NE(ComponentExtensions::GetComponentInChildrenAs<ITagged>(self, true), nullptr);
    EXPECT_EQ(ComponentExtensions::GetComponentInChildrenAs<ITagged>(self, true)->Tag(), 7);
    EXPECT_THAT(ComponentExtensions::GetComponentsInChildrenAs<ITagged>(self), IsEmpty());
    EXPECT_THAT(Tags(ComponentExtensions::GetComponentsInChildrenAs<ITagged>(self, true)), ElementsAre(7));
}

TEST_F(ComponentExtensionsTest, SearchesFromATransformAndFromInsideAnInactiveObject) {
    GameObject* root = GameObject::Create("Root");
    GameObject* child = GameObject::Create("Child", root->GetTransform());
    GameObject* hidden = GameObject::Create("Hidden", root->GetTransform());
    GameObject* grandchild = GameObject::Create("Grandchild", child->GetTransform());
    AddTagged(root, 1);
    AddTagged(root, 2);
    AddTagged(grandchild, 3);
    AddTagged(hidden, 4);
    hidden->SetActive(false);
    // The transform is a component like the others, so it can start a search even though no plain
    // component was added to the root.
    Component* self = root->GetTransform();

    EXPECT_EQ(ComponentExtensions::GetComponentAs<ITagged>(self)->Tag(), 1);
    EXPECT_EQ(ComponentExtensions::GetComponentsAs<ITagged>(self).size(), 2u);
    EXPECT_TRUE(ComponentExtensions::GetComponentsAs<NeverImplemented>(self).empty());
    EXPECT_EQ(ComponentExtensions::GetComponentAs<NeverImplemented>(self), nullptr);

    std::vector<int> below;
    for (ITagged* t : ComponentExtensions::GetComponentsInChildrenAs<ITagged>(self)) below.push_back(t->Tag());
    EXPECT_EQ(below, (std::vector<int>{1, 2, 3}));
    below.clear();
    for (ITagged* t : ComponentExtensions::GetComponentsInChildrenAs<ITagged>(self, true)) below.push_back(t->Tag());
    // The hidden object's 4 now joins at its place in the hierarchy, after the whole subtree of
    // the child that was created before it.
    EXPECT_EQ(below, (std::vector<int>{1, 2, 3, 4}));

    Component* inHidden = hidden->GetTransform();
    // The inactive starting object is held to the same rule as its descendants: its own component
    // is found only when inactive objects are included.
    EXPECT_EQ(ComponentExtensions::GetComponentInChildrenAs<ITagged>(inHidden), nullptr);
    EXPECT_EQ(ComponentExtensions::GetComponentInChildrenAs<ITagged>(inHidden, true)->Tag(), 4);

    Component* deep = grandchild->GetTransform();
    EXPECT_EQ(ComponentExtensions::GetComponentInParentAs<ITagged>(deep)->Tag(), 3);
    std::vector<int> above;
    for (ITagged* t : ComponentExtensions::GetComponentsInParentAs<ITagged>(deep)) above.push_back(t->Tag());
    EXPECT_EQ(above, (std::vector<int>{3, 1, 2}));
    EXPECT_TRUE(ComponentExtensions::GetComponentsAs<ITagged>(nullptr).empty());
}

TEST_F(ComponentExtensionsTest, AComponentOnNoObjectFindsNothing) {
    // Built directly and not through AddComponent, so it has no owning object to search from. Each
    // lookup must treat that like a miss, including those asked to include inactive objects.
    Plain loose;
    EXPECT_EQ(ComponentExtensions::GetComponentAs<ITagged>(&loose), nullptr);
    EXPECT_THAT(ComponentExtensions::GetComponentsAs<ITagged>(&loose), IsEmpty());
    EXPECT_EQ(ComponentExtensions::GetComponentInChildrenAs<ITagged>(&loose, true), nullptr);
    EXPECT_THAT(ComponentExtensions::GetComponentsInChildrenAs<ITagged>(&loose, true), IsEmpty());
    EXPECT_EQ(ComponentExtensions::GetComponentInParentAs<ITagged>(&loose), nullptr);
    EXPECT_THAT(ComponentExtensions::GetComponentsInParentAs<ITagged>(&loose, true), IsEmpty());
}

}  // namespace
}  // namespace ComponentExtensionsTests
