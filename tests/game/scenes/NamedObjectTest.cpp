/*
 * Checks lookup of scene objects by global name: exact matching, refusal of empty and duplicate
 * names, and release of a name when its object or scene goes. Each test starts in a newly loaded
 * Battle scene, registers components through MakeNamed and compares what Find returns with the
 * object created. Refusals are observed through the captured log, while deferred destruction and
 * scene loads take effect through Step.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/shell/NamedObject.h"
#include "support/EngineTest.h"

namespace {

NamedObject* MakeNamed(const std::string& objectName, const std::string& globalName) {
    Engine::GameObject* object = Engine::GameObject::Create(objectName);
    // The object stays inactive until globalName is set, so the component is activated with its
    // final name instead of an empty one.
    object->SetActive(false);
    auto* named = object->AddComponent<NamedObject>();
    named->globalName = globalName;
    object->SetActive(true);
    return named;
}

class NamedObjectTest : public TestSupport::EngineTest {
protected:
    void SetUp() override {
        // Other is listed so that NamesGoWithTheirScene has a second scene to move to.
        Engine::SceneManager::SetBuildList({{"Battle", nullptr}, {"Other", nullptr}});
        Engine::SceneManager::LoadSceneAsync("Battle");
        Step();
    }
};

TEST_F(NamedObjectTest, FindsTheObjectByItsExactName) {
    NamedObject* bar = MakeNamed("Bars", "BarContainer");

    EXPECT_EQ(NamedObject::Find("BarContainer"), bar->GetGameObject());
    EXPECT_EQ(NamedObject::Find("barcontainer"), nullptr);
    EXPECT_EQ(NamedObject::Find("WaveMessage"), nullptr);
}

TEST_F(NamedObjectTest, EmptyNameIsRefused) {
    MakeNamed("Nameless", "");

    // Exactly one error is expected, so a refusal reported twice also fails.
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_NE(log.Errors()[0].find("NamedObject has no globalName!"), std::string::npos) << log.Errors()[0];
    EXPECT_EQ(NamedObject::Find(""), nullptr);
}

TEST_F(NamedObjectTest, DuplicateIsRefusedAndItsDestructionKeepsTheOriginal) {
    NamedObject* first = MakeNamed("Canvas A", "HUDCanvas");
    NamedObject* second = MakeNamed("Canvas B", "HUDCanvas");

    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_NE(log.Errors()[0].find("NamedObject with globalName 'HUDCanvas' already exists!"), std::string::npos)
        << log.Errors()[0];
    EXPECT_EQ(NamedObject::Find("HUDCanvas"), first->GetGameObject());

    // The refused duplicate carries the same name as the first, so its teardown must not release
    // the entry by name alone. Destroy is deferred, hence the step before looking again.
    Engine::Object::Destroy(second->GetGameObject());
    Step();
    EXPECT_EQ(NamedObject::Find("HUDCanvas"), first->GetGameObject());
}

TEST_F(NamedObjectTest, DestroyedObjectFreesItsName) {
    NamedObject* front = MakeNamed("Front", "CameraFrontPos");
    Engine::Object::Destroy(front->GetGameObject());
    Step();

    EXPECT_EQ(NamedObject::Find("CameraFrontPos"), nullptr);
    NamedObject* again = MakeNamed("Front again", "CameraFrontPos");
    EXPECT_EQ(NamedObject::Find("CameraFrontPos"), again->GetGameObject());
    EXPECT_TRUE(log.Errors().empty());
}

TEST_F(NamedObjectTest, NameOfAnObjectDestroyedWithoutItsComponentIsTakenAgain) {
    // The component only goes with its object; a registration left behind counts as absent.
    NamedObject* back = MakeNamed("Back", "CameraBackPos");
    // No step runs between this destruction and the next registration, so the name has to be
    // available at once.
    Engine::Object::DestroyImmediate(back->GetGameObject());

    NamedObject* again = MakeNamed("Back again", "CameraBackPos");
    EXPECT_EQ(NamedObject::Find("CameraBackPos"), again->GetGameObject());
    EXPECT_TRUE(log.Errors().empty());
}

TEST_F(NamedObjectTest, NamesGoWithTheirScene) {
    MakeNamed("Message", "WaveMessage");
    Engine::SceneManager::LoadSceneAsync("Other");
    Step();

    EXPECT_EQ(NamedObject::Find("WaveMessage"), nullptr);
}

}  // namespace
