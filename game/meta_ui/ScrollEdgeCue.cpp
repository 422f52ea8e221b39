#include "game/meta_ui/ScrollEdgeCue.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/ui_kit/PictureCanvas.h"
#include "game/ui_kit/Theme.h"

namespace {

// Content past the view's edge by less than this many canvas units counts as not past it.
constexpr float kSlack = 2.0f;

void EnsurePictures() {
    static bool made = false;
    if (made) return;
    made = true;
    PictureCanvas::ScopedDensity sharp(2.0f);
    EnsurePictureSprite(ScrollEdgeCue::FadePicture, 32, 8, [](PictureCanvas& fade) {
        // Eased, so the cut card fades out rather than meeting a hard band.
        fade.Paint(Theme::Colors().background, [](float x, float) {
            const float t = std::clamp(x / 32.0f, 0.0f, 1.0f);
            return t * t * (3.0f - 2.0f * t) * 0.96f;
        });
    });
    EnsurePictureSprite(ScrollEdgeCue::ArrowPicture, 32, 32, [](PictureCanvas& arrow) {
        // Two strokes meeting at the point, on a dark disc so it reads over any card.
        arrow.Paint(Engine::Color(0.0f, 0.0f, 0.0f, 0.45f),
                    [](float x, float y) { return PictureCanvas::Edge(std::hypot(x - 16.0f, y - 16.0f) - 15.0f); });
        auto stroke = [](float x, float y, float ax, float ay, float bx, float by) {
            const float dx = bx - ax, dy = by - ay;
            const float t = std::clamp(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
            return std::hypot(x - (ax + dx * t), y - (ay + dy * t)) - 2.2f;
        };
        arrow.Paint(Engine::Color::White(), [&](float x, float y) {
            return PictureCanvas::Edge(std::min(stroke(x, y, 12.5f, 8.0f, 20.5f, 16.0f), stroke(x, y, 20.5f, 16.0f, 12.5f, 24.0f)));
        });
    });
}

Engine::GameObject* Cue(const char* name, Engine::RectTransform* view, float width, bool right) {
    Engine::RectTransform* rect = Engine::RectTransform::Create(name, view);
    rect->SetAnchors({right ? 1.0f : 0.0f, 0.0f}, {right ? 1.0f : 0.0f, 1.0f});
    // Pivoted at its middle, so that the left cue, the right one turned round, turns in its place
    // inside the view.
    rect->SetPivot({0.5f, 0.5f});
    rect->SetSizeDelta({width, 0.0f});
    rect->SetAnchoredPosition({right ? -width * 0.5f : width * 0.5f, 0.0f});
    if (!right) rect->SetLocalScale({-1.0f, 1.0f, 1.0f});
    auto* fade = rect->GetGameObject()->AddComponent<Engine::Image>();
    fade->SetSprite(ScrollEdgeCue::FadePicture);
    fade->SetRaycastTarget(false);
    const float size = std::min(width * 0.8f, Theme::Sizes().iconSize);
    Engine::RectTransform* arrowRect = Engine::RectTransform::Create("Arrow", rect);
    arrowRect->SetAnchors({1.0f, 0.5f}, {1.0f, 0.5f});
    arrowRect->SetSizeDelta({size, size});
    arrowRect->SetAnchoredPosition({-size * 0.5f - Theme::Space().tight, 0.0f});
    auto* arrow = arrowRect->GetGameObject()->AddComponent<Engine::Image>();
    arrow->SetSprite(ScrollEdgeCue::ArrowPicture);
    arrow->SetRaycastTarget(false);
    arrow->SetColor(Theme::Colors().text);
    return rect->GetGameObject();
}

// The rect a scroll list shows its content in: its viewport, else its own rect.
Engine::RectTransform* ShownArea(const Engine::ScrollRect& scroll) {
    return scroll.Viewport() ? scroll.Viewport() : Engine::RectTransform::Of(scroll.GetGameObject());
}

// The x extent of a rect in world units.
std::pair<float, float> Across(const Engine::RectTransform& rect) {
    const auto corners = rect.GetWorldCorners();
    float lo = corners[0].x, hi = corners[0].x;
    for (const auto& c : corners) {
        lo = std::min(lo, c.x);
        hi = std::max(hi, c.x);
    }
    return {lo, hi};
}

}  // namespace

ScrollEdgeCue* ScrollEdgeCue::Add(Engine::ScrollRect* scroll, float width) {
    EnsurePictures();
    Engine::RectTransform* view = ShownArea(*scroll);
    auto* cue = scroll->GetGameObject()->AddComponent<ScrollEdgeCue>();
    cue->m_Scroll = scroll;
    cue->m_Before = Cue("ScrollCueBefore", view, width, false);
    cue->m_After = Cue("ScrollCueAfter", view, width, true);
    return cue;
}

void ScrollEdgeCue::LateUpdate() { Refresh(); }

void ScrollEdgeCue::Refresh() {
    Engine::ScrollRect* scroll = m_Scroll.Get();
    Engine::RectTransform* content = scroll ? scroll->Content() : nullptr;
    Engine::RectTransform* view = scroll ? ShownArea(*scroll) : nullptr;
    bool before = false, after = false;
    if (content && view && view->GetRect().width > 0.0f) {
        const auto [viewLo, viewHi] = Across(*view);
        const auto [contentLo, contentHi] = Across(*content);
        const float unit = (viewHi - viewLo) / view->GetRect().width;  // world units per canvas unit
        before = contentLo < viewLo - kSlack * unit;
        after = contentHi > viewHi + kSlack * unit;
    }
    if (Engine::GameObject* cue = m_Before.Get(); cue && cue->ActiveSelf() != before) cue->SetActive(before);
    if (Engine::GameObject* cue = m_After.Get(); cue && cue->ActiveSelf() != after) cue->SetActive(after);
}
