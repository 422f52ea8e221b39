/*
 * Ties a panel of toggles, sliders and buttons to a camera effect. Enabling first copies the
 * effect's current state into the controls and then attaches listeners, so that user changes flow
 * from a control through its handler to the effect and the value label. Each attached listener
 * leaves a removal function in m_removers, and disabling runs them all. The slider values read at
 * enabling are also what the reset button returns to.
 */
#include "game/dev_tools/RenderToTextureController.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "framework/utils/NumberFormat.h"
#include "game/effects/RenderToTexture.h"

namespace {

using VL::Utils::NumberFormat;

// The value labels are optional, so an unset or destroyed one is passed over.
void ShowValue(const Engine::Handle<Engine::RichTextLabel>& label, const std::string& text) {
    if (Engine::RichTextLabel* live = label.Get()) live->SetText(text);
}

// Adds handler to event and returns how to take it away again; the event's owner may be gone
// by then.
template <class Owner, class... Args>
std::function<void()> Listen(const Engine::Handle<Owner>& owner, Engine::Event<Args...>& event,
                             std::function<void(Args...)> handler) {
    // The token identifies this one handler, so removal leaves other listeners of the event alone.
    // The event is captured by reference and lives inside its owner, which is why the returned
    // function tests the owner's handle before touching it.
    const auto token = event.Add(std::move(handler));
    return [owner, &event, token] {
        if (owner) event.Remove(token);
    };
}

}  // namespace

bool RenderToTextureController::HasRequiredControls() const {
    return m_renderToTextureComponent && m_CGNoneToggle && m_CGTex1Toggle && m_CGTex2Toggle && m_saturationSlider &&
           m_blurWidthSlider && m_downsamplingSlider && m_togglePanelButton && m_controlsPanel;
}

void RenderToTextureController::OnEnable() {
    if (!HasRequiredControls()) {
        Engine::Log::Warning(MissingControlWarning, GetGameObject());
        SetEnabled(false);
        return;
    }
    RenderToTexture* effect = m_renderToTextureComponent.Get();
    Engine::Toggle* toggles[] = {m_CGNoneToggle.Get(), m_CGTex1Toggle.Get(), m_CGTex2Toggle.Get()};
    // All three toggles are cleared before the current one is set, so no stale choice stays on
    // from an earlier enabling. This comes before the listeners are attached, so it does not pass
    // through TextureChanged.
    for (Engine::Toggle* toggle : toggles) toggle->SetIsOn(false);
    const int current = effect->CurrentTextureNum();
    // The texture number doubles as the index: 0 is the none toggle, 1 the first ramp, 2 the
    // second. Any other number leaves all three off.
    if (current >= 0 && current <= 2) toggles[current]->SetIsOn(true);

    RemoveListeners();
    Engine::Handle<RenderToTextureController> self(this);
    using SetTexture = void (RenderToTextureController::*)(bool);
    // Same order as toggles and toggleHandles; the loop below pairs the three arrays by index.
    const SetTexture setters[] = {&RenderToTextureController::SetTextureNone, &RenderToTextureController::SetTextureOne,
                                  &RenderToTextureController::SetTextureTwo};
    const Engine::Handle<Engine::Toggle> toggleHandles[] = {m_CGNoneToggle, m_CGTex1Toggle, m_CGTex2Toggle};
    for (int i = 0; i < 3; ++i)
        m_removers.push_back(Listen(toggleHandles[i], toggles[i]->OnValueChanged(),
                                    std::function<void(bool)>([self, setter = setters[i]](bool on) {
                                        if (RenderToTextureController* live = self.Get()) (live->*setter)(on);
                                    })));
    m_removers.push_back(Listen(m_togglePanelButton, m_togglePanelButton->OnClick(), std::function<void()>([self] {
                                    RenderToTextureController* live = self.Get();
                                    if (!live || !live->m_controlsPanel) return;
                                    Engine::GameObject* panel = live->m_controlsPanel->GetGameObject();
                                    panel->SetActive(!panel->ActiveSelf());
                                })));

    // The start values are read again at each enabling, so a reset returns to the state of the
    // latest one. The sliders are set before their listeners are attached, so filling them in does
    // not write back to the effect.
    startSaturation = effect->Saturation();
    m_saturationSlider->SetValue(startSaturation);
    ShowValue(m_saturationValueLabel, NumberFormat::F(startSaturation, 2));
    startBlurWidth = effect->BlurWidth();
    m_blurWidthSlider->SetValue(startBlurWidth);
    ShowValue(m_blurWidthValueLabel, NumberFormat::F(startBlurWidth, 2));
    startDownsampling = effect->Downsampling();
    m_downsamplingSlider->SetValue(static_cast<float>(startDownsampling));
    ShowValue(m_downsamplingValueLabel, std::to_string(startDownsampling));
    using SliderChange = void (RenderToTextureController::*)(float);
    const std::pair<Engine::Handle<Engine::Slider>, SliderChange> sliders[] = {
        {m_saturationSlider, &RenderToTextureController::SaturationChanged},
        {m_blurWidthSlider, &RenderToTextureController::BlurWidthChanged},
        {m_downsamplingSlider, &RenderToTextureController::DownsamplingChanged}};
    for (const auto& [slider, change] : sliders)
        m_removers.push_back(Listen(slider, slider->OnValueChanged(), std::function<void(float)>([self, change](float v) {
                                        if (RenderToTextureController* live = self.Get()) (live->*change)(v);
                                    })));

    // The reset button is the one optional control that gets a listener, hence its own check here.
    if (m_resetButton)
        m_removers.push_back(Listen(m_resetButton, m_resetButton->OnClick(), std::function<void()>([self] {
                                        if (RenderToTextureController* live = self.Get()) live->ResetSliderValues();
                                    })));
}

