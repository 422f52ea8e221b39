#pragma once
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "../../engine/ui/UiTestSupport.h"
#include "framework/utils/ManagerTestSupport.h"

namespace MetaUiTests {

// An engine per test (managers forgotten before and after) with a screen canvas (1280 x 720 headless) to build widgets on.
class MetaUiTest : public TestSupport::ManagerTest {
protected:
    void SetUp() override {
        ManagerTest::SetUp();
        canvas = Engine::RectTransform::Create("Canvas");
        canvas->GetGameObject()->AddComponent<Engine::Canvas>();
        canvas->GetGameObject()->AddComponent<Engine::GraphicRaycaster>();
    }

    // A rect anchored at its parent's lower-left corner, covering (x, y, w, h) of the parent.
    static Engine::RectTransform* MakeRect(const std::string& name, Engine::Transform* parent, float x, float y, float w,
                                           float h) {
        return UiTestSupport::UiTest::MakeRect(name, parent, x, y, w, h);
    }

    Engine::RectTransform* canvas = nullptr;
};

}  // namespace MetaUiTests
