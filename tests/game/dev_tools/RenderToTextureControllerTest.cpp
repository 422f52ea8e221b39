/*
 * Checks the panel that steers a colour-ramp effect through toggles, sliders and buttons. The
 * fixture builds the effect with known values and wires every control while the panel object is
 * still inactive; a test may then take controls away before Enable lets the controller start. On
 * enabling, the controller reads the effect into the controls, and from then on changes to the
 * controls flow back into the effect. The tests follow both directions, the reset to the start
 * values, and the listeners that come and go with the object.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichTextLabel.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "game/dev_tools/RenderToTextureController.h"
#include "game/effects/RenderToTexture.h"
#include "support/EngineTest.h"

namespace DevToolsTests {
namespace {

// The colour-ramp effect on a camera object and a controller wired to a full set of controls.
class RenderToTextureControllerTest : public TestSupport::EngineTest {
protected:
    void SetUp() override {
        // The effect gets its values before the controller is enabled, since enabling is when they
        // are shown and kept as the start values for the reset.
        effect = Engine::GameObject::Create("Camera")->AddComponent<RenderToTexture>();
        effect->m_rampTex1 = "Ramp1";
        effect->m_rampTex2 = "Ramp2";
        effect->SetTexture(1);
        effect->SetSaturation(0.8f);
        effect->SetBlurWidth(0.25f);
        effect->SetDownsampling(2);
        object = Engine::RectTransform::Create("RenderPanel")->GetGameObject();
        // Kept inactive while the fields are filled in. An active object would let the new
        // controller start with no controls wired.
        object->SetActive(false);
        controller = object->AddComponent<RenderToTextureController>();
        controller->m_renderToTextureComponent = effect;
        controller->m_CGNoneToggle = Control<Engine::Toggle>("None");
        controller->m_CGTex1Toggle = Control<Engine::Toggle>("Tex1");
        controller->m_CGTex2Toggle = Control<Engine::Toggle>("Tex2");
        controller->m_saturationSlider = Control<Engine::Slider>("Saturation");
        controller->m_saturationValueLabel = Control<Engine::RichTextLabel>("SaturationValue");
        controller->m_blurWidthSlider = Control<Engine::Slider>("BlurWidth");
        controller->m_blurWidthValueLabel = Control<Engine::RichTextLabel>("BlurWidthValue");
        controller->m_downsamplingSlider = Control<Engine::Slider>("Downsampling");
        controller->m_downsamplingValueLabel = Control<Engine::RichTextLabel>("DownsamplingValue");
        // The buttons and sliders are siblings of this panel, not its children, so hiding it
        // leaves the toggle button's object active.
        panel = Engine::RectTransform::Create("Controls", object->GetTransform());
        controller->m_controlsPanel = panel;
        controller->m_togglePanelButton = Control<Engine::Button>("TogglePanel");
        controller->m_resetButton = Control<Engine::Button>("Reset");
        for (Engine::Slider* slider : {controller->m_saturationSlider.Get(), controller->m_blurWidthSlider.Get(),
                                       controller->m_downsamplingSlider.Get()}) {
            // The range has to hold every value the tests set, from 0.25 up to the 3.5 used for
            // downsampling, so that none is clamped on the way.
            slider->SetMinValue(0.0f);
            slider->SetMaxValue(8.0f);
        }
    }
    // Creates a named child of the panel object and returns the new component on it. The object
    // must exist first, and being inactive it keeps the child from becoming active before Enable.
    template <class T>
    T* Control(const char* name) {
        return Engine::RectTransform::Create(name, object->GetTransform())->GetGameObject()->AddComponent<T>();
    }
    // Starts the controller; whatever a test wants missing must be set to null before this call.
    void Enable() { object->SetActive(true); }

    RenderToTexture* effect = nullptr;
    Engine::GameObject* object = nullptr;
    RenderToTextureController* controller = nullptr;
    Engine::RectTransform* panel = nullptr;
};

TEST_F(RenderToTextureControllerTest, EnablingShowsTheEffectAsItIs) {
    Enable();
    ASSERT_TRUE(controller->Enabled());
    // The fixture chose texture 1, so exactly the middle one of the three toggles is on.
    EXPECT_FALSE(controller->m_CGNoneToggle->IsOn());
    EXPECT_TRUE(controller->m_CGTex1Toggle->IsOn());
    EXPECT_FALSE(controller->m_CGTex2Toggle->IsOn());
    EXPECT_FLOAT_EQ(controller->m_saturationSlider->Value(), 0.8f);
    // Saturation and blur width are shown with two decimals, downsampling as a whole number.
    EXPECT_EQ(controller->m_saturationValueLabel->Text(), "0.80");
    EXPECT_EQ(controller->m_blurWidthValueLabel->Text(), "0.25");
    EXPECT_EQ(controller->m_downsamplingValueLabel->Text(), "2");
    EXPECT_EQ(controller->startDownsampling, 2);
}

TEST_F(RenderToTextureControllerTest, SlidersPassTheirValuesOnAndResetBringsTheStartValuesBack) {
    Enable();
    // The label rounds 0.456 to "0.46" while the effect receives the unrounded value.
    controller->m_saturationSlider->SetValue(0.456f);
    EXPECT_EQ(controller->m_saturationValueLabel->Text(), "0.46");
    EXPECT_FLOAT_EQ(effect->Saturation(), 0.456f);
    controller->m_blurWidthSlider->SetValue(1.5f);
    EXPECT_EQ(controller->m_blurWidthValueLabel->Text(), "1.50");
    EXPECT_FLOAT_EQ(effect->BlurWidth(), 1.5f);
    // Halves go to the even neighbour.
    for (const auto& [value, shift] : {std::pair{2.5f, 2}, std::pair{3.5f, 4}, std::pair{2.4f, 2}}) {
        // 2.5 lies midway between 2 and 3 and goes to 2, 3.5 goes to 4, and 2.4 simply rounds down
        // to 2.
        controller->m_downsamplingSlider->SetValue(value);
        EXPECT_EQ(effect->Downsampling(), shift) << value;
    }

    // All three values have been moved by now, so the checks below show that the reset restores
    // each of them, and the label with it.
    controller->m_resetButton->OnClick().Invoke();
    EXPECT_FLOAT_EQ(effect->Saturation(), 0.8f);
    EXPECT_FLOAT_EQ(effect->BlurWidth(), 0.25f);
    EXPECT_EQ(effect->Downsampling(), 2);
    EXPECT_EQ(controller->m_saturationValueLabel->Text(), "0.80");
}

TEST_F(RenderToTextureControllerTest, SwitchingOnARampTogglesTheOthersOff) {
    Enable();
    // Texture 1 is on from the fixture, so this both selects ramp 2 and has to clear another
    // toggle. Switching to "None" afterwards reports texture number 0.
    controller->m_CGTex2Toggle->SetIsOn(true);
    EXPECT_EQ(effect->CurrentTextureNum(), 2);
    EXPECT_FALSE(controller->m_CGTex1Toggle->IsOn());
    EXPECT_FALSE(controller->m_CGNoneToggle->IsOn());
    controller->m_CGNoneToggle->SetIsOn(true);
    EXPECT_EQ(effect->CurrentTextureNum(), 0);
    EXPECT_FALSE(controller->m_CGTex2Toggle->IsOn());
}

TEST_F(RenderToTextureControllerTest, ADisableAndEnableKeepsOneListenerPerControl) {
    Enable();
    const std::size_t listeners = controller->ListenerCount();
    // Three toggles, three sliders and two buttons make eight.
    EXPECT_EQ(listeners, 8u);
    object->SetActive(false);
    // Disabling must take the listeners off the controls too, not just out of the controller's
    // count; the click event is therefore checked itself.
    EXPECT_EQ(controller->ListenerCount(), 0u);
    EXPECT_EQ(controller->m_togglePanelButton->OnClick().Count(), 0u);
    Enable();
    EXPECT_EQ(controller->ListenerCount(), listeners);
    // A listener left over from the first enabling would make this 2, and a single click would
    // then flip the panel twice.
    EXPECT_EQ(controller->m_saturationSlider->OnValueChanged().Count(), 1u);

    // One click shows or hides the controls once.
    ASSERT_TRUE(panel->GetGameObject()->ActiveSelf());
    controller->m_togglePanelButton->OnClick().Invoke();
    EXPECT_FALSE(panel->GetGameObject()->ActiveSelf());
    controller->m_togglePanelButton->OnClick().Invoke();
    EXPECT_TRUE(panel->GetGameObject()->ActiveSelf());
}

TEST_F(RenderToTextureControllerTest, AMissingRequiredControlDisablesTheControllerWithAWarning) {
    // Removed before enabling, because that is when the controller looks for its required
    // controls.
    controller->m_blurWidthSlider = nullptr;
    Enable();
    EXPECT_FALSE(controller->Enabled());
    // The controller gives up without leaving listeners on the controls that are present.
    EXPECT_EQ(controller->ListenerCount(), 0u);
    const std::vector<std::string> warnings = log.Warnings();
    // Exactly one warning is expected, however many other messages were logged.
    EXPECT_EQ(std::count(warnings.begin(), warnings.end(), RenderToTextureController::MissingControlWarning), 1);
}

TEST_F(RenderToTextureControllerTest, TheValueLabelsAndTheResetButtonMayBeMissing) {
    controller->m_saturationValueLabel = nullptr;
    controller->m_resetButton = nullptr;
    Enable();
    EXPECT_TRUE(controller->Enabled());
    // Only the missing reset button lowers the count from 8 to 7, as a label takes no listener.
    EXPECT_EQ(controller->ListenerCount(), 7u);
    // The slider must still drive the effect although there is no label to write the value to.
    controller->m_saturationSlider->SetValue(0.5f);
    EXPECT_FLOAT_EQ(effect->Saturation(), 0.5f);
}

}  // namespace
}  // namespace DevToolsTests
