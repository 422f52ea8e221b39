/*
 * Exercises scene loading and unloading, and the cloning, enumeration and parenting of objects.
 * The fixture registers a build list of three scenes, whose builders create one root object each,
 * and tests ask for them by name or by position in that list. An accepted load or unload returns
 * an operation that the next stepped frame completes, so the scene tests make a request, step and
 * then look at the result. Two small components help: one records a field at the moment it wakes,
 * the other holds handles that cloning has to redirect or leave alone.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/io/Resources.h"
#include "support/EngineTest.h"

using namespace Engine;

namespace {

// speedAtAwake stays -1 until Awake runs and then holds the speed of that moment, which tells a
// value set before waking from one set after it.
class Configured : public Component {
public:
    void Awake() override { speedAtAwake = speed; }
    int speed = 1;
    int speedAtAwake = -1;
};

// Holds one handle to an object and one to a component, so cloning can be checked for both kinds.
class Linked : public Component {
public:
    Handle<GameObject> target;
    Handle<Configured> configured;
};

class SceneTest : public TestSupport::EngineTest {
protected:
    SceneTest() {
        // The order fixes the build indices that tests pass as numbers: Start is 0, Meta is 1 and
        // Extra is 2.
        SceneManager::SetBuildList({
            {"Start", [](Scene&) { GameObject::Create("StartObject"); }},
            {"Meta",
             [](Scene&) {
                 auto* go = GameObject::Create("MetaObject");
                 go->AddComponent<Configured>()->speed = 7;
             }},
            {"Extra", [](Scene&) { GameObject::Create("ExtraObject"); }},
        });
    }
};

std::vector<std::string> RootNames(Scene* scene) {
    std::vector<std::string> names;
    for (auto* go : scene->RootObjects()) names.push_back(go->Name());
    return names;
}

}  // namespace

TEST_F(SceneTest, SingleLoadKeepsOnlyTheSurvivorsAndCompletesNextFrame) {
    GameObject* keeper = GameObject::Create("Keeper");
    SceneManager::DontDestroyOnLoad(keeper);
    // The handle turns false once its object is destroyed, so it can be tested after the load,
    // when a raw pointer would dangle.
    Handle<GameObject> dropped(GameObject::Create("Dropped"));
    std::vector<std::string> loaded;
    SceneManager::SceneLoaded().Add([&](Scene* s, LoadSceneMode) { loaded.push_back(s->Name()); });

    auto op = SceneManager::LoadSceneAsync("Meta");
    ASSERT_TRUE(op);
    EXPECT_FALSE(op->IsDone());
    // The call only queues the load; the old scene's objects live on until the next frame.
    EXPECT_TRUE(dropped);
    Step();
    EXPECT_TRUE(op->IsDone());
    EXPECT_FALSE(dropped);
    EXPECT_TRUE(Handle<GameObject>(keeper));
    EXPECT_EQ(loaded, std::vector<std::string>{"Meta"});
    EXPECT_EQ(SceneManager::GetActiveScene()->Name(), "Meta");
    // The keeper outlived the load but is not a root of the new scene, and whatever holds it is
    // not counted as a scene below.
    EXPECT_EQ(RootNames(SceneManager::GetActiveScene()), std::vector<std::string>{"MetaObject"});
    EXPECT_EQ(SceneManager::SceneCount(), 1);
}

// A single-mode load frees the previous scene before it makes the next one, so the allocator
// may hand the next scene the same memory; the change must still be told, every time.
TEST_F(SceneTest, EverySingleLoadChangesTheActiveSceneEvenAtTheSameAddress) {
    std::vector<std::pair<bool, std::string>> changes;  // (previous present, next name)
    SceneManager::ActiveSceneChanged().Add(
        [&](Scene* previous, Scene* next) { changes.emplace_back(previous != nullptr, next->Name()); });
    const std::vector<std::string> order = {"Start", "Start", "Meta", "Meta", "Start"};
    for (const std::string& name : order) {
        SceneManager::LoadSceneAsync(name);
        Step();
    }
    ASSERT_EQ(changes.size(), order.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        EXPECT_FALSE(changes[i].first) << "load " << i << ": the unloaded scene is not handed out";
        EXPECT_EQ(changes[i].second, order[i]);
    }
    // Setting the scene that is already active changes nothing.
    EXPECT_TRUE(SceneManager::SetActiveScene(SceneManager::GetActiveScene()));
    EXPECT_EQ(changes.size(), order.size());
}

TEST_F(SceneTest, SceneObjectsAwakeAfterTheBuilderConfiguredThem) {
    SceneManager::LoadSceneAsync(1);
    Step();
    auto found = runtime.FindObjectsOfType<Configured>();
    ASSERT_EQ(found.size(), 1u);
    // Awake waited until the builder had set the field. Had it run inside AddComponent, it would
    // have recorded the default of 1.
    EXPECT_EQ(found[0]->speedAtAwake, 7);
}

TEST_F(SceneTest, AdditiveLoadAndUnloadKeepTheActiveScene) {
    SceneManager::LoadSceneAsync("Start");
    Step();
    SceneManager::LoadSceneAsync("Extra", LoadSceneMode::Additive);
    Step();
    EXPECT_EQ(SceneManager::SceneCount(), 2);
    EXPECT_EQ(SceneManager::GetActiveScene()->Name(), "Start");
    SceneManager::UnloadSceneAsync(SceneManager::GetSceneByName("Extra"));
    Step();
    EXPECT_EQ(SceneManager::SceneCount(), 1);
    EXPECT_EQ(GameObject::Find("ExtraObject"), nullptr);
    EXPECT_NE(GameObject::Find("StartObject"), nullptr);
}

TEST_F(SceneTest, UnknownSceneIsRefusedWithAnError) {
    EXPECT_EQ(SceneManager::LoadSceneAsync("Nowhere"), nullptr);
    // The build list ends at index 2, so 9 is refused like the unknown name: a null operation and
    // one logged error per call, without a frame being stepped.
    EXPECT_EQ(SceneManager::LoadSceneAsync(9), nullptr);
    EXPECT_EQ(log.Errors().size(), 2u);
}

TEST_F(SceneTest, InstantiateCopiesTheTreeAndRedirectsInnerHandles) {
    GameObject* templ = GameObject::CreateTemplate("Card");
    GameObject* child = GameObject::Create("Icon", templ->GetTransform());
    child->AddComponent<Configured>()->speed = 3;
    auto* linked = templ->AddComponent<Linked>();
    linked->target = child;
    linked->configured = child->GetComponent<Configured>();
    GameObject* outside = GameObject::Create("Outside");
    // A second component of the same type points outside the tree, and copying must leave that
    // handle alone. The checks below tell the two apart by the order in which they were added.
    auto* toOutside = templ->AddComponent<Linked>();
    toOutside->target = outside;
    EXPECT_EQ(child->GetComponent<Configured>()->speedAtAwake, -1) << "template components never run";

    GameObject* parent = GameObject::Create("Parent");
    GameObject* copy = GameObject::Instantiate(templ, parent->GetTransform());
    EXPECT_EQ(copy->Name(), "Card(Clone)");
    EXPECT_EQ(copy->GetTransform()->Parent(), parent->GetTransform());
    auto links = copy->GetComponents<Linked>();
    ASSERT_EQ(links.size(), 2u);
    GameObject* copiedChild = copy->GetTransform()->Find("Icon")->GetGameObject();
    // Handles to something inside the template now lead to its counterpart in the copy, while the
    // one to the outside object still leads to that same object.
    EXPECT_EQ(links[0]->target.Get(), copiedChild);
    EXPECT_EQ(links[0]->configured.Get(), copiedChild->GetComponent<Configured>());
    EXPECT_EQ(links[1]->target.Get(), outside);
    // The copied field is in place before the clone wakes, so Awake records 3 and not the default
    // of 1.
    EXPECT_EQ(copiedChild->GetComponent<Configured>()->speedAtAwake, 3);
}

TEST_F(SceneTest, ComponentEnumerationIsDepthFirstInSceneOrder) {
    GameObject* a = GameObject::Create("A");
    // The speeds number the expected visiting order, not the order of creation: A's own component
    // gets 0 although it is added after those of A1 and B. Number 3 sits on an inactive object and
    // shows up only when the call passes true.
    GameObject::Create("A1", a->GetTransform())->AddComponent<Configured>()->speed = 1;
    GameObject::Create("B")->AddComponent<Configured>()->speed = 2;
    a->AddComponent<Configured>()->speed = 0;
    GameObject* hidden = GameObject::Create("Hidden");
    hidden->AddComponent<Configured>()->speed = 3;
    hidden->SetActive(false);
    std::vector<int> speeds;
    for (auto* c : runtime.FindObjectsOfType<Configured>()) speeds.push_back(c->speed);
    EXPECT_EQ(speeds, (std::vector<int>{0, 1, 2}));
    speeds.clear();
    for (auto* c : runtime.FindObjectsOfType<Configured>(true)) speeds.push_back(c->speed);
    EXPECT_EQ(speeds, (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(SceneTest, ReparentingKeepsWorldPlacementAndFollowsActivity) {
    GameObject* parent = GameObject::Create("Parent");
    parent->GetTransform()->SetPosition(Vector3(10.0f, 0.0f, 0.0f));
    parent->GetTransform()->SetLocalScale(Vector3(2.0f, 2.0f, 2.0f));
    GameObject* child = GameObject::Create("Child");
    child->GetTransform()->SetPosition(Vector3(12.0f, 4.0f, 0.0f));
    child->GetTransform()->SetParent(parent->GetTransform());
    // The world position is kept, so the local one becomes the offset from the parent divided by
    // its scale: x is (12 - 10) / 2 = 1 and y is (4 - 0) / 2 = 2.
    Vector3 local = child->GetTransform()->LocalPosition();
    EXPECT_FLOAT_EQ(local.x, 1.0f);
    EXPECT_FLOAT_EQ(local.y, 2.0f);
    EXPECT_FLOAT_EQ(child->GetTransform()->Position().x, 12.0f);

    parent->SetActive(false);
    EXPECT_FALSE(child->ActiveInHierarchy());
    // Passing false keeps the local position instead, so the child, now a root, lands at world x =
    // 1. Leaving the inactive parent also makes it active again.
    child->GetTransform()->SetParent(nullptr, false);
    EXPECT_TRUE(child->ActiveInHierarchy());
    EXPECT_FLOAT_EQ(child->GetTransform()->Position().x, 1.0f);
    // A transform cannot become its own parent; the request leaves it a root.
    child->GetTransform()->SetParent(child->GetTransform());
    EXPECT_EQ(child->GetTransform()->Parent(), nullptr);
}

TEST_F(SceneTest, EverySingleLoadReportsTheActiveSceneChangeWithoutAFreedScene) {
    std::vector<std::pair<Scene*, std::string>> changes;
    SceneManager::ActiveSceneChanged().Add([&](Scene* previous, Scene* next) { changes.emplace_back(previous, next->Name()); });
    for (int i = 0; i < 3; ++i) {
        SceneManager::LoadSceneAsync("Start");
        Step();
    }
    ASSERT_EQ(changes.size(), 3u) << "a scene loaded in place of itself is still a change";
    for (const auto& [previous, next] : changes) {
        // The pointer is compared with null and never followed, as the scene it would name has
        // already been freed.
        EXPECT_EQ(previous, nullptr) << "the scene it replaced is gone";
        EXPECT_EQ(next, "Start");
    }
}

TEST_F(SceneTest, UnloadByNameOrBuildIndexTakesThatSceneNextFrame) {
    struct Case {
        const char* what;
        std::function<std::shared_ptr<AsyncOperation>()> unload;
    };
    // Extra has build index 2 in the fixture's list, so both cases unload the same scene.
    const std::vector<Case> cases = {
        {"by name", [] { return SceneManager::UnloadSceneAsync(std::string("Extra")); }},
        {"by build index", [] { return SceneManager::UnloadSceneAsync(2); }},
    };
    for (const Case& c : cases) {
        SceneManager::LoadSceneAsync("Start");
        // One step completes both requests in the order they were made: Start replaces whatever
        // the previous case left, then Extra joins it. The other way round, the single load would
        // leave one scene.
        SceneManager::LoadSceneAsync("Extra", LoadSceneMode::Additive);
        Step();
        ASSERT_EQ(SceneManager::SceneCount(), 2) << c.what;
        auto op = c.unload();
        ASSERT_TRUE(op) << c.what;
        EXPECT_FALSE(op->IsDone());
        EXPECT_NE(GameObject::Find("ExtraObject"), nullptr) << c.what << ": not inside the call";
        Step();
        EXPECT_TRUE(op->IsDone()) << c.what;
        EXPECT_EQ(GameObject::Find("ExtraObject"), nullptr) << c.what;
        EXPECT_EQ(SceneManager::SceneCount(), 1) << c.what;
        EXPECT_EQ(SceneManager::GetActiveScene()->Name(), "Start") << c.what;
    }
    // Checks the whole log, so a warning would fail the test as well as an error.
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(SceneTest, UnloadOfASceneThatIsNotLoadedIsALoggedErrorAndNull) {
    SceneManager::LoadSceneAsync("Start");
    Step();
    EXPECT_EQ(SceneManager::UnloadSceneAsync(std::string("Extra")), nullptr);
    // Index 7 lies outside the build list, yet it is reported as not loaded, just like a listed
    // scene that is absent.
    EXPECT_EQ(SceneManager::UnloadSceneAsync(7), nullptr);
    EXPECT_EQ(log.Errors(), (std::vector<std::string>{
                                "Scene 'Extra' couldn't be unloaded because it is not loaded",
                                "Scene with build index 7 couldn't be unloaded because it is not loaded"}));
    // A refused request leaves nothing behind for the next frame to carry out, so Start stays
    // loaded.
    Step();
    EXPECT_EQ(SceneManager::SceneCount(), 1);
}

TEST_F(SceneTest, ReleasingUnusedAssetsIsDoneAtOnceAndFreesNothingInUse) {
    SceneManager::LoadSceneAsync("Start");
    Step();
    auto op = Resources::UnloadUnusedAssets();
    ASSERT_TRUE(op);
    // Unlike the scene operations, this one is already complete when it is returned, so no frame
    // is stepped before the check.
    EXPECT_TRUE(op->IsDone());
    EXPECT_NE(GameObject::Find("StartObject"), nullptr);
}
