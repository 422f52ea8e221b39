/*
 * Checks the tag that an object carries and its components report. Comparison is exact, lookup
 * skips objects that are inactive themselves or through a parent, and cloning gives the copy tags
 * of its own. Lookups walk the hierarchy, so their results do not depend on the order in which
 * tags were set.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "support/EngineTest.h"

using namespace Engine;

namespace {

class TagTest : public TestSupport::EngineTest {};

// Adds nothing of its own, so the tag it reports can only come from its object.
class Marker : public Component {};

std::vector<std::string> Names(const std::vector<GameObject*>& objects) {
    std::vector<std::string> names;
    for (const GameObject* go : objects) names.push_back(go->Name());
    return names;
}

}  // namespace

TEST_F(TagTest, ObjectsStartUntaggedAndCompareTheirTagExactly) {
    GameObject* go = GameObject::Create("Car");
    EXPECT_EQ(go->Tag(), "Untagged");
    EXPECT_TRUE(go->CompareTag(GameObject::kUntagged));
    go->SetTag("CarContainer");
    auto* marker = go->AddComponent<Marker>();
    EXPECT_TRUE(go->CompareTag("CarContainer"));
    EXPECT_TRUE(marker->CompareTag("CarContainer")) << "a component answers for its object";
    EXPECT_EQ(marker->Tag(), "CarContainer");
    EXPECT_FALSE(go->CompareTag("carcontainer")) << "case matters";
    // A trailing space is not trimmed before the comparison.
    EXPECT_FALSE(go->CompareTag("CarContainer "));
    EXPECT_FALSE(go->CompareTag("Untagged"));
}

TEST_F(TagTest, FindByTagSeesActiveObjectsInHierarchyOrder) {
    GameObject* first = GameObject::Create("First");
    GameObject* child = GameObject::Create("Child", first->GetTransform());
    GameObject* hidden = GameObject::Create("Hidden");
    GameObject* last = GameObject::Create("Last");
    GameObject::Create("Other")->SetTag("Player");
    // The tags are set in a different order from the expected result, so a lookup that followed
    // tagging order would fail.
    for (GameObject* go : {last, child, hidden, first}) go->SetTag("Shadow");
    hidden->SetActive(false);

    EXPECT_EQ(GameObject::FindWithTag("Shadow"), first);
    EXPECT_EQ(Names(GameObject::FindGameObjectsWithTag("Shadow")), (std::vector<std::string>{"First", "Child", "Last"}));
    EXPECT_EQ(GameObject::FindWithTag("Nothing"), nullptr);
    EXPECT_TRUE(GameObject::FindGameObjectsWithTag("Nothing").empty());

    first->SetActive(false);
    EXPECT_EQ(GameObject::FindWithTag("Shadow"), last) << "the inactive parent hides its child too";
    Object::DestroyImmediate(last);
    // Three objects still carry the tag, but First and Hidden are switched off and Child is
    // inactive through its parent, so nothing is found.
    EXPECT_EQ(GameObject::FindWithTag("Shadow"), nullptr);
}

TEST_F(TagTest, InstantiateCopiesTheTagOfEveryObject) {
    GameObject* original = GameObject::Create("Shadow Zone");
    original->SetTag("Shadow");
    GameObject::Create("Inner", original->GetTransform())->SetTag("Inner");
    GameObject* copy = GameObject::Instantiate(original);
    EXPECT_EQ(copy->Tag(), "Shadow");
    EXPECT_EQ(copy->GetTransform()->GetChild(0)->GetGameObject()->Tag(), "Inner");
    copy->SetTag("Changed");
    EXPECT_EQ(original->Tag(), "Shadow") << "the copy's tag is its own";
}
