#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "game/meta_views/MetaCarBasicView.h"
#include "game/meta_views/MetaCarItemsSimpleView.h"
#include "game/meta_views/MetaCarSelectedCollection.h"
#include "game/meta_views/MetaCarSmallViews.h"
#include "game/meta_views/MetaCarTokensView.h"
#include "game/meta_views/MetaCarTypeCollection.h"
#include "game/meta_views/MetaItemObtainElementView.h"
#include "game/meta_views/MetaPartItemObtainView.h"
#include "CarViewsTestSupport.h"
#include "../progression/CarTestSupport.h"

namespace CarViewsTests {
namespace {

// A view whose buttons stand outside its own object (as a template may place them): made with
// its buttons, bound to `car` where it shows a car.
struct HeldCase {
    const char* name;
    // Makes the view with its buttons under `outside`; the view's own object.
    std::function<Engine::GameObject*(Engine::Component* outside, std::vector<H<Engine::Button>>& buttons)> make;
};

void PrintTo(const HeldCase& heldCase, std::ostream* os) { *os << heldCase.name; }

template <class V>
Engine::GameObject* Made(V* view) {
    return view->GetGameObject();
}

// One button under `outside`, also listed in `buttons`.
H<Engine::Button> Outside(Engine::Component* outside, std::vector<H<Engine::Button>>& buttons, const std::string& name) {
    buttons.push_back(Button(outside, name));
    return buttons.back();
}

class HeldListenerTest : public ProgressionTests::CarTest, public testing::WithParamInterface<HeldCase> {
protected:
    void SetUp() override {
        CarTest::SetUp();
        LoadHub();
    }
};

// The button outlives the view that listens to it; a click after the view has gone does nothing
// (the listener holds the view by handle) and reports no error.
TEST_P(HeldListenerTest, AClickAfterTheViewHasGoneDoesNothing) {
    Engine::Component* outside = Engine::RectTransform::Create("Buttons");
    std::vector<H<Engine::Button>> buttons;
    const Engine::Handle<Engine::GameObject> view(GetParam().make(outside, buttons));
    ASSERT_TRUE(view);
    ASSERT_FALSE(buttons.empty());
    Step();
    if (auto* context = view->GetComponent<VL::MetaSystem::MetaContext>()) context->SetObject(Alpha());
    Step();
    Engine::Object::DestroyImmediate(view.Get());
    ASSERT_FALSE(view);
    const bool unlocked = Alpha()->unlocked();
    for (const auto& button : buttons) {
        ASSERT_TRUE(button) << "the button outlives the view";
        button->OnClick().Invoke();
    }
    Step();
    EXPECT_EQ(Alpha()->unlocked(), unlocked);
    EXPECT_TRUE(log.Errors().empty()) << ::testing::PrintToString(log.Errors());
}

INSTANTIATE_TEST_SUITE_P(
    Views, HeldListenerTest,
    testing::Values(
        HeldCase{"CarBasic",
                 [](Engine::Component* outside, std::vector<H<Engine::Button>>& buttons) {
                     auto* view = MakeView<MetaCarBasicView>("Basic");
                     view->m_UnlockButton = Outside(outside, buttons, "Unlock");
                     return Made(view);
                 }},
        HeldCase{"CarSelection",
                 [](Engine::Component* outside, std::vector<H<Engine::Button>>& buttons) {
                     auto* view = MakeView<MetaCarSelectionView>("Selection");
                     view->m_SelectionToggleButton = Outside(outside, buttons, "Toggle");
                     return Made(view);
                 }},
        HeldCase{"CarTokens",
                 [](Engine::Component* outside, std::vector<H<Engine::Button>>& buttons) {
                     auto* view = MakeView<MetaCarTokensView>("Tokens");
                     view->m_TokenWindowButtons = {Outside(outside, buttons, "TokenWindow")};
                     view->m_UpgradeButtons = {Outside(outside, buttons, "Upgrade")};
                     return Made(view);
                 }},
        HeldCase{"CarItemsSimple",
                 [](Engine::Component* outside, std::vector<H<Engine::Button>>& buttons) {
                     auto* view = MakeView<MetaCarItemsSimpleView>("Items");
                     for (int i = 0; i < 2; ++i) view->m_ItemsButton.push_back(Outside(outside, buttons, "Slot" + std::to_string(i)));
                     view->m_UpgradeButton = Outside(outside, buttons, "TierUp");
                     return Made(view);
                 }},
        HeldCase{"ItemObtainElement",
                 [](Engine::Component* outside, std::vector<H<Engine::Button>>& buttons) {
                     auto* view = MakeView<MetaItemObtainElementView>("Obtain");
                     view->m_SelectButton = Outside(outside, buttons, "Select");
                     return Made(view);
                 }},
        HeldCase{"PartItemObtain",
                 [](Engine::Component* outside, std::vector<H<Engine::Button>>& buttons) {
                     auto* view = MakeView<MetaPartItemObtainView>("Craft");
                     view->m_CraftButton = Outside(outside, buttons, "Craft");
                     return Made(view);
                 }},
        HeldCase{"CarSelectedCollection",
                 [](Engine::Component* outside, std::vector<H<Engine::Button>>& buttons) {
                     auto* lineUp = Engine::RectTransform::Create("LineUp")->GetGameObject()->AddComponent<MetaCarSelectedCollection>();
                     lineUp->m_BestPickButton = Outside(outside, buttons, "BestPick");
                     return Made(lineUp);
                 }},
        HeldCase{"CarTypeCollection",
                 [](Engine::Component* outside, std::vector<H<Engine::Button>>& buttons) {
                     auto* collection = Engine::RectTransform::Create("Collection")->GetGameObject()->AddComponent<MetaCarTypeCollection>();
                     collection->m_AnySelectButton = Outside(outside, buttons, "Any");
                     collection->m_DefenderSelectButton = Outside(outside, buttons, "Defender");
                     collection->m_AttackerSelectButton = Outside(outside, buttons, "Attacker");
                     collection->m_SupportSelectButton = Outside(outside, buttons, "Support");
                     return Made(collection);
                 }}),
    [](const testing::TestParamInfo<HeldCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace CarViewsTests
