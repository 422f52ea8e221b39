#pragma once
#include <string>

#include "engine/core/Handle.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichTextLabel.h"
#include "framework/window_system/WindowScreen.h"

class CarHUDPortrait;

// What the tap-skill window points at and says.
struct TutorialTapSkillWindowContext {
    Engine::Handle<CarHUDPortrait> portrait;
    std::string speakerText;
    std::string speakerName;
    Engine::Color speakerNameColor = Engine::Color::Black();
};

// The skill highlight's speech bubble as a pop-up window: opened with a
// TutorialTapSkillWindowContext, it places a bubble over the portrait's driver picture and a
// bouncing arrow over its car picture, and shakes the bubble until it closes. It does not take
// the back key. A missing or incomplete context, or a scene without "UICamera", is logged and
// the window shows only what it could set up.
class TutorialTapSkillWindow : public WindowScreen {
public:
    static constexpr const char* NoContextError = "No context";
    static constexpr const char* IncompleteContextError = "Incomplete context";

    Engine::Handle<Engine::RectTransform> m_windowBase;
    Engine::Handle<Engine::RectTransform> m_bubbleContainer;
    Engine::Handle<Engine::RichTextLabel> m_speakerName;
    Engine::Handle<Engine::RichTextLabel> m_speakerText;
    Engine::Handle<Engine::RectTransform> m_arrowContainer;
    Engine::Handle<Engine::Image> m_arrow;
    Engine::Vector2 m_bubbleOffset{0.0f, 20.0f};
    Engine::Vector2 m_arrowOffset{0.0f, 20.0f};
    bool m_shake = true;

    bool OnCancel() override { return false; }
    void OnDestroy() override;

    // The top centre of the picture's rectangle plus the offset, in world space.
    static Engine::Vector3 PointAbove(const Engine::Image* picture, Engine::Vector2 offset);

protected:
    void OnWindowOpening() override;
    Engine::Routine WindowOpeningAnim() override;
    Engine::Routine WindowClosingAnim() override;
};
