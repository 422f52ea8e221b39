#pragma once
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TestMetaClasses.h"
#include "engine/core/GameObject.h"
#include "engine/io/DataFolder.h"
#include "framework/meta_system/Meta.h"
#include "framework/meta_system/MetaContext.h"
#include "framework/meta_system/MetaReflection.h"
#include "framework/meta_system/MetaView.h"
#include "framework/utils/Singleton.h"
#include "support/EngineTest.h"
#include "support/TempDir.h"

namespace MetaViewTests {

using namespace VL::MetaSystem;
using MetaTests::TestCar;
using MetaTests::TestResource;

// What the views' hooks did, in order, as "tag.Hook".
inline std::vector<std::string>& Trace() {
    static std::vector<std::string> trace;
    return trace;
}

// A view that records its hooks, and refuses cars or the empty object when asked to.
class RecordingView : public MetaView {
public:
    std::string tag = "v";
    bool refuseCars = false;
    bool refuseEmpty = false;
    // Whether the context still listened to an object when OnFinalize came.
    bool listenedAtFinalize = false;

    bool AcceptsObject(MetaObject* value) override {
        if (!value) return !refuseEmpty;
        return !(refuseCars && dynamic_cast<TestCar*>(value));
    }

protected:
    void OnObjectChanged() override { Record("OnObjectChanged"); }
    void OnObjectReset() override { Record("OnObjectReset"); }
    void OnChanged() override { Record("OnChanged"); }
    void OnInitialize() override { Record("OnInitialize"); }
    void OnFinalize() override {
        Record("OnFinalize");
        if (Context()) Trace().push_back(tag + (Context()->ListenedObject() ? ".listening" : ".silent"));
    }

private:
    void Record(const std::string& hook) { Trace().push_back(tag + "." + hook); }
};

// A second view class, for the look-ups by class.
class OtherView : public RecordingView {};

// A running engine with a loaded meta hub (no assets, the save file in a temporary folder)
// and meta objects of the test classes made by the test. Change events are on.
class ViewTest : public TestSupport::EngineTest {
protected:
    void SetUp() override {
        VL::Utils::Singleton<>::ResetForTests();
        Engine::DataFolder::SetPersistentDataPath(dir.Path());
        Engine::DataFolder::SetAssetsPath(dir.Path());
        MetaReflection::SetRegistration(MetaTests::RegisterTestClasses);
        Trace().clear();
        Engine::GameObject::Create("Meta")->AddComponent<Meta>();
        StepFrames(8);
        ASSERT_TRUE(Meta::Initialized());
        ASSERT_TRUE(Meta::AreEventsEnabled());
    }
    void TearDown() override {
        Trace().clear();
        VL::Utils::Singleton<>::ResetForTests();
        Engine::DataFolder::SetPersistentDataPath({});
        Engine::DataFolder::SetAssetsPath({});
    }

    template <class T>
    T& Make(const std::string& name) {
        auto object = std::make_unique<T>();
        object->SetName(name);
        return static_cast<T&>(objects.Add(std::move(object)));
    }

    // A scene object with a context and one recording view per tag.
    MetaContext* MakeElement(const std::string& name, const std::vector<std::string>& tags = {"v"}) {
        Engine::GameObject* go = Engine::GameObject::Create(name);
        MetaContext* context = go->AddComponent<MetaContext>();
        for (const std::string& tag : tags) go->AddComponent<RecordingView>()->tag = tag;
        return context;
    }
    static RecordingView* ViewOf(MetaContext* context, std::size_t index = 0) {
        return context->GetGameObject()->GetComponents<RecordingView>().at(index);
    }
    // The trace so far, then cleared.
    static std::vector<std::string> TakeTrace() {
        std::vector<std::string> taken = std::move(Trace());
        Trace().clear();
        return taken;
    }

    TestSupport::TempDir dir;
    MetaObjectRegistry objects;
};

}  // namespace MetaViewTests
