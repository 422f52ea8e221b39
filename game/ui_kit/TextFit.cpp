#include "game/ui_kit/TextFit.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_map>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/render/DrawList.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichTextLabel.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Sprite.h"
#include "game/ui_kit/KitPictures.h"
#include "game/ui_kit/Theme.h"

namespace TextFit {
namespace {

constexpr float kTolerance = 0.5f;
// Lines cross when they share more than this many canvas units each way.
constexpr float kOverlapTolerance = 1.0f;
// The share of a line's height above and below its glyphs.
constexpr float kLeading = 0.2f;
// A line drawn at this alpha or less shows nothing.
constexpr float kInvisibleAlpha = 0.01f;

std::string PathOf(const Engine::GameObject* object) {
    std::string path = object->Name();
    for (const Engine::Transform* up = object->GetTransform()->Parent(); up; up = up->Parent())
        path = up->GetGameObject()->Name() + "/" + path;
    return path;
}

// A line of text as the frame draws it: its box in the frame's units and its words.
struct DrawnLine {
    Engine::Rect box;
    std::string text;
};

// A label's lines as drawn, and the screen or window it is drawn in.
struct DrawnLabel {
    const Engine::RichTextLabel* label = nullptr;
    const void* group = nullptr;
    float unit = 1.0f;  // frame units per canvas unit
    float fontPixels = 0.0f;
    bool overlay = true;
    std::vector<DrawnLine> lines;
};

std::optional<Engine::Rect> Intersect(const Engine::Rect& a, const Engine::Rect& b) {
    const float x0 = std::max(a.XMin(), b.XMin()), y0 = std::max(a.YMin(), b.YMin());
    const float x1 = std::min(a.XMax(), b.XMax()), y1 = std::min(a.YMax(), b.YMax());
    if (x1 <= x0 || y1 <= y0) return std::nullopt;
    return Engine::Rect::MinMaxRect(x0, y0, x1, y1);
}

// The screen or window a label is drawn with: the canvas that is drawn on its own (a root, or
// one sorted apart from its parent) nearest above it.
const void* DrawingGroupOf(const Engine::GameObject* object) {
    for (Engine::Canvas* canvas = Engine::Canvas::NearestOf(object); canvas;) {
        if (canvas->IsRootCanvas() || canvas->OverrideSorting()) return canvas;
        const Engine::Transform* up = canvas->GetTransform()->Parent();
        canvas = up ? Engine::Canvas::NearestOf(up->GetGameObject()) : nullptr;
    }
    return nullptr;
}

// The lines a text command draws, boxed as the renderer places them: each line its measured
// width, all of them one line height apart, by the label's alignment in the command's bounds.
// Transparent lines and what the clip hides are left out.
std::vector<DrawnLine> LinesOf(const Engine::DrawCommand& command, const Engine::RichTextLabel& label, float unit,
                               const std::optional<Engine::Rect>& clip) {
    struct Line {
        std::string text;
        int sprites = 0;
        bool visible = false;
    };
    std::vector<Line> lines(1);
    const float alpha = command.color.a;
    for (const Engine::TextRun& run : command.runs) {
        const bool visible = run.color.a * alpha > kInvisibleAlpha;
        if (run.isSprite) {
            ++lines.back().sprites;
            lines.back().visible = lines.back().visible || visible;
            continue;
        }
        for (std::size_t start = 0; start <= run.text.size();) {
            const std::size_t end = std::min(run.text.find('\n', start), run.text.size());
            lines.back().text.append(run.text, start, end - start);
            lines.back().visible = lines.back().visible || (visible && end > start);
            if (end == run.text.size()) break;
            lines.emplace_back();
            start = end + 1;
        }
    }
    const Engine::Vector2 measured = Engine::RichTextLabel::Measure(label);
    const std::string laidOut = label.LaidOutText();
    const auto measuredLines = static_cast<float>(std::count(laidOut.begin(), laidOut.end(), '\n') + 1);
    const float lineHeight = measured.y / measuredLines * unit;
    const float total = lineHeight * static_cast<float>(lines.size());
    const Engine::Rect bounds = command.Bounds();
    const auto alignment = static_cast<int>(command.alignment);
    const int column = alignment % 3, row = alignment / 3;  // left, centre, right; top, middle, bottom
    float top = row == 0 ? bounds.YMax() : row == 1 ? bounds.YMax() - (bounds.height - total) / 2.0f : bounds.YMin() + total;
    std::vector<DrawnLine> drawn;
    for (const Line& line : lines) {
        const float width =
            (Engine::RichTextLabel::MeasureLine(label, line.text) + static_cast<float>(line.sprites) * label.FontSize()) * unit;
        const float left = column == 0 ? bounds.x : column == 1 ? bounds.x + (bounds.width - width) / 2.0f : bounds.XMax() - width;
        std::optional<Engine::Rect> box = Engine::Rect(left, top - lineHeight, width, lineHeight);
        top -= lineHeight;
        if (!line.visible || width <= 0.0f) continue;
        if (clip) box = Intersect(*box, *clip);
        if (box) drawn.push_back({*box, line.text});
    }
    return drawn;
}

// Calls f(command, clip) for every overlay or world command of the last drawn frame that draws
// (pictures and texts), with the clip in force over it: the visible part of the clips around it,
// in the overlay also the screen (what is slid off it shows nothing); none in the world without
// a clip.
template <class F>
void ForEachDrawn(Engine::Runtime& runtime, F&& f) {
    // The clips in force, each the visible part of the ones around it (empty: nothing shows).
    std::vector<Engine::Rect> clips;
    const Engine::Rect screen(0.0f, 0.0f, static_cast<float>(Engine::Screen::Width()), static_cast<float>(Engine::Screen::Height()));
    for (const Engine::DrawCommand& command : runtime.GetService<Engine::DrawListService>().List().Commands()) {
        if (command.kind == Engine::DrawKind::PushClip) {
            const std::optional<Engine::Rect> clip = clips.empty() ? command.Bounds() : Intersect(clips.back(), command.Bounds());
            clips.push_back(clip.value_or(Engine::Rect{}));
            continue;
        }
        if (command.kind == Engine::DrawKind::PopClip) {
            if (!clips.empty()) clips.pop_back();
            continue;
        }
        std::optional<Engine::Rect> clip;
        if (!clips.empty()) clip = clips.back();
        if (command.pass == Engine::DrawPass::Overlay) clip = clip ? Intersect(*clip, screen).value_or(Engine::Rect{}) : screen;
        f(command, clip);
    }
}

std::vector<DrawnLabel> DrawnLabels(Engine::Runtime& runtime) {
    std::unordered_map<int64_t, const Engine::RichTextLabel*> labels;
    for (const Engine::RichTextLabel* label : runtime.FindObjectsOfType<Engine::RichTextLabel>())
        if (label->IsActiveAndEnabled()) labels.emplace(label->GetGameObject()->InstanceId(), label);
    std::vector<DrawnLabel> drawn;
    ForEachDrawn(runtime, [&](const Engine::DrawCommand& command, const std::optional<Engine::Rect>& clip) {
        if (command.kind != Engine::DrawKind::Text) return;
        const auto found = labels.find(command.sourceId);
        if (found == labels.end()) return;
        const Engine::RichTextLabel& label = *found->second;
        const Engine::RectTransform* rect = Engine::RectTransform::Of(label.GetGameObject());
        const Engine::Rect bounds = command.Bounds();
        if (!rect || rect->GetRect().height <= 0.0f || bounds.height <= 0.0f) return;
        DrawnLabel entry;
        entry.label = &label;
        entry.group = DrawingGroupOf(label.GetGameObject());
        entry.unit = bounds.height / rect->GetRect().height;
        entry.fontPixels = command.fontSize;
        entry.overlay = command.pass == Engine::DrawPass::Overlay;
        entry.lines = LinesOf(command, label, entry.unit, clip);
        if (!entry.lines.empty()) drawn.push_back(std::move(entry));
    });
    return drawn;
}

// A kit picture that frames what stands in it: sliced, drawn, and one of the kit's own.
bool IsFramePicture(const Engine::Image* image) {
    return image && image->IsActiveAndEnabled() && image->GetType() == Engine::Image::Type::Sliced && image->GetSprite() &&
           image->GetSprite()->name.rfind("Kit/", 0) == 0 && image->GetColor().a > kInvisibleAlpha;
}

// How far in from its rect a kit picture's frame ends, in canvas units (left, bottom, right,
// top): its shadow or transparent margin and its outline, as KitPictures draws them.
Engine::Vector4 FrameInset(const std::string& sprite) {
    const float line = Theme::Sizes().borderWidth;
    if (sprite == KitPictures::Panel)
        return {KitPictures::PanelMarginSide + line, KitPictures::PanelMarginBottom + line, KitPictures::PanelMarginSide + line,
                KitPictures::PanelMarginTop + line};
    if (sprite == KitPictures::RarityFrame) return {8.0f, 8.0f, 8.0f, 8.0f};
    if (sprite == KitPictures::Card) return {6.0f, 7.0f, 6.0f, 5.0f};
    if (sprite == KitPictures::Tab || sprite == KitPictures::TabActive) return {4.0f, 0.0f, 4.0f, 4.0f};
    if (sprite.rfind("Kit/Button.", 0) == 0) return {7.0f, 8.0f, 7.0f, 6.0f};
    return {2.0f, 2.0f, 2.0f, 2.0f};
}

// The inside of a framed picture's drawn frame, in the frame's units.
Engine::Rect InsideOf(const Engine::Image& image, float unit) {
    const Engine::Rect r = Engine::RectTransform::Of(image.GetGameObject())->GetWorldRect();
    const Engine::Vector4 in = FrameInset(image.GetSprite()->name);
    return Engine::Rect::MinMaxRect(r.XMin() + in.x * unit, r.YMin() + in.y * unit, r.XMax() - in.z * unit, r.YMax() - in.w * unit);
}

struct Frame {
    const Engine::GameObject* object = nullptr;
    Engine::Rect inside;
};

// The frame a label stands in: going up from the label, the first object that carries a kit
// frame picture, or whose own children do (a panel's picture lies over its body, a card's
// rarity frame over the card) around the label's middle; of those at one level, the
// innermost. None when no object above the label is framed.
std::optional<Frame> FrameAround(const Engine::GameObject* labelObject, Engine::Vector2 middle, float unit) {
    const Engine::Transform* branch = labelObject->GetTransform();
    for (const Engine::Transform* up = branch->Parent(); up; branch = up, up = up->Parent()) {
        std::optional<Frame> found;
        const auto consider = [&](const Engine::GameObject* object) {
            if (!object->ActiveInHierarchy() || !Engine::RectTransform::Of(object)) return;
            const Engine::Image* image = object->GetComponent<Engine::Image>();
            if (!IsFramePicture(image)) return;
            const Engine::Rect outer = Engine::RectTransform::Of(object)->GetWorldRect();
            if (!outer.Contains(middle)) return;
            const Engine::Rect inside = InsideOf(*image, unit);
            if (!found || inside.width * inside.height < found->inside.width * found->inside.height) found = Frame{object, inside};
        };
        consider(up->GetGameObject());
        for (std::size_t i = 0; i < up->ChildCount(); ++i)
            if (up->GetChild(i) != branch) consider(up->GetChild(i)->GetGameObject());
        if (found) {
            // A picture on a child frames the object it lies on, which names it.
            if (found->object != up->GetGameObject() && found->object->Name() == "Frame") found->object = up->GetGameObject();
            return found;
        }
    }
    return std::nullopt;
}

// "3 px on the left, 2 px on the top": the sides crossed, by how far.
std::string SidesCrossed(float left, float bottom, float right, float top) {
    std::string sides;
    const auto side = [&](float by, const char* name) {
        if (by <= 0.0f) return;
        sides += fmt::format("{}{:.0f} px on the {}", sides.empty() ? "" : ", ", std::ceil(by), name);
    };
    side(left, "left");
    side(right, "right");
    side(top, "top");
    side(bottom, "bottom");
    return sides;
}

}  // namespace

std::string FrameEscape::Describe() const {
    return fmt::format("{} '{}' leaves {} by {}", path, text, framePath, SidesCrossed(left, bottom, right, top));
}

std::vector<FrameEscape> FindFrameEscapes(Engine::Runtime& runtime, float margin) {
    std::vector<FrameEscape> found;
    for (const DrawnLabel& drawn : DrawnLabels(runtime)) {
        if (!drawn.overlay) continue;
        const float inset = margin * drawn.unit, tolerance = kTolerance * drawn.unit;
        for (const DrawnLine& line : drawn.lines) {
            const std::optional<Frame> frame = FrameAround(drawn.label->GetGameObject(), line.box.Center(), drawn.unit);
            if (!frame) continue;
            const Engine::Rect& box = frame->inside;
            // Up and down the glyphs fill the line less its leading, a fifth of it each way.
            const float leading = line.box.height * kLeading;
            FrameEscape escape;
            escape.left = box.XMin() + inset - line.box.XMin();
            escape.right = line.box.XMax() - (box.XMax() - inset);
            escape.bottom = box.YMin() + inset - (line.box.YMin() + leading);
            escape.top = line.box.YMax() - leading - (box.YMax() - inset);
            if (std::max({escape.left, escape.right, escape.bottom, escape.top}) <= tolerance) continue;
            escape.path = PathOf(drawn.label->GetGameObject());
            escape.framePath = PathOf(frame->object);
            escape.text = line.text;
            found.push_back(std::move(escape));
            break;
        }
    }
    return found;
}

namespace {

// The kit panel an object stands in: going up from it, the first object with a child "Frame"
// that carries the kit's panel picture. None outside every panel, and for that frame itself.
const Engine::GameObject* PanelAround(const Engine::GameObject* object) {
    for (const Engine::Transform* up = object->GetTransform()->Parent(); up; up = up->Parent()) {
        for (std::size_t i = 0; i < up->ChildCount(); ++i) {
            const Engine::GameObject* child = up->GetChild(i)->GetGameObject();
            const Engine::Image* image = child->GetComponent<Engine::Image>();
            if (child->Name() != "Frame" || !image || !image->GetSprite() || image->GetSprite()->name != KitPictures::Panel) continue;
            return child == object ? nullptr : up->GetGameObject();
        }
    }
    return nullptr;
}

}  // namespace

std::string PanelEscape::Describe() const {
    return fmt::format("{} leaves the panel {} by {}", path, panelPath, SidesCrossed(left, bottom, right, top));
}

std::vector<PanelEscape> FindPanelEscapes(Engine::Runtime& runtime) {
    std::vector<PanelEscape> found;
    const auto check = [&found](const Engine::GameObject* object, const Engine::Rect& drawn) {
        const Engine::GameObject* panel = object ? PanelAround(object) : nullptr;
        const Engine::RectTransform* rect = panel ? Engine::RectTransform::Of(panel) : nullptr;
        if (!rect || rect->GetRect().width <= 0.0f) return;
        const Engine::Rect box = rect->GetWorldRect();
        const float tolerance = kOverlapTolerance * box.width / rect->GetRect().width;
        PanelEscape escape;
        escape.left = box.XMin() - drawn.XMin();
        escape.right = drawn.XMax() - box.XMax();
        escape.bottom = box.YMin() - drawn.YMin();
        escape.top = drawn.YMax() - box.YMax();
        if (std::max({escape.left, escape.right, escape.bottom, escape.top}) <= tolerance) return;
        escape.path = PathOf(object);
        escape.panelPath = PathOf(panel);
        // One report per object: the first of its lines or pictures that leaves.
        if (found.empty() || found.back().path != escape.path) found.push_back(std::move(escape));
    };
    std::unordered_map<int64_t, const Engine::GameObject*> pictures;
    for (const Engine::Image* image : runtime.FindObjectsOfType<Engine::Image>())
        if (image->IsActiveAndEnabled()) pictures.emplace(image->GetGameObject()->InstanceId(), image->GetGameObject());
    ForEachDrawn(runtime, [&](const Engine::DrawCommand& command, const std::optional<Engine::Rect>& clip) {
        if (command.pass != Engine::DrawPass::Overlay || command.color.a <= kInvisibleAlpha) return;
        if (command.kind != Engine::DrawKind::Sprite && command.kind != Engine::DrawKind::Rect) return;
        const auto object = pictures.find(command.sourceId);
        if (object == pictures.end()) return;
        std::optional<Engine::Rect> drawn = command.Bounds();
        if (clip) drawn = Intersect(*drawn, *clip);
        if (drawn) check(object->second, *drawn);
    });
    for (const DrawnLabel& label : DrawnLabels(runtime))
        if (label.overlay)
            for (const DrawnLine& line : label.lines) check(label.label->GetGameObject(), line.box);
    return found;
}

std::string SmallText::Describe() const { return fmt::format("{} '{}' is drawn {:.1f} px high", path, text, pixels); }

std::vector<SmallText> FindSmallTexts(Engine::Runtime& runtime, float pixels) {
    std::vector<SmallText> found;
    for (const DrawnLabel& drawn : DrawnLabels(runtime))
        if (drawn.overlay && drawn.fontPixels + 1e-3f < pixels)
            found.push_back({PathOf(drawn.label->GetGameObject()), drawn.label->PlainText(), drawn.fontPixels});
    return found;
}

std::string Overflow::Describe() const {
    return fmt::format("{}: '{}' is {:.0f} x {:.0f}, its rect {:.0f} x {:.0f}", path, text, textWidth, textHeight, rectWidth,
                       rectHeight);
}

std::vector<Overflow> FindOverflows(const Engine::Runtime& runtime) {
    std::vector<Overflow> found;
    for (const Engine::RichTextLabel* label : runtime.FindObjectsOfType<Engine::RichTextLabel>()) {
        if (!label->IsActiveAndEnabled() || label->CharacterCount() == 0) continue;
        const Engine::RectTransform* rect = Engine::RectTransform::Of(label->GetGameObject());
        if (!rect) continue;
        const Engine::Vector2 text = Engine::RichTextLabel::Measure(*label);
        const Engine::Rect box = rect->GetRect();
        if (text.x <= box.width + kTolerance && text.y <= box.height + kTolerance) continue;
        found.push_back(Overflow{PathOf(label->GetGameObject()), label->PlainText(), text.x, text.y, box.width, box.height});
    }
    return found;
}

std::string Overlap::Describe() const {
    return fmt::format("{} '{}' runs into {} '{}' over {:.0f} x {:.0f}", firstPath, firstText, secondPath, secondText, area.width,
                       area.height);
}

std::vector<Overlap> FindOverlaps(Engine::Runtime& runtime) {
    const std::vector<DrawnLabel> drawn = DrawnLabels(runtime);
    std::vector<Overlap> found;
    for (std::size_t a = 0; a < drawn.size(); ++a) {
        for (std::size_t b = a + 1; b < drawn.size(); ++b) {
            if (drawn[a].group != drawn[b].group) continue;
            const float tolerance = kOverlapTolerance * std::min(drawn[a].unit, drawn[b].unit);
            const auto crossing = [&]() -> std::optional<Overlap> {
                for (const DrawnLine& first : drawn[a].lines)
                    for (const DrawnLine& second : drawn[b].lines)
                        if (const std::optional<Engine::Rect> area = Intersect(first.box, second.box);
                            area && area->width > tolerance && area->height > tolerance)
                            return Overlap{PathOf(drawn[a].label->GetGameObject()), PathOf(drawn[b].label->GetGameObject()),
                                           first.text, second.text, *area};
                return std::nullopt;
            }();
            if (crossing) found.push_back(*crossing);
        }
    }
    return found;
}

}  // namespace TextFit
