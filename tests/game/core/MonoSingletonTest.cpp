/*
 * Checks how a MonoSingleton finds its instance: a component already in the scene first, then an
 * object that bears the type's name, and a new persistent object last. The result is cached, and a
 * log subscription collects the errors raised along the way.
 */
#include "game/core/MonoSingleton.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/HeadlessApp.h"
#include "engine/assets/Reflection.h"
#include "engine/core/Scene.h"
#include "game/core/SceneObjectManager.h"

using Runtime::SceneObjectManager;

namespace {

class Service : public Modules::Patterns::MonoSingleton<Service> {};

class MonoSingletonTest : public ::testing::Test {
protected:
    // Members are built before this body runs, so errors logged while the app starts are not
    // collected.
    MonoSingletonTest() {
        engine::Log::SetStderrEnabled(false);
        token = engine::Log::Subscribe([this](const engine::LogMessage& m) {
            if (m.type == engine::LogType::Error) errors.push_back(m.text);
        });
    }
    ~MonoSingletonTest() override {
        // The callback captures this, so it must be gone before the fixture is.
        engine::Log::Unsubscribe(token);
        engine::Log::SetStderrEnabled(true);
    }
    engine::HeadlessApp app;
    std::vector<std::string> errors;
    int token = 0;
};

}  // namespace

TEST_F(MonoSingletonTest, CreatesNamedPersistentObjectWhenNoneExists) {
    Service* s = Service::Instance();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->gameObject()->GetName(), "Service");
    EXPECT_EQ(s->gameObject()->scene(), engine::SceneManager::PersistentScene());
    EXPECT_EQ(Service::Instance(), s);
    EXPECT_TRUE(errors.empty());
}

TEST_F(MonoSingletonTest, FindsOneInTheSceneOrAddsToTheNamedObject) {
    Service* placed = engine::GameObject::Create("Placed")->AddComponent<Service>();
    EXPECT_EQ(Service::Instance(), placed);

    engine::Object::Destroy(placed->gameObject());
    // The destroyed object leaves the scene only when the app steps. Without this the old
    // component could still be found.
    app.Step();
    engine::GameObject* named = engine::GameObject::Create("Service");
    Service* added = Service::Instance();
    EXPECT_EQ(added->gameObject(), named);
    EXPECT_TRUE(errors.empty());
}

// The duplicate is reported but not removed, and the component created first wins.
TEST_F(MonoSingletonTest, DuplicatesLogAnErrorAndUseTheFirst) {
    Service* first = engine::GameObject::Create("A")->AddComponent<Service>();
    engine::GameObject::Create("B")->AddComponent<Service>();
    EXPECT_EQ(Service::Instance(), first);
    EXPECT_EQ(errors, std::vector<std::string>{"More than one MonoSingleton occurred."});
    EXPECT_EQ(Service::Instance(), first);  // cached: no second check
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(MonoSingletonTest, RegistryHoldsReferencesOnly) {
    engine::GameObject* cash = engine::GameObject::Create("Cash");
    SceneObjectManager* placed = engine::GameObject::Create("Registry")->AddComponent<SceneObjectManager>();
    placed->_DropMoneyParent = cash->transform();
    SceneObjectManager* registry = SceneObjectManager::Instance();
    ASSERT_EQ(registry, placed);
    EXPECT_EQ(registry->DropMoneyParent(), cash->transform());
    EXPECT_EQ(registry->CurLevel(), nullptr);
    EXPECT_EQ(registry->CurPlayerGO(), nullptr);

    engine::GameObject* player = engine::GameObject::Create("Player");
    registry->SetCurPlayerGO(player);
    EXPECT_EQ(registry->CurPlayerGO(), player);
    engine::Object::Destroy(player);
    // The registry does not keep the player alive: once the destruction has gone through, its
    // reference reads as null.
    app.Step();
    EXPECT_EQ(registry->CurPlayerGO(), nullptr);
}
