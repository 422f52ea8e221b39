/*
 * Exercises pooling as a template sees it: GetPooledInstance finds or makes the container for the
 * template's name in the active scene and hands out a copy, and ReturnToPool parks that copy there
 * for reuse. The fixture loads a scene and builds a Bullet template before each test. Destruction
 * and scene loads take effect when Step runs, so several tests check state on both sides of it.
 */
#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "framework/utils/ObjectPool.h"
#include "framework/utils/PooledObject.h"
#include "framework/utils/StaticContainer.h"
#include "ManagerTestSupport.h"

using Engine::GameObject;
using Engine::Handle;
using Engine::Vector3;
using VL::Utils::ObjectPool;
using VL::Utils::PooledObject;

namespace ObjectPoolTests {

class Bullet : public PooledObject {
public:
    int returns = 0;

protected:
    void OnReturnToPool() override { ++returns; }
};

class Spark : public PooledObject {};

class ObjectPoolTest : public TestSupport::ManagerTest {
protected:
    void SetUp() override {
        ManagerTest::SetUp();
        Engine::SceneManager::SetBuildList({{"Arena", nullptr}, {"Meta", nullptr}});
        Load("Arena");
        bullet = MakeTemplate<Bullet>("Bullet");
    }

    template <class T>
    T* MakeTemplate(const std::string& name) {
        GameObject* object = GameObject::CreateTemplate(name);
        object->GetTransform()->SetLocalPosition({0.0f, 1.0f, 2.0f});
        return object->AddComponent<T>();
    }

    // The load is asynchronous; the single Step completes it, so the new scene is active when this
    // returns.
    void Load(const std::string& scene) {
        Engine::SceneManager::LoadSceneAsync(scene);
        Step();
    }

    static GameObject* FindRoot(const std::string& name) {
        for (Engine::Scene* scene : {Engine::SceneManager::GetActiveScene()})
            for (GameObject* root : scene->RootObjects())
                if (root->Name() == name) return root;
        return nullptr;
    }

    Bullet* bullet = nullptr;
};

TEST_F(ObjectPoolTest, FirstRequestMakesTheContainersAndAFreshCopy) {
    Bullet* first = bullet->GetPooledInstance<Bullet>();
    ASSERT_NE(first, nullptr);
    GameObject* root = FindRoot("[Pool Root]");
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->GetTransform()->ChildCount(), 1u);
    Engine::Transform* container = root->GetTransform()->GetChild(0);
    EXPECT_EQ(container->GetGameObject()->Name(), "[Pool] Bullet");
    EXPECT_EQ(container->Position(), Vector3(0.0f, 0.0f, 0.0f));

    ObjectPool* pool = container->GetGameObject()->GetComponent<ObjectPool>();
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(first->Pool(), pool);
    EXPECT_EQ(pool->Template(), bullet);
    EXPECT_EQ(pool->AvailableCount(), 0u);
    EXPECT_NE(first, bullet);
    EXPECT_EQ(first->GetTransform()->Parent(), container);
    EXPECT_EQ(first->GetTransform()->LocalPosition(), Vector3(0.0f, 1.0f, 2.0f));
    EXPECT_TRUE(first->GetGameObject()->ActiveInHierarchy());
    EXPECT_EQ(first->GetGameObject()->GetScene(), Engine::SceneManager::GetActiveScene());
    EXPECT_EQ(bullet->Pool(), nullptr);
}

TEST_F(ObjectPoolTest, ReturnedObjectsComeBackLastInFirstOut) {
    std::vector<Bullet*> out;
    for (int i = 0; i < 3; ++i) out.push_back(bullet->GetPooledInstance<Bullet>());
    GameObject* elsewhere = GameObject::Create("Elsewhere");
    for (Bullet* b : out) {
        // Moving the copy under another parent first shows that returning brings it back below the
        // pool and keeps its world position.
        b->GetTransform()->SetParent(elsewhere->GetTransform(), true);
        b->GetTransform()->SetPosition({5.0f, 0.0f, 0.0f});
        b->ReturnToPool();
        EXPECT_FALSE(b->GetGameObject()->ActiveSelf());
        EXPECT_EQ(b->GetTransform()->Parent(), b->Pool()->GetTransform());
        EXPECT_EQ(b->GetTransform()->Position(), Vector3(5.0f, 0.0f, 0.0f));
        EXPECT_EQ(b->returns, 1);
    }
    EXPECT_EQ(out[0]->Pool()->AvailableCount(), 3u);

    // The pool works as a stack: returned as 0, 1, 2, the copies come out as 2, 1, 0. With it
    // empty, the fourth request has to make a new copy.
    for (int i = 2; i >= 0; --i) {
        Bullet* again = bullet->GetPooledInstance<Bullet>();
        EXPECT_EQ(again, out[static_cast<std::size_t>(i)]);
        EXPECT_TRUE(again->GetGameObject()->ActiveSelf());
    }
    Bullet* fresh = bullet->GetPooledInstance<Bullet>();
    for (Bullet* b : out) EXPECT_NE(fresh, b);
}

