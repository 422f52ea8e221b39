#pragma once
#include <string>

#include "engine/core/Handle.h"
#include "engine/tween/Sequence.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RichTextLabel.h"
#include "framework/locale_system/LocaleString.h"
#include "game/tutorial/TutorialStep.h"

// Shows a line of story on the fade canvas: the canvas comes up at once (taking taps, which do
// nothing), the line fades in after 0.75 s, stays, fades out, and the step finishes; the canvas
// then fades away over 1 s while the next step runs. Its timeline runs on the battle's time and
// stands still while the match is completely paused.
class TutorialStepStory : public TutorialStep {
public:
    static constexpr float LeadTime = 0.75f;
    static constexpr float CanvasFadeOutTime = 1.0f;

    std::string m_canvasFadeName = "FadeCanvas";
    VL::LocaleSystem::LocaleString m_text;
    float m_waitAll = 3.0f;
    float m_fadeInTime = 1.0f;
    float m_fadeOutTime = 1.0f;

    // Looks the canvas up; see TutorialFadeCanvas::Find for its errors.
    void Initialize();
    void OnFadeClicked() {}

protected:
    void OnActivate() override;
    void OnUpdate() override {}
    bool CanFinish() override { return m_canFinish; }
    void OnFinish() override;

private:
    Engine::Handle<Engine::Canvas> m_fadeCanvas;
    Engine::Handle<Engine::CanvasGroup> m_fadePanelGroup;
    Engine::Handle<Engine::RichTextLabel> m_fadeCanvasText;
    Engine::Handle<Engine::Button> m_fadeCanvasButton;
    bool m_canFinish = false;
    Engine::Sequence m_storySequence;
};
