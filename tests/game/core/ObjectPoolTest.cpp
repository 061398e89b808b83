/*
 * Checks that a pool hands out instances of a prefab, takes them back and reuses them before it
 * makes new ones. A small component counts the reset and recycle callbacks and notes whether its
 * object was active when each ran, which exposes the order of steps inside the pool. The fixture
 * builds an app, a holder object and a pool beneath it, and sets the pool's template before a test
 * asks for an object. GetOne activates the object, RetrieveOne leaves it in the template's state,
 * and ReturnOne deactivates it and puts it back under the pool's parent.
 */
#include "game/core/ObjectPool.h"

#include <gtest/gtest.h>

#include "engine/app/HeadlessApp.h"
#include "engine/assets/Prefab.h"

using Modules::Patterns::ObjectPool;
using Modules::Patterns::PoolObjectDefaultParent;

namespace {

class Pooled : public engine::MonoBehaviour, public Modules::Patterns::PoolableObject {
public:
    void OnObjectReset() override {
        ++resets;
        // Sampled inside the callback, since a check made after GetOne returns could not tell
        // whether activation came before the reset.
        activeAtReset = gameObject()->activeInHierarchy();
    }
    void OnObjectRecycle() override {
        ++recycles;
        activeAtRecycle = gameObject()->activeInHierarchy();
    }
    int resets = 0;
    int recycles = 0;
    bool activeAtReset = false;
    bool activeAtRecycle = false;
};

// A plain class over the template gives the registration macro below a simple type name.
class PooledPool : public ObjectPool<Pooled> {};

}  // namespace

ENGINE_REGISTER_COMPONENT(Pooled)
ENGINE_REGISTER_COMPONENT(PooledPool)

namespace {

class ObjectPoolTest : public ::testing::Test {
protected:
    ObjectPoolTest() {
        pool = engine::GameObject::Create("Pool", holder->transform())->AddComponent<PooledPool>();
        // The template is inactive, so an object found active after GetOne must have been
        // activated by the pool.
        pool->_Template.prefab = engine::Prefab::FromText(
            "Test/Item", "Item.json", R"({"name": "Item", "active": false, "components": [{"type": "Pooled"}]})");
    }
    // Members are initialised in declaration order: the app comes first, then the holder object,
    // and the constructor body can then parent the pool to it.
    engine::HeadlessApp app;
    engine::GameObject* holder = engine::GameObject::Create("Holder");
    PooledPool* pool = nullptr;
};

}  // namespace

TEST_F(ObjectPoolTest, ReusesReturnedObjects) {
    engine::GameObject* a = pool->GetOne();
    ASSERT_NE(a, nullptr);
    Pooled* item = a->GetComponent<Pooled>();
    EXPECT_TRUE(a->activeInHierarchy());
    EXPECT_TRUE(item->activeAtReset);
    EXPECT_EQ(item->resets, 1);
    EXPECT_EQ(a->transform()->parent(), pool->transform());

    // Detached first, so that the parent check below shows ReturnOne moving the object back.
    a->transform()->SetParent(nullptr);
    pool->ReturnOne(a);
    EXPECT_FALSE(a->activeSelf());
    // The recycle callback runs before the object is deactivated.
    EXPECT_TRUE(item->activeAtRecycle);
    EXPECT_EQ(item->recycles, 1);
    EXPECT_EQ(a->transform()->parent(), pool->transform());

    EXPECT_EQ(pool->GetOne(), a);
    EXPECT_EQ(item->resets, 2);
    engine::GameObject* b = pool->GetOne();  // none available: a new one
    EXPECT_NE(b, a);
    // AllObjects also counts objects that are handed out: a and b are both out here, and the size
    // is 2.
    EXPECT_EQ(pool->AllObjects().size(), 2u);
}

TEST_F(ObjectPoolTest, RetrieveOneKeepsTheTemplateStateAndHandsOutOldestReturnFirst) {
    engine::GameObject* fresh = pool->RetrieveOne();
    EXPECT_FALSE(fresh->activeSelf());  // the template is inactive
    engine::GameObject* a = pool->GetOne();
    engine::GameObject* b = pool->GetOne();
    // Returned in the order b, a. A last-in-first-out pool would hand out a first.
    pool->ReturnOne(b);
    pool->ReturnOne(a);
    EXPECT_EQ(pool->GetOne(), b);
    EXPECT_EQ(pool->GetOne(), a);
}

TEST_F(ObjectPoolTest, SecondReturnIsIgnored) {
    engine::GameObject* a = pool->GetOne();
    pool->ReturnOne(a);
    // If this queued the object a second time, the next two GetOne calls would both hand out a to
    // different users.
    pool->ReturnOne(a);
    EXPECT_EQ(pool->AvailableCount(), 1);
    EXPECT_EQ(a->GetComponent<Pooled>()->recycles, 1);
    EXPECT_EQ(pool->GetOne(), a);
    EXPECT_NE(pool->GetOne(), a);
}

TEST_F(ObjectPoolTest, ReturnAllTakesOnlyActiveObjects) {
    engine::GameObject* a = pool->GetOne();
    engine::GameObject* b = pool->GetOne();
    engine::GameObject* c = pool->GetOne();
    // Still handed out but inactive, so ReturnAll passes over it: 2 of the 3 objects become
    // available.
    b->SetActive(false);
    pool->ReturnAll();
    EXPECT_EQ(a->GetComponent<Pooled>()->recycles, 1);
    EXPECT_EQ(b->GetComponent<Pooled>()->recycles, 0);
    EXPECT_EQ(c->GetComponent<Pooled>()->recycles, 1);
    EXPECT_EQ(pool->AvailableCount(), 2);
}

TEST_F(ObjectPoolTest, ParentChoice) {
    EXPECT_EQ(pool->GetParent(), pool->transform());
    pool->_DefaultParent = PoolObjectDefaultParent::SelfParent;
    EXPECT_EQ(pool->GetParent(), holder->transform());
    engine::GameObject* a = pool->GetOne();
    EXPECT_EQ(a->transform()->parent(), holder->transform());
    engine::GameObject* other = engine::GameObject::Create("Other");
    // An explicit parent wins over the default choice, which is still SelfParent here.
    pool->_Parent = other->transform();
    EXPECT_EQ(pool->GetParent(), other->transform());
    // The object was handed out under the holder. Its new parent shows that the choice is made
    // again at return time.
    pool->ReturnOne(a);
    EXPECT_EQ(a->transform()->parent(), other->transform());
}

TEST_F(ObjectPoolTest, ObjectDestroyedOutsideThePoolIsNotHandedOut) {
    engine::GameObject* a = pool->GetOne();
    pool->ReturnOne(a);
    engine::Object::Destroy(a);
    app.Step();
    engine::GameObject* b = pool->GetOne();
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->activeInHierarchy());
    // The destroyed object has left the list as well, otherwise the size would be 2.
    EXPECT_EQ(pool->AllObjects().size(), 1u);
}
