#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Object.h"
#include "framework/meta_system/IMetaChangeSink.h"
#include "framework/meta_system/MetaClass.h"
#include "framework/meta_system/MetaComponent.h"
#include "framework/meta_system/MetaLink.h"
#include "framework/meta_system/MetaListeners.h"
#include "framework/meta_system/MetaObject.h"
#include "framework/meta_system/MetaObjectRegistry.h"
#include "framework/meta_system/MetaReflection.h"
#include "support/LogCapture.h"

// Small meta classes with the shapes of the game's: an abstract item class and a derived part,
// a resource and a key that inherits its static message, a car with an array of part slots
// with a count, a stage that depends on others, and a component with a list of links.
namespace MetaTests {

using namespace VL::MetaSystem;

// What the hooks, messages and listeners of the test classes did, in order.
std::vector<std::string>& Journal();

enum class TestMode { Normal, Hard };
const MetaEnumInfo& DescribeEnum(TestMode);

class TestItem : public MetaObject {
public:
    static void Describe(MetaClassBuilder<TestItem>& c);
    int32_t count() const { return _count; }
    void SetCount(int32_t value) { PropertySetter(_count, value, "count"); }
    virtual int32_t Weight() const = 0;

protected:
    int32_t _count = 0;
};

class TestPart : public TestItem {
public:
    static void Describe(MetaClassBuilder<TestPart>& c);
    int32_t Weight() const override { return 1; }
    int32_t slot = 0;
};

class TestResource : public MetaObject {
public:
    static void Describe(MetaClassBuilder<TestResource>& c);
    int32_t count() const { return _count; }
    void SetCount(int32_t value) { PropertySetter(_count, value, "count"); }
    int32_t spent() const { return _spent; }

protected:
    void MetaAwake();
    static void MetaStaticAwake();
    int32_t _count = 0;
    int32_t _spent = 0;
};

// Declares no static-awake message: it answers with TestResource's.
class TestKey : public TestResource {
public:
    static void Describe(MetaClassBuilder<TestKey>& c);
    std::optional<DateTime> lastKeyTime() const { return _lastKeyTime; }
    void SetLastKeyTime(std::optional<DateTime> value) { PropertySetter(_lastKeyTime, value, "lastKeyTime"); }
    int32_t limit() const { return _limit; }

protected:
    static void MetaStaticStart();
    std::optional<DateTime> _lastKeyTime;
    int32_t _limit = 0;
};

class TestCar : public MetaObject {
public:
    static void Describe(MetaClassBuilder<TestCar>& c);

    int32_t carLevel() const { return _carLevel; }
    void SetCarLevel(int32_t value) { PropertySetter(_carLevel, value, "carLevel"); }
    float speed() const { return _speed; }
    void SetSpeed(float value) { PropertySetter(_speed, value, "speed"); }
    bool unlocked() const { return _unlocked; }
    void SetUnlocked(bool value) { PropertySetter(_unlocked, value, "unlocked"); }
    TestMode mode() const { return _mode; }
    void SetMode(TestMode value) { PropertySetter(_mode, value, "mode"); }
    std::string playerName() const { return _playerName; }
    void SetPlayerName(std::string value) { PropertySetter(_playerName, value, "playerName"); }
    Engine::Handle<TestPart> favourite() const { return _favourite; }
    void SetFavourite(Engine::Handle<TestPart> value) { PropertySetter(_favourite, value, "favourite"); }
    std::vector<Engine::Handle<TestPart>> installedItems() const { return _installedItems; }
    void SetInstalledItems(std::vector<Engine::Handle<TestPart>> value) {
        PropertySetter(_installedItems, value, "installedItems");
    }
    // Assigns the slots array to itself: the same instance, so no change.
    void ReassignInstalledItems() { PropertySetter(_installedItems, _installedItems, "installedItems"); }
    int32_t power() const { return _carLevel * 10; }

    // Public fields, reached by name without a change step.
    std::string label;
    int32_t shadowLevel = -1;  // named "CarLevel": the property "carLevel" wins over it
    TimeSpan offset;

    bool allowChanges = true;

protected:
    bool OnPropertyWillChange(const std::string& name, const MetaValue& before, const MetaValue& after) override;
    void OnPropertyChanged(const std::string& name, const MetaValue& before, const MetaValue& after) override;
    void MetaAwake();
    static void MetaStaticAwake();

    int32_t _carLevel = 0;
    std::vector<Engine::Handle<TestPart>> _installedItems;
    bool _unlocked = false;
    float _speed = 0.0f;
    TestMode _mode = TestMode::Normal;
    std::string _playerName;
    Engine::Handle<TestPart> _favourite;
};

class TestStage : public MetaObject {
public:
    static void Describe(MetaClassBuilder<TestStage>& c);
    std::function<void(MetaObject&, const std::string&)> onDependency;

protected:
    void OnDependencyChanged(MetaObject& other, const std::string& name, const MetaValue& before,
                             const MetaValue& after) override;
};

class TestFight : public MetaComponent<TestFight> {
public:
    static void Describe(MetaClassBuilder<TestFight>& c);
    MetaList<MetaLink> m_Rewards;
    TestMode m_State = TestMode::Normal;
    Engine::Handle<TestCar> m_Stage;
    std::vector<bool> m_ChestOpens;
    TimeSpan m_Offset;

protected:
    void MetaAwake();
    static void MetaStaticAwake();
};

// Derives from a component class without being one itself: never registered.
class TestFightDerived : public TestFight {};

// The registration of the test program: TestFight; TestCar, TestItem, TestKey, TestPart,
// TestResource, TestStage.
void RegisterTestClasses(MetaReflection::TypeTable& table);

// The hub's part in the change step: events flag, listeners, save mark.
class FakeHub : public Engine::Object, public IMetaChangeSink {
public:
    bool EventsEnabled() const override { return eventsEnabled; }
    void OnPropertyChanged(MetaObject& metaObject, const std::string& propertyName) override;

    bool eventsEnabled = true;
    bool saveNeeded = false;
    MetaListeners listeners;
};

// A registry of test objects, a registered fake hub and a log capture; the journal starts empty.
class MetaTest : public ::testing::Test {
protected:
    MetaTest();
    ~MetaTest() override;

    template <class T>
    T& Make(const std::string& name) {
        auto object = std::make_unique<T>();
        object->SetName(name);
        return static_cast<T&>(objects.Add(std::move(object)));
    }

    TestSupport::LogCapture log;
    FakeHub hub;
    MetaObjectRegistry objects;
};

}  // namespace MetaTests
