#pragma once
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/tween/Sequence.h"
#include "engine/ui/RichTextLabel.h"
#include "framework/audio_system/AudioSample.h"
#include "framework/meta_system/MetaContext.h"
#include "game/meta_ui/CelebrationWindow.h"
#include "game/progression/MetaCarStatsValue.h"

class MetaCar;

// One row of the promotion window: a stat, its growth per level before and after, and the
// increase of the stat.
class CarPromotedWindowBar : public Engine::Component {
public:
    CarPromotedWindowBar() = default;
    CarPromotedWindowBar(const CarPromotedWindowBar&) = default;

    Engine::Handle<Engine::RichTextLabel> m_TitleText;
    Engine::Handle<Engine::GameObject> m_GrowthElement;
    Engine::Handle<Engine::GameObject> m_IncreaseElement;
    Engine::Handle<Engine::RichTextLabel> m_PrevGrowthText;
    Engine::Handle<Engine::RichTextLabel> m_CurrGrowthText;
    Engine::Handle<Engine::RichTextLabel> m_IncreaseText;
    float m_TitleScale = 10.0f;
    float m_TitleTime = 0.2f;
    float m_ValueTime = 0.4f;

    void Setup(const std::string& title, const std::string& prevGrowth, const std::string& currGrowth,
               const std::string& increase);
    // The title's entrance (empty without a title label).
    Engine::Sequence CreatePreSequence();
    // The growth element's pop, then the increase element's.
    Engine::Sequence CreateSequence();
};

// The celebration of a car's promotion to one more star: the car on its card views and one row
// per stat whose growth per level rose. A first tap on the fade while the opening plays
// completes it; the next closes the window.
class CarPromotedWindow : public CelebrationWindow {
public:
    struct Context {
        MetaCar* Car = nullptr;
        MetaCarStatsValue PrevGrowth;
        MetaCarStatsValue CurrGrowth;
        MetaCarStatsValue Increase;
    };

    CarPromotedWindow() = default;
    CarPromotedWindow(const CarPromotedWindow&) = default;

    VL::AudioSystem::AudioSamplePtr m_OpeningSound;
    std::vector<Engine::Handle<VL::MetaSystem::MetaContext>> m_Contexts;
    Engine::Handle<Engine::GameObject> m_TitleElement;
    Engine::Handle<Engine::GameObject> m_CardElement;
    Engine::Handle<Engine::GameObject> m_MightTitleElement;
    Engine::Handle<Engine::GameObject> m_MightValueElement;
    Engine::Handle<Engine::GameObject> m_StatTitle;
    Engine::Handle<Engine::GameObject> m_GrowthTitle;
    Engine::Handle<Engine::GameObject> m_IncreaseTitle;
    Engine::Handle<Engine::GameObject> m_BarsRoot;
    Engine::Handle<CarPromotedWindowBar> m_ChangeOddBar;
    Engine::Handle<CarPromotedWindowBar> m_ChangeEvenBar;

    const Context* GetContext() const { return WindowScreen::GetContext<Context>(); }
    const std::vector<Engine::Handle<CarPromotedWindowBar>>& Bars() const { return m_Bars; }
    // A stat figure: the nearest integer when within 0.02 of it, else one decimal.
    static std::string NumberText(float value);

    CarPromotedWindowBar* AddChangeBar(const std::string& title, const std::string& prevGrowth,
                                       const std::string& currGrowth, const std::string& increase);
    CarPromotedWindowBar* AddBar(const CarPromotedWindowBar* rowTemplate, const std::string& title,
                                 const std::string& prevGrowth, const std::string& currGrowth,
                                 const std::string& increase);

protected:
    void OnWindowOpening() override;
    Engine::Routine WindowOpeningAnim() override;

private:
    std::vector<Engine::Handle<CarPromotedWindowBar>> m_Bars;
};
