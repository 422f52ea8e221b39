/*
 * Runs a loader that merges the objects of other scenes into its own, and checks where they end
 * up, which hooks fire and when the loader stops loading. The fixture registers two scenes whose
 * contents are built by callbacks when they load. Loading "Main" creates the loader, which then
 * brings in the scenes named in its list, and the tests step frames until it reports that it is
 * done. A recording subclass keeps the hook calls in one list, so their order can be compared as a
 * whole.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/EventSystem.h"
#include "framework/scene_system/ExternalSceneElement.h"
#include "framework/scene_system/ExternalSceneLoader.h"
#include "support/EngineTest.h"

namespace {

using VL::SceneSystem::ExternalSceneElement;
using VL::SceneSystem::ExternalSceneLoader;

// Records its hooks as "element:<name>", "scene:<index>" and "loaded".
class RecordingLoader : public ExternalSceneLoader {
public:
    // One list for all three hooks, because separate lists would lose the order between them.
    std::vector<std::string> calls;
    void OnElementLoaded(ExternalSceneElement* element) override {
        calls.push_back("element:" + element->GetGameObject()->Name());
    }
    // The index is the position in scenesToLoad, not in the build list: "Parts" is second in the
    // build list but is reported as "scene:0" when it is the sole name.
    void OnSceneLoaded(int sceneIndex) override { calls.push_back("scene:" + std::to_string(sceneIndex)); }
    void OnLoaded() override { calls.push_back("loaded"); }
};

// "Main" holds the loader (and, when asked, a separate parent object); "Parts" holds a root
// element, two parented elements and a plain object.
class ExternalSceneLoaderTest : public TestSupport::EngineTest {
protected:
    // The "Main" callback reads names and useOtherRoot when the scene loads, so a test has to
    // change them before LoadMain; later changes do not reach the loader.
    void SetUp() override {
        Engine::SceneManager::SetBuildList({
            {"Main",
             [this](Engine::Scene&) {
                 Engine::GameObject* object = Engine::GameObject::Create("Loader");
                 // The offset of 10 tells a kept world position from a kept local one once an
                 // element is parented here.
                 object->GetTransform()->SetPosition({10.0f, 0.0f, 0.0f});
                 if (useOtherRoot) {
                     Engine::GameObject* other = Engine::GameObject::Create("OtherRoot");
                     otherRoot = other->GetTransform();
                 }
                 auto* loader = object->AddComponent<RecordingLoader>();
                 loader->scenesToLoad = names;
                 if (useOtherRoot) loader->root = otherRoot;
             }},
            {"Parts",
             [](Engine::Scene&) {
                 // The three elements differ in how they are merged: "Top" gets no parent,
                 // "KeepWorld" keeps its world position and "KeepLocal" its local one. The last
                 // two start at the same point, so any difference afterwards comes from the flag.
                 auto* top = Engine::GameObject::Create("Top")->AddComponent<ExternalSceneElement>();
                 top->loadAsRoot = true;
                 Engine::GameObject* keep = Engine::GameObject::Create("KeepWorld");
                 keep->GetTransform()->SetPosition({1.0f, 2.0f, 3.0f});
                 keep->AddComponent<ExternalSceneElement>()->worldPositionStays = true;
                 Engine::GameObject* local = Engine::GameObject::Create("KeepLocal");
                 local->GetTransform()->SetPosition({1.0f, 2.0f, 3.0f});
                 local->AddComponent<ExternalSceneElement>()->worldPositionStays = false;
                 Engine::GameObject::Create("Plain");
             }},
        });
    }

    // Looks the loader up again on each call and does not check for null, so "Main" must have been
    // loaded first.
    RecordingLoader* Loader() { return Engine::GameObject::Find("Loader")->GetComponent<RecordingLoader>(); }
    Engine::Scene* Main() { return Engine::SceneManager::GetSceneByName("Main"); }
    void LoadMain() {
        Engine::SceneManager::LoadSceneAsync("Main");
        Step();
    }
    // Stops as soon as the loader is done. The frame limit turns a merge that never ends into a
    // failed check instead of a hanging test.
    void RunMerge(int maxFrames = 60) {
        for (int i = 0; i < maxFrames && Loader()->IsLoading(); ++i) Step();
    }

    std::vector<std::string> names{"Parts"};
    bool useOtherRoot = false;
    Engine::Transform* otherRoot = nullptr;
};

TEST_F(ExternalSceneLoaderTest, MergesElementsAndDropsTheRest) {
    LoadMain();
    RecordingLoader* loader = Loader();
    EXPECT_TRUE(loader->IsLoading());
    RunMerge();
    EXPECT_FALSE(loader->IsLoading());
    // Elements are reported in the order they were created, then their scene, then the end of the
    // whole list. "Plain" has no element component and causes no call.
    EXPECT_EQ(loader->calls,
              (std::vector<std::string>{"element:Top", "element:KeepWorld", "element:KeepLocal", "scene:0", "loaded"}));

    Engine::GameObject* top = Engine::GameObject::Find("Top");
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->GetScene(), Main());
    EXPECT_EQ(top->GetTransform()->Parent(), nullptr);

    Engine::Transform* keep = Engine::GameObject::Find("KeepWorld")->GetTransform();
    EXPECT_EQ(keep->Parent(), loader->GetTransform());
    // World x stays 1 although the parent stands at 10.
    EXPECT_FLOAT_EQ(keep->Position().x, 1.0f);
    Engine::Transform* local = Engine::GameObject::Find("KeepLocal")->GetTransform();
    EXPECT_EQ(local->Parent(), loader->GetTransform());
    // Local x stays 1, so the world position moves to 10 + 1 = 11.
    EXPECT_FLOAT_EQ(local->LocalPosition().x, 1.0f);
    EXPECT_FLOAT_EQ(local->Position().x, 11.0f);

    EXPECT_EQ(Engine::GameObject::Find("Plain"), nullptr);
    EXPECT_EQ(Engine::SceneManager::GetSceneByName("Parts"), nullptr) << "the emptied scene is unloaded";
    // Being merged by a loader clears the flag, which is what sets these elements apart from those
    // of a scene opened by itself.
    for (const char* name : {"Top", "KeepWorld", "KeepLocal"})
        EXPECT_FALSE(Engine::GameObject::Find(name)->GetComponent<ExternalSceneElement>()->standalone) << name;
}

TEST_F(ExternalSceneLoaderTest, ElementsGoUnderTheChosenRoot) {
    // Has to come before LoadMain, whose callback creates the other root. "Top" is still expected
    // without a parent, so loadAsRoot wins over the chosen root.
    useOtherRoot = true;
    LoadMain();
    RunMerge();
    EXPECT_EQ(Engine::GameObject::Find("KeepWorld")->GetTransform()->Parent(), otherRoot);
    EXPECT_EQ(Engine::GameObject::Find("Top")->GetTransform()->Parent(), nullptr);
}

TEST_F(ExternalSceneLoaderTest, AnEmptyListEndsAtOnce) {
    names.clear();
    LoadMain();
    // No RunMerge is needed: the single step in LoadMain is enough, and the final hook still fires
    // once.
    EXPECT_FALSE(Loader()->IsLoading());
    EXPECT_EQ(Loader()->calls, std::vector<std::string>{"loaded"});
}

TEST_F(ExternalSceneLoaderTest, AMissingSceneIsSkippedWithAWarningAndStillCounted) {
    names = {"Nowhere", "Parts"};
    LoadMain();
    RunMerge();
    EXPECT_EQ(log.Warnings(),
              std::vector<std::string>{"Couldn't open scene 'Nowhere' because it doesn't exist in build."});
    EXPECT_TRUE(log.Errors().empty());
    ASSERT_GE(Loader()->calls.size(), 2u);
    // The skipped scene uses up index 0. It has no elements, so its scene hook comes before any
    // call for "Parts".
    EXPECT_EQ(Loader()->calls.front(), "scene:0");
    EXPECT_EQ(Loader()->calls.back(), "loaded");
    EXPECT_NE(Engine::GameObject::Find("Top"), nullptr);
}

// The wait before unloading is in scaled time: while the game's time scale is 0 the emptied
// scene stays loaded and the loader keeps reporting itself loading; it ends once time runs.
TEST_F(ExternalSceneLoaderTest, TheMergeWaitsInScaledTime) {
    // Set before loading so that the wait cannot advance at all; the 120 frames that follow are
    // twice the usual limit.
    Engine::Time::SetTimeScale(0.0f);
    LoadMain();
    RunMerge(120);
    EXPECT_TRUE(Loader()->IsLoading());
    EXPECT_NE(Engine::SceneManager::GetSceneByName("Parts"), nullptr);
    EXPECT_NE(Engine::GameObject::Find("Top"), nullptr) << "the objects are merged before the wait";
    Engine::Time::SetTimeScale(1.0f);
    RunMerge();
    EXPECT_FALSE(Loader()->IsLoading());
    EXPECT_EQ(Engine::SceneManager::GetSceneByName("Parts"), nullptr);
}

TEST_F(ExternalSceneLoaderTest, OnlyAStandaloneSceneTurnsTheEventSystemOn) {
    LoadMain();
    RunMerge();
    // Merged elements have not turned the event system on. This is checked first, because the
    // second half of the test does turn it on.
    EXPECT_EQ(runtime.FindService<Engine::EventSystem>(), nullptr);

    // Opened directly, with no loader to merge it, the scene leaves its elements standalone.
    Engine::SceneManager::LoadSceneAsync("Parts");
    StepFrames(2);
    auto* element = Engine::GameObject::Find("Top")->GetComponent<ExternalSceneElement>();
    EXPECT_TRUE(element->standalone);
    EXPECT_NE(runtime.FindService<Engine::EventSystem>(), nullptr);
}

}  // namespace
