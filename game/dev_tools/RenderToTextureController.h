#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichTextLabel.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"

class RenderToTexture;

// Controls of the camera's colour-ramp effect (RenderToTexture): three toggles for the ramp
// (none, first, second), sliders with value labels for saturation and blur width (two decimals)
// and the down-sampling shift (whole numbers), a button that shows and hides the controls panel
// and a reset button. Every control but the value labels and the reset button is required:
// without one the controller warns and disables itself.
//
// Its listeners live from its enabling to its disabling, so a disable and enable never doubles
// them.
class RenderToTextureController : public Engine::Component {
public:
    static constexpr const char* MissingControlWarning =
        "RenderToTextureController: the effect or one of its controls is missing; the controller disables itself.";

    Engine::Handle<RenderToTexture> m_renderToTextureComponent;
    Engine::Handle<Engine::Toggle> m_CGNoneToggle;
    Engine::Handle<Engine::Toggle> m_CGTex1Toggle;
    Engine::Handle<Engine::Toggle> m_CGTex2Toggle;
    Engine::Handle<Engine::Slider> m_saturationSlider;
    Engine::Handle<Engine::RichTextLabel> m_saturationValueLabel;
    Engine::Handle<Engine::Slider> m_blurWidthSlider;
    Engine::Handle<Engine::RichTextLabel> m_blurWidthValueLabel;
    Engine::Handle<Engine::Slider> m_downsamplingSlider;
    Engine::Handle<Engine::RichTextLabel> m_downsamplingValueLabel;
    Engine::Handle<Engine::RectTransform> m_controlsPanel;
    Engine::Handle<Engine::Button> m_togglePanelButton;
    Engine::Handle<Engine::Button> m_resetButton;
    float startSaturation = 0.0f;
    float startBlurWidth = 0.0f;
    int32_t startDownsampling = 0;

    void OnEnable() override;
    void OnDisable() override;

    void SetTextureNone(bool on) {
        if (on) TextureChanged(0);
    }
    void SetTextureOne(bool on) {
        if (on) TextureChanged(1);
    }
    void SetTextureTwo(bool on) {
        if (on) TextureChanged(2);
    }
    // Switches the two other toggles off and selects the ramp (0 none, 1 first, 2 second).
    void TextureChanged(int number);
    void SaturationChanged(float value);
    void BlurWidthChanged(float value);
    // The label shows the value without decimals; the shift takes it rounded half to even.
    void DownsamplingChanged(float value);
    // The down-sampling, blur width and saturation sliders, in that order, return to their start
    // values; their listeners pass them on to the effect.
    void ResetSliderValues();

    // The number of listeners this controller has attached and not yet removed.
    std::size_t ListenerCount() const { return m_removers.size(); }

private:
    bool HasRequiredControls() const;
    void RemoveListeners();

    std::vector<std::function<void()>> m_removers;
};
