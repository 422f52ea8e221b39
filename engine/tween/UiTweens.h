/*
 * Turns widget properties into tweens by handing Tween::To a handle, a getter, a setter, an end
 * value and a duration. The lambdas capture nothing and receive the widget by reference, so none
 * of them holds a pointer to it. Functions that write a whole property compete with those that
 * write one part of it, and the tween that runs later in a frame wins.
 */
#pragma once
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichTextLabel.h"
#include "engine/ui/ScrollRect.h"

namespace Engine::UiTweens {

// Tweens of interface widgets. Each targets its widget, so it ends quietly when the widget is
// destroyed and can be killed with Tween::KillTarget.

inline TweenHandle Fade(CanvasGroup* group, float endAlpha, float duration) {
    return Tween::To(Handle<CanvasGroup>(group), [](CanvasGroup& g) { return g.Alpha(); },
                     [](CanvasGroup& g, float a) { g.SetAlpha(a); }, endAlpha, duration);
}

// The alpha of an image's or a label's colour.
inline TweenHandle Fade(Graphic* graphic, float endAlpha, float duration) {
    return Tween::To(Handle<Graphic>(graphic), [](Graphic& g) { return g.GetColor().a; },
                     [](Graphic& g, float a) { g.SetAlpha(a); }, endAlpha, duration);
}

// The end type is written Engine::Color because this function's own name hides it here. The blend
// covers alpha as well, so a Fade running on the same graphic fights over that channel.
inline TweenHandle Color(Graphic* graphic, Engine::Color endColor, float duration) {
    return Tween::To(Handle<Graphic>(graphic), [](Graphic& g) { return g.GetColor(); },
                     [](Graphic& g, Engine::Color c) { g.SetColor(c); }, endColor, duration);
}

inline TweenHandle AnchorPos(RectTransform* rect, Vector2 endPosition, float duration) {
    return Tween::To(Handle<RectTransform>(rect), [](RectTransform& r) { return r.AnchoredPosition(); },
                     [](RectTransform& r, Vector2 p) { r.SetAnchoredPosition(p); }, endPosition, duration);
}

inline TweenHandle AnchorPosX(RectTransform* rect, float endX, float duration) {
    // The setter reads y afresh on each write, so an AnchorPosY tween can move the same rect at
    // the same time; a y remembered from the start would undo it.
    return Tween::To(Handle<RectTransform>(rect), [](RectTransform& r) { return r.AnchoredPosition().x; },
                     [](RectTransform& r, float x) { r.SetAnchoredPosition(Vector2(x, r.AnchoredPosition().y)); },
                     endX, duration);
}

inline TweenHandle AnchorPosY(RectTransform* rect, float endY, float duration) {
    return Tween::To(Handle<RectTransform>(rect), [](RectTransform& r) { return r.AnchoredPosition().y; },
                     [](RectTransform& r, float y) { r.SetAnchoredPosition(Vector2(r.AnchoredPosition().x, y)); },
                     endY, duration);
}

inline TweenHandle FillAmount(Image* image, float endAmount, float duration) {
    return Tween::To(Handle<Image>(image), [](Image& i) { return i.FillAmount(); },
                     [](Image& i, float f) { i.SetFillAmount(f); }, endAmount, duration);
}

// Counts blend through TweenTraits<int>, which rounds to the nearest whole number: from 0 to 10 at
// eased progress 0.26 gives 2.6, so 3 characters. To reveal text from nothing, the count must be 0
// when the tween starts.
inline TweenHandle MaxVisibleCharacters(RichTextLabel* label, int32_t endCount, float duration) {
    return Tween::To(Handle<RichTextLabel>(label), [](RichTextLabel& l) { return l.MaxVisibleCharacters(); },
                     [](RichTextLabel& l, int32_t n) { l.SetMaxVisibleCharacters(n); }, endCount, duration);
}

// Writes both axes, so it should not overlap with a vertical or horizontal tween of the same
// scroll.
inline TweenHandle NormalizedPos(ScrollRect* scroll, Vector2 endPosition, float duration) {
    return Tween::To(Handle<ScrollRect>(scroll), [](ScrollRect& s) { return s.NormalizedPosition(); },
                     [](ScrollRect& s, Vector2 p) { s.SetNormalizedPosition(p); }, endPosition, duration);
}

inline TweenHandle VerticalNormalizedPos(ScrollRect* scroll, float endPosition, float duration) {
    return Tween::To(Handle<ScrollRect>(scroll), [](ScrollRect& s) { return s.VerticalNormalizedPosition(); },
                     [](ScrollRect& s, float p) { s.SetVerticalNormalizedPosition(p); }, endPosition, duration);
}

inline TweenHandle HorizontalNormalizedPos(ScrollRect* scroll, float endPosition, float duration) {
    return Tween::To(Handle<ScrollRect>(scroll), [](ScrollRect& s) { return s.HorizontalNormalizedPosition(); },
                     [](ScrollRect& s, float p) { s.SetHorizontalNormalizedPosition(p); }, endPosition, duration);
}

}  // namespace Engine::UiTweens
