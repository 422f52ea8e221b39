/*
 * Registers the kit's sprites, each with a painter that layers shapes from back to front,
 * typically shadow, rim, face and highlight. A shape is a signed distance that PictureCanvas::Edge
 * turns into coverage; Box, Fill and Shadow wrap this for the many rounded rectangles. Each Make
 * function hands EnsurePictureSprite a name, a size in canvas units, a painter and, where the
 * sprite stretches, a nine-slice border. Painters may run long after registration, so they capture
 * their settings by value. Their coordinates stay in canvas units whatever the density, which
 * EnsureAll sets around all the registrations.
 */
#include "game/ui_kit/KitPictures.h"

#include <algorithm>
#include <cmath>

#include "game/ui_kit/PictureCanvas.h"

namespace KitPictures {
namespace {

using Engine::Color;
using Engine::Vector4;

Color Scale(Color c, float f) { return Color(c.r * f, c.g * f, c.b * f, c.a); }
// Moves each channel the given share of the way to white: 0.2 lifted by 0.25 becomes 0.2 + 0.8 *
// 0.25 = 0.4. Alpha is kept.
Color Lift(Color c, float amount) {
    return Color(c.r + (1.0f - c.r) * amount, c.g + (1.0f - c.g) * amount, c.b + (1.0f - c.b) * amount, c.a);
}
Vector4 Even(float border) { return Vector4(border, border, border, border); }

// A rounded rectangle given by its edges in pixels.
struct Box {
    float left, top, right, bottom;
    float radius;
    // Negative inside, zero on the outline, positive outside. With the default softness Edge gives
    // full coverage half a unit inside the outline, one half on it and none half a unit outside.
    float Distance(float x, float y) const {
        return PictureCanvas::RoundedRect(x, y, (left + right) * 0.5f, (top + bottom) * 0.5f, (right - left) * 0.5f,
                                          (bottom - top) * 0.5f, radius);
    }
    // The radius shrinks along with the edges, so the inner outline stays parallel to the outer
    // one and a border keeps its width round the corners; it stops at zero, which gives square
    // corners.
    Box Inset(float by) const { return Box{left + by, top + by, right - by, bottom - by, std::max(0.0f, radius - by)}; }
    Box Moved(float dy) const { return Box{left, top + dy, right, bottom + dy, radius}; }
};

void Fill(PictureCanvas& canvas, Color color, const Box& box, float soft = 1.0f) {
    canvas.Paint(color, [&](float x, float y) { return PictureCanvas::Edge(box.Distance(x, y), soft); });
}

void Shadow(PictureCanvas& canvas, const Box& body, float spread) {
    const Box shadow = body.Moved(spread * 0.35f);
    canvas.Paint(Theme::Colors().shadow,
                 [&](float x, float y) { return PictureCanvas::Edge(shadow.Distance(x, y) + spread * 0.3f, spread); });
}

void MakePanel() {
    EnsurePictureSprite(Panel, 96, 96, [](PictureCanvas& canvas) {
        const auto& c = Theme::Colors();
        const float size = 96.0f;
        // The body runs from 10 to 86 across and from 8 to 84 down; the margins left around it are
        // where the shadow shows.
        const Box body{PanelMarginSide, PanelMarginTop, size - PanelMarginSide, size - PanelMarginBottom, Theme::Radius().large};
        Shadow(canvas, body, Theme::Sizes().shadowSize);
        Fill(canvas, c.panelBorder, body);
        Fill(canvas, c.panel.WithAlpha(1.0f), body.Inset(Theme::Sizes().borderWidth));
        // A faint lighter band along the top edge gives the body some depth.
        const Box inner = body.Inset(Theme::Sizes().borderWidth);
        canvas.Paint(Color(1.0f, 1.0f, 1.0f, 0.05f), [&](float x, float y) {
            // The band is strongest at the inner top edge, half as strong 9 units down and gone at
            // 18; the Edge factor keeps it within the rounded corners.
            return PictureCanvas::Edge(inner.Distance(x, y)) * std::clamp((inner.top + 18.0f - y) / 18.0f, 0.0f, 1.0f);
        });
    }, Even(32.0f));
}

void MakeCard() {
    EnsurePictureSprite(Card, 64, 64, [](PictureCanvas& canvas) {
        const auto& c = Theme::Colors();
        const Box body{4.0f, 3.0f, 60.0f, 59.0f, Theme::Radius().medium};
        Shadow(canvas, body, 4.0f);
        Fill(canvas, Lift(c.panelRaised, 0.18f), body);
        Fill(canvas, c.panelRaised, body.Inset(2.0f));
    }, Even(22.0f));
}

void MakeButton(Theme::ButtonKind kind, bool pressed) {
    EnsurePictureSprite(Button(kind, pressed), 96, 96, [kind, pressed](PictureCanvas& canvas) {
        const Color face = Theme::ButtonColor(kind);
        // The face keeps its height in both states and only moves: raised it spans 4 to 88 - 7 =
        // 81, pressed 9 to 88 - 2 = 86, which is 77 units each time.
        const float lip = pressed ? 2.0f : 2.0f + ButtonPressDepth;
        const Box whole{5.0f, 4.0f, 91.0f, 88.0f, Theme::Radius().medium};
        const Box top = Box{whole.left, whole.top + (pressed ? ButtonPressDepth : 0.0f), whole.right, whole.bottom - lip, whole.radius};
        if (!pressed) Shadow(canvas, whole, 6.0f);
        Fill(canvas, Scale(face, 0.42f), whole);              // the outline
        // Painted over the whole inside, then covered by the face, so only what the face leaves
        // free shows: 7 units below it when raised, but 2 below and 5 above when pressed.
        Fill(canvas, Scale(face, 0.66f), whole.Inset(2.0f));  // the lip below the face
        Fill(canvas, pressed ? Scale(face, 0.9f) : face, top.Inset(2.0f));
        // Light from above: the face's upper part is a little brighter.
        const Box shine = top.Inset(4.0f);
        canvas.Paint(Color(1.0f, 1.0f, 1.0f, pressed ? 0.08f : 0.16f), [&](float x, float y) {
            const float mid = (shine.top + shine.bottom) * 0.5f;
            // The shine is full from 4 units above the middle of the face upwards and fades out by
            // 4 units below it.
            return PictureCanvas::Edge(shine.Distance(x, y)) * std::clamp((mid - y) / 8.0f + 0.5f, 0.0f, 1.0f);
        });
    }, Even(28.0f));
}

void MakeTab(const char* name, Color color, bool active) {
    EnsurePictureSprite(name, 64, 48, [color, active](PictureCanvas& canvas) {
        // Rounded at the top only: the box runs past the picture's bottom edge.
        const Box body{2.0f, 2.0f, 62.0f, 60.0f, Theme::Radius().medium};
        Fill(canvas, active ? Lift(color, 0.25f) : Lift(color, 0.12f), body);
        Fill(canvas, color, body.Inset(2.0f));
        // Coverage climbs from 0 at y 43.5 to 1 at 44.5, which leaves a bright strip about 4 units
        // tall along the bottom of the 48-unit picture.
        if (active)
            canvas.Paint(Lift(color, 0.55f), [](float, float y) { return std::clamp(y - (48.0f - 4.0f) + 0.5f, 0.0f, 1.0f); });
    }, Vector4(16.0f, 8.0f, 16.0f, 16.0f));
}

void MakeBar() {
    EnsurePictureSprite(BarFrame, 64, 32, [](PictureCanvas& frame) {
        const auto& c = Theme::Colors();
        const Box outer{1.0f, 1.0f, 63.0f, 31.0f, Theme::Radius().small + 4.0f};
        Fill(frame, c.panelBorder, outer);
        Fill(frame, c.barTrack, outer.Inset(Theme::Sizes().borderWidth));
    }, Even(14.0f));
    EnsurePictureSprite(BarFill, 48, 20, [](PictureCanvas& fill) {
        const Box body{0.5f, 0.5f, 47.5f, 19.5f, Theme::Radius().small + 1.0f};
        Fill(fill, Color(0.78f, 0.78f, 0.78f, 1.0f), body);
        // White down to y 11 over a light grey body gives two tones that remain under a tint.
        fill.Paint(Color::White(), [&](float x, float y) { return PictureCanvas::Edge(body.Distance(x, y)) * (y < 11.0f ? 1.0f : 0.0f); });
    }, Even(9.0f));
}

void MakeStar() {
    EnsurePictureSprite(Star, 64, 64, [](PictureCanvas& canvas) {
        // The centre sits at 34, not 32, because the top point reaches up 30 units while the two
        // lowest reach down only 30 * cos 36° = 24.3; the star then spans about 4 to 58.
        canvas.Paint(Color(0.0f, 0.0f, 0.0f, 0.6f), [](float x, float y) {
            return PictureCanvas::Edge(PictureCanvas::Star(x, y, 32.0f, 34.0f, 30.0f, 13.5f));
        });
        canvas.Paint(Color::White(), [](float x, float y) {
            // Adding 2.5 to the distance draws the same star with its edges moved inwards, so the
            // dark one beneath remains as a rim.
            return PictureCanvas::Edge(PictureCanvas::Star(x, y, 32.0f, 34.0f, 30.0f, 13.5f) + 2.5f);
        });
    });
}

void MakeRarityFrame() {
    EnsurePictureSprite(RarityFrame, 96, 96, [](PictureCanvas& canvas) {
        const Box outer{2.0f, 2.0f, 94.0f, 94.0f, Theme::Radius().medium + 2.0f};
        const Box inner = outer.Inset(6.0f);
        // A soft glow inside the frame, then the frame itself.
        canvas.Paint(Color(1.0f, 1.0f, 1.0f, 0.35f), [&](float x, float y) {
            const float d = inner.Distance(x, y);
            // Full at the inner edge and gone 14 units further in; zero outside it, where the
            // frame is painted next.
            return d > 0.0f ? 0.0f : std::clamp(1.0f + d / 14.0f, 0.0f, 1.0f);
        });
        canvas.Paint(Color::White(), [&](float x, float y) {
            // Multiplying the outer shape by what the inner one leaves uncovered makes a ring 6
            // units wide, soft on both sides, with the middle left open.
            return PictureCanvas::Edge(outer.Distance(x, y)) * (1.0f - PictureCanvas::Edge(inner.Distance(x, y)));
        });
    }, Even(26.0f));
}

void MakeLockBadge() {
    EnsurePictureSprite(LockBadge, 64, 64, [](PictureCanvas& canvas) {
        const auto& c = Theme::Colors();
        auto disc = [](float r) {
            return [r](float x, float y) { return PictureCanvas::Edge(std::hypot(x - 32.0f, y - 32.0f) - r); };
        };
        canvas.Paint(c.shadow, [](float x, float y) { return PictureCanvas::Edge(std::hypot(x - 32.0f, y - 34.0f) - 28.0f, 6.0f); });
        canvas.Paint(c.panelBorder, disc(29.0f));
        canvas.Paint(c.lockBadge.WithAlpha(1.0f), disc(26.0f));
        // The shackle: the upper half of a ring; then the body with a keyhole.
        canvas.Paint(c.text, [](float x, float y) {
            // The distance to a circle of radius 8, less 2.4, gives a band between radii 5.6 and
            // 10.4.
            const float ring = std::fabs(std::hypot(x - 32.0f, y - 28.0f) - 8.0f) - 2.4f;
            return y > 30.0f ? 0.0f : PictureCanvas::Edge(ring);
        });
        canvas.Paint(c.text, [](float x, float y) {
            // The legs stand at 32 - 8 and 32 + 8, straight under the ring's sides. They start at
            // 28, above the ring's cut at 30, and end at 33, below the body's top at 31, so no gap
            // shows.
            const float legs = std::min(std::fabs(x - 24.0f), std::fabs(x - 40.0f)) - 2.4f;
            return y < 28.0f || y > 33.0f ? 0.0f : PictureCanvas::Edge(legs);
        });
        const Box body{20.0f, 31.0f, 44.0f, 48.0f, 3.0f};
        Fill(canvas, c.text, body);
        canvas.Paint(c.lockBadge.WithAlpha(1.0f), [](float x, float y) {
            // Taking the larger coverage joins the round hole and the slot into one shape; it is
            // painted in the disc's colour and so reads as an opening.
            return std::max(PictureCanvas::Edge(std::hypot(x - 32.0f, y - 38.0f) - 2.6f),
                            PictureCanvas::Edge(PictureCanvas::RoundedRect(x, y, 32.0f, 42.0f, 1.2f, 4.0f, 1.0f)));
        });
    });
}

void MakeDot() {
    EnsurePictureSprite(Dot, 32, 32, [](PictureCanvas& canvas) {
        const auto& c = Theme::Colors();
        canvas.Paint(c.shadow, [](float x, float y) { return PictureCanvas::Edge(std::hypot(x - 16.0f, y - 17.5f) - 13.5f, 3.0f); });
        canvas.Paint(Color::White(), [](float x, float y) { return PictureCanvas::Edge(std::hypot(x - 16.0f, y - 16.0f) - 14.0f); });
        canvas.Paint(c.notification, [](float x, float y) { return PictureCanvas::Edge(std::hypot(x - 16.0f, y - 16.0f) - 11.0f); });
    });
}

// The distance from (x, y) to the segment from (ax, ay) to (bx, by).
float SegmentDistance(float x, float y, float ax, float ay, float bx, float by) {
    const float dx = bx - ax, dy = by - ay;
    // Clamping t to the segment is what gives the stroke round ends. The two end points must
    // differ, since the squared length is the divisor.
    const float t = std::clamp(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    return std::hypot(x - (ax + t * dx), y - (ay + t * dy));
}

// A thick chevron with round ends, pointing left or right, white over a dark rim like the star.
void MakeArrow(const char* name, bool right) {
    EnsurePictureSprite(name, 64, 64, [right](PictureCanvas& canvas) {
        auto chevron = [right](float grow) {
            return [right, grow](float x, float y) {
                // The points describe a left chevron with its tip at x 20; mirroring across the
                // 64-unit width puts the tip at 44 for the right one.
                const float px = right ? 64.0f - x : x;
                const float d = std::min(SegmentDistance(px, y, 40.0f, 12.0f, 20.0f, 32.0f),
                                         SegmentDistance(px, y, 20.0f, 32.0f, 40.0f, 52.0f));
                // The stroke reaches 7 units either side of the line, and `grow` widens it to 9.5
                // for the rim.
                return PictureCanvas::Edge(d - 7.0f - grow);
            };
        };
        canvas.Paint(Color(0.0f, 0.0f, 0.0f, 0.6f), chevron(2.5f));
        canvas.Paint(Color::White(), chevron(0.0f));
    });
}

}  // namespace

std::string Button(Theme::ButtonKind kind, bool pressed) {
    // Registration and users of the sprite both build the name here, so the two cannot drift
    // apart.
    return std::string("Kit/Button.") + Theme::ButtonKindName(kind) + (pressed ? ".Pressed" : "");
}

void EnsureAll() {
    static bool made = false;
    if (made) return;
    made = true;
    // Drawn at twice their size in canvas units, so that frames keep their curves and edges
    // on canvases scaled up for large windows.
    PictureCanvas::ScopedDensity sharp(PictureDensity);
    // The density must be set before the first registration: EnsurePictureSprite reads it at once
    // to size the sprite and keeps it for the later painting. The previous value returns when this
    // function ends.
    MakePanel();
    MakeCard();
    for (Theme::ButtonKind kind : Theme::kAllButtonKinds) {
        MakeButton(kind, false);
        MakeButton(kind, true);
    }
    MakeTab(Tab, Theme::Colors().tab, false);
    MakeTab(TabActive, Theme::Colors().tabActive, true);
    MakeBar();
    MakeStar();
    MakeRarityFrame();
    MakeLockBadge();
    MakeDot();
    MakeArrow(ArrowLeft, false);
    MakeArrow(ArrowRight, true);
}

}  // namespace KitPictures
