#pragma once
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "framework/meta_system/MetaContext.h"
#include "game/meta_views/MetaFlight.h"
#include "game/meta_views/MetaFlightManager.h"
#include "../progression/ProgressionTestSupport.h"

namespace RewardViewsTests {

// The progression's hub with a canvas to build views on; the flight registry starts empty.
class MetaViewTest : public ProgressionTests::ProgressionTest {
protected:
    void SetUp() override {
        ProgressionTest::SetUp();
        MetaFlightManager::Clear();
        canvas = Engine::RectTransform::Create("Canvas");
        canvas->GetGameObject()->AddComponent<Engine::Canvas>();
    }
    void TearDown() override {
        MetaFlightManager::Clear();
        ProgressionTest::TearDown();
    }

    // A rect of `size` at `position` under `parent` (the canvas by default).
    Engine::RectTransform* MakeRect(const std::string& name, Engine::Vector2 size, Engine::Vector2 position = {},
                                    Engine::Transform* parent = nullptr) {
        Engine::RectTransform* rect = Engine::RectTransform::Create(name, parent ? parent : canvas);
        rect->SetSizeDelta(size);
        rect->SetAnchoredPosition(position);
        return rect;
    }
    // An interface object with a context and a view of type V.
    template <class V>
    V* MakeView(const std::string& name, Engine::Transform* parent = nullptr) {
        Engine::RectTransform* rect = MakeRect(name, {100.0f, 40.0f}, {}, parent);
        rect->GetGameObject()->AddComponent<VL::MetaSystem::MetaContext>();
        return rect->GetGameObject()->AddComponent<V>();
    }
    static VL::MetaSystem::MetaContext* ContextOf(Engine::Component* view) {
        return view->GetGameObject()->GetComponent<VL::MetaSystem::MetaContext>();
    }
    // A flight template (outside every scene) with a context and `fragments` fragments.
    static MetaFlight* MakeFlightTemplate(int fragments) {
        Engine::GameObject* object = Engine::GameObject::CreateTemplate("Flight");
        object->AddComponent<Engine::RectTransform>();
        object->AddComponent<VL::MetaSystem::MetaContext>();
        auto* flight = object->AddComponent<MetaFlight>();
        for (int i = 0; i < fragments; ++i)
            flight->m_Fragments.emplace_back(Engine::RectTransform::Create("Fragment", object->GetTransform()));
        return flight;
    }
    // The link to `object` with the int pair "count".
    static VL::MetaSystem::MetaLink CountLink(VL::MetaSystem::MetaObject* object, int32_t count) {
        return VL::MetaSystem::MetaLink(object, "count", VL::MetaSystem::MetaValue(count));
    }

    Engine::RectTransform* canvas = nullptr;
};

}  // namespace RewardViewsTests