void RenderToTextureController::OnDisable() { RemoveListeners(); }

void RenderToTextureController::RemoveListeners() {
    // The list is emptied after the removals, so calling this twice in a row is harmless and
    // ListenerCount falls to 0.
    for (const std::function<void()>& remove : m_removers) remove();
    m_removers.clear();
}

// Switching another toggle off may call its setter with false, which the setters ignore, so this
// does not call itself in a loop. The handles are checked again because a control can disappear
// after enabling.
void RenderToTextureController::TextureChanged(int number) {
    const Engine::Handle<Engine::Toggle> toggles[] = {m_CGNoneToggle, m_CGTex1Toggle, m_CGTex2Toggle};
    for (int i = 0; i < 3; ++i)
        if (i != number)
            if (Engine::Toggle* toggle = toggles[i].Get()) toggle->SetIsOn(false);
    if (RenderToTexture* effect = m_renderToTextureComponent.Get()) effect->SetTexture(number);
}

void RenderToTextureController::SaturationChanged(float value) {
    ShowValue(m_saturationValueLabel, NumberFormat::F(value, 2));
    if (RenderToTexture* effect = m_renderToTextureComponent.Get()) effect->SetSaturation(value);
}

void RenderToTextureController::BlurWidthChanged(float value) {
    ShowValue(m_blurWidthValueLabel, NumberFormat::F(value, 2));
    if (RenderToTexture* effect = m_renderToTextureComponent.Get()) effect->SetBlurWidth(value);
}

void RenderToTextureController::DownsamplingChanged(float value) {
    ShowValue(m_downsamplingValueLabel, NumberFormat::F(value, 0));
    // The default rounding mode rounds halves to the even neighbour.
    if (RenderToTexture* effect = m_renderToTextureComponent.Get())
        effect->SetDownsampling(static_cast<int>(std::nearbyint(value)));
}

// Only the sliders are set here. The effect and the labels follow through the three change
// handlers, so they need the listeners that OnEnable attached.
void RenderToTextureController::ResetSliderValues() {
    if (Engine::Slider* slider = m_downsamplingSlider.Get()) slider->SetValue(static_cast<float>(startDownsampling));
    if (Engine::Slider* slider = m_blurWidthSlider.Get()) slider->SetValue(startBlurWidth);
    if (Engine::Slider* slider = m_saturationSlider.Get()) slider->SetValue(startSaturation);
}
