/*
 * Refresh picks a font size in two stages: it measures the text at the full size and, if that
 * overflows, jumps to a proportional estimate and steps down until the text fits or the least size
 * is reached. The inputs and the result are remembered, so a call with nothing changed returns
 * before measuring.
 */
#include "game/ui_kit/KitFitText.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichTextLabel.h"
#include "game/ui_kit/Theme.h"

namespace {

bool Fits(const Engine::RichTextLabel& label, float width, float height) {
    const Engine::Vector2 text = Engine::RichTextLabel::Measure(label);
    return text.x <= width && text.y <= height;
}

}  // namespace

void KitFitText::Refresh() {
    auto* label = GetGameObject()->GetComponent<Engine::RichTextLabel>();
    const Engine::RectTransform* rect = Engine::RectTransform::Of(GetGameObject());
    if (!label || !rect) return;
    // A size other than the one last written came from outside and becomes the full size.
    // m_fittedSize starts at -1, so the first call takes the label's own size.
    if (label->FontSize() != m_fittedSize) m_fullSize = label->FontSize();
    const Engine::Rect box = rect->GetRect();
    if (label->FontSize() == m_fittedSize && label->Text() == m_fittedText && box.width == m_fittedWidth &&
        box.height == m_fittedHeight)
        return;
    m_fittedText = label->Text();
    m_fittedWidth = box.width;
    m_fittedHeight = box.height;
    float size = m_fullSize;
    label->SetFontSize(size);
    const Engine::Vector2 full = Engine::RichTextLabel::Measure(*label);
    if (label->CharacterCount() > 0 && (full.x > box.width || full.y > box.height)) {
        // A text grows with its font size about in proportion: start at the proportional size
        // and step down from there to the first that fits.
        const float least = std::min(Theme::Fonts().least, m_fullSize);
        const float ratio = std::min(full.x > 0.0f ? box.width / full.x : 1.0f, full.y > 0.0f ? box.height / full.y : 1.0f);
        // Full size 40 with text 300 wide in a box of 200 gives 26.67, so 26 is tried first.
        size = std::clamp(std::floor(m_fullSize * ratio), least, m_fullSize);
        label->SetFontSize(size);
        while (size > least && !Fits(*label, box.width, box.height)) {
            size = std::max(least, size - 1.0f);
            label->SetFontSize(size);
        }
    }
    m_fittedSize = size;
}
