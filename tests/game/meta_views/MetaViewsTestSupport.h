#pragma once
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichTextLabel.h"
#include "framework/meta_system/MetaContext.h"
#include "framework/meta_system/MetaObjectRegistry.h"
#include "../progression/CampaignTestSupport.h"

namespace MetaViewsTests {

using VL::MetaSystem::MetaContext;
using VL::MetaSystem::MetaLink;
using VL::MetaSystem::MetaObject;

// The campaign of the progression tests, loaded, with helpers to build interface elements
// that carry a context and views, as the templates do.
class MetaViewsTest : public ProgressionTests::CampaignTest {
protected:
    void SetUp() override {
        CampaignTest::SetUp();
        WriteAssets();
        LoadCampaign();
    }
    // Assets a test adds to the campaign before it loads.
    virtual void WriteAssets() {}

    // A meta object of the test's own, outside the hub.
    template <class T>
    T& Own(const std::string& name) {
        auto object = std::make_unique<T>();
        object->SetName(name);
        return static_cast<T&>(owned.Add(std::move(object)));
    }

    // An interface object with a context, under `parent` when given.
    static MetaContext* Element(const std::string& name, Engine::Transform* parent = nullptr) {
        return Engine::RectTransform::Create(name, parent)->GetGameObject()->AddComponent<MetaContext>();
    }
    template <class T>
    static T* AddView(MetaContext* context) {
        return context->GetGameObject()->AddComponent<T>();
    }
    // A child object with a label or a button, as a template's field points at it.
    static Engine::RichTextLabel* Label(MetaContext* context, const std::string& name) {
        return Group(context, name)->AddComponent<Engine::RichTextLabel>();
    }
    static Engine::Button* ButtonOf(MetaContext* context, const std::string& name) {
        return Group(context, name)->AddComponent<Engine::Button>();
    }
    static Engine::GameObject* Group(MetaContext* context, const std::string& name) {
        return Engine::RectTransform::Create(name, context->GetTransform())->GetGameObject();
    }
    // A left click as the event system delivers it: refused while the button cannot be pressed.
    static void Tap(Engine::Button* button) {
        Engine::PointerEventData click;
        button->OnPointerClick(click);
    }

    VL::MetaSystem::MetaObjectRegistry owned;
};

}  // namespace MetaViewsTests
