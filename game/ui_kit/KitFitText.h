#pragma once
#include <string>

#include "engine/core/Component.h"

// Keeps a label's text inside its rect by its font size: the full size while the text fits, else
// the largest whole size at which it does, never below Theme::Fonts().least (a text too long even
// then stays at that size, for the text checks to report). It fits again whenever the text, the
// rect or the full size changes, in the late step, so a name a view sets in a frame is drawn
// fitted in that frame. A font size set on the label from outside becomes the full size. Copies
// of a template fit their own text.
class KitFitText : public Engine::Component {
public:
    void LateUpdate() override { Refresh(); }
    // Fits the label now.
    void Refresh();
    // The size the label takes while its text fits; 0 before the first fitting.
    float FullSize() const { return m_fullSize; }

private:
    float m_fullSize = 0.0f;
    // What the last fitting saw and chose.
    std::string m_fittedText;
    float m_fittedWidth = -1.0f, m_fittedHeight = -1.0f, m_fittedSize = -1.0f;
};