TEST_F(ObjectPoolTest, ObjectReturnedTwiceIsHandedOutOnce) {
    Bullet* a = bullet->GetPooledInstance<Bullet>();
    a->ReturnToPool();
    // The hook runs for the repeated return too, but the copy is stored once. A second entry would
    // give the same object to two callers.
    a->ReturnToPool();
    EXPECT_EQ(a->Pool()->AvailableCount(), 1u);
    EXPECT_EQ(a->returns, 2);
    Bullet* first = bullet->GetPooledInstance<Bullet>();
    Bullet* second = bullet->GetPooledInstance<Bullet>();
    EXPECT_EQ(first, a);
    EXPECT_NE(second, a);
}

TEST_F(ObjectPoolTest, IdleObjectDestroyedFromOutsideIsNotHandedOut) {
    Bullet* a = bullet->GetPooledInstance<Bullet>();
    Bullet* b = bullet->GetPooledInstance<Bullet>();
    a->ReturnToPool();
    b->ReturnToPool();
    ObjectPool* pool = a->Pool();
    // b was returned last and would be next out; once it is destroyed, the pool has to drop its
    // entry and fall back to a.
    Engine::Object::Destroy(b->GetGameObject());
    Step();
    EXPECT_EQ(pool->AvailableCount(), 1u);
    EXPECT_EQ(bullet->GetPooledInstance<Bullet>(), a);
}

TEST_F(ObjectPoolTest, IdleObjectThatNeverWokeIsPassedOverWhenGone) {
    Bullet* sleeper = MakeTemplate<Bullet>("Sleeper");
    // Copies take over the template's inactive state, which is how an object gets into the pool
    // without ever waking.
    sleeper->GetGameObject()->SetActive(false);
    Bullet* a = sleeper->GetPooledInstance<Bullet>();
    EXPECT_FALSE(a->GetGameObject()->ActiveSelf());
    a->ReturnToPool();
    Handle<Bullet> gone(a);
    // Destroyed without ever being active, it cannot tell the pool.
    Engine::Object::Destroy(a->GetGameObject());
    Step();
    ASSERT_FALSE(gone);
    // The dead entry may still be stored at this point, so the request itself must skip it and
    // produce a living object.
    Bullet* next = sleeper->GetPooledInstance<Bullet>();
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(Handle<Bullet>(next));
}

TEST_F(ObjectPoolTest, TemplatesOfOneNameShareThePoolOfTheFirst) {
    // Pools are found by name, so twin draws copies of the first template rather than of itself.
    Bullet* twin = MakeTemplate<Bullet>("Bullet");
    Bullet* a = bullet->GetPooledInstance<Bullet>();
    Bullet* b = twin->GetPooledInstance<Bullet>();
    EXPECT_EQ(a->Pool(), b->Pool());
    EXPECT_EQ(b->Pool()->Template(), bullet);

    Spark* imposter = MakeTemplate<Spark>("Bullet");
    // The name leads to the pool of Bullet copies, and a Bullet cannot be cast to Spark.
    EXPECT_THROW(imposter->GetPooledInstance<Spark>(), std::bad_cast);
}

TEST_F(ObjectPoolTest, SceneUnloadDestroysTheIdlePooledComponentsOnly) {
    Bullet* idle = bullet->GetPooledInstance<Bullet>();
    Bullet* busy = bullet->GetPooledInstance<Bullet>();
    idle->ReturnToPool();
    ObjectPool* pool = idle->Pool();
    GameObject* idleObject = idle->GetGameObject();
    Handle<Bullet> idleComponent(idle);

    // Empties the idle list at once, while the components themselves go at the next Step. The game
    // object of the idle copy stays until the scene is gone, and the busy copy is untouched.
    pool->OnSceneUnloading();
    EXPECT_EQ(pool->AvailableCount(), 0u);
    Step();
    EXPECT_FALSE(idleComponent);
    EXPECT_EQ(idleObject->GetComponent<Bullet>(), nullptr);
    EXPECT_TRUE(Handle<Bullet>(busy));
    EXPECT_EQ(busy->Pool(), pool);

    Handle<ObjectPool> oldPool(pool);
    Handle<GameObject> oldIdle(idleObject);
    Load("Meta");
    EXPECT_FALSE(oldPool);
    EXPECT_FALSE(oldIdle);

    // The template outlives the scene change, so the request builds a new pool in Meta, and no
    // idle copy carries over.
    Bullet* next = bullet->GetPooledInstance<Bullet>();
    ASSERT_NE(next, nullptr);
    ASSERT_NE(next->Pool(), nullptr);
    EXPECT_EQ(next->GetGameObject()->GetScene()->Name(), "Meta");
    EXPECT_EQ(next->Pool()->AvailableCount(), 0u);
}

TEST_F(ObjectPoolTest, ObjectReturnedAfterItsPoolWentIsDestroyed) {
    Bullet* survivor = bullet->GetPooledInstance<Bullet>();
    // Leaving the container makes the copy a root, so it does not go down with the pool when Arena
    // unloads.
    survivor->GetTransform()->SetParent(nullptr, true);
    Engine::SceneManager::DontDestroyOnLoad(survivor->GetGameObject());
    Load("Meta");
    ASSERT_EQ(survivor->Pool(), nullptr);

    Handle<GameObject> object(survivor->GetGameObject());
    // With no pool to go to, the return still runs the hook and then queues the object for
    // destruction, hence alive until Step.
    survivor->ReturnToPool();
    EXPECT_EQ(survivor->returns, 1);
    EXPECT_TRUE(object);
    Step();
    EXPECT_FALSE(object);
}

}  // namespace ObjectPoolTests
