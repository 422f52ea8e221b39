#pragma once
#include <functional>
#include <string>

#include "engine/math/Vector2.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/RichTextParser.h"
#include "engine/core/ChangePlaces.h"

namespace Engine {

enum class TextAlignment : uint8_t { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

// A text label with rich-text markup (see RichTextParser). The label's colour applies to
// untagged text; tagged text takes the tag's colour, its alpha capped by the label's alpha,
// so fading the label fades everything. At most MaxVisibleCharacters characters are shown
// (tags excluded, an inline sprite counts as one). With rich text off the markup is shown
// as typed. The text's size for layout comes from the text measurer, which the backend sets
// (headless: each character is half the font size wide, one line is 1.2 font sizes high).
// With word wrap on, a line that would run past the rect's width breaks at its last space (the
// space is not shown); a word wider than the rect stays whole on its own line.
class RichTextLabel : public Graphic, public ILayoutElement {
public:
    static constexpr int32_t kAllCharacters = 99999;

    const std::string& Text() const { return m_text; }
    void SetText(std::string text);
    bool RichText() const { return m_richText; }
    void SetRichText(bool value);
    float FontSize() const { return m_fontSize; }
    void SetFontSize(float size);
    TextAlignment Alignment() const { return m_alignment; }
    void SetAlignment(TextAlignment alignment) {
        if (alignment == m_alignment) return;
        ChangePlaces::MarkContent(this);
        m_alignment = alignment;
    }
    bool WordWrap() const { return m_wordWrap; }
    void SetWordWrap(bool value);
    int32_t MaxVisibleCharacters() const { return m_maxVisibleCharacters; }
    void SetMaxVisibleCharacters(int32_t count);
    Engine::Color OutlineColor() const { return m_outlineColor; }
    void SetOutlineColor(Engine::Color color) { ChangePlaces::MarkContent(this); m_outlineColor = color; }
    float OutlineWidth() const { return m_outlineWidth; }
    void SetOutlineWidth(float width) {
        if (width == m_outlineWidth) return;
        ChangePlaces::MarkContent(this);
        m_outlineWidth = width;
    }

    // Characters of the text as shown, tags excluded.
    int32_t CharacterCount() const { return Parsed().characterCount; }
    // The text without markup.
    std::string PlainText() const { return RichTextParser::PlainText(Parsed()); }
    // The text without markup as it is laid out: with word wrap, the breaks it makes are line
    // breaks. What the text measurer measures.
    std::string LaidOutText() const;
    const ParsedRichText& Parsed() const;
    // The runs drawn: cut at the visible characters, colours resolved (without group alpha).
    std::vector<TextRun> VisibleRuns() const;

    void AddDrawCommands(DrawList& list, const GraphicDrawState& state) const override;
    bool FollowRect(DrawCommand* commands, std::size_t count) const override;
    // The size the text is drawn at, in pixels: the font size scaled as the label is (its
    // canvas's scale factor and any scale an animation gives it). Below kMinDrawnFontSize the
    // label draws nothing.
    float DrawnFontSize() const;
    static constexpr float kMinDrawnFontSize = 1.0f;

    float MinWidth() const override { return 0.0f; }
    // The widest line unwrapped (a wrapping label would take that width to need no break).
    float PreferredWidth() const override;
    float FlexibleWidth() const override { return -1.0f; }
    float MinHeight() const override { return 0.0f; }
    float PreferredHeight() const override;
    float FlexibleHeight() const override { return -1.0f; }
    // PreferredWidth and PreferredHeight together; one measure of the text when it does not wrap.
    Vector2 PreferredSize() const;

    // The size a label's whole text needs, in canvas units.
    using TextMeasurer = std::function<Vector2(const RichTextLabel&)>;
    static void SetTextMeasurer(TextMeasurer measurer);
    static Vector2 Measure(const RichTextLabel& label);
    // The width of one line of plain text in a label's face and size, in canvas units; word
    // wrap breaks lines by it.
    using LineMeasurer = std::function<float(const RichTextLabel&, std::string_view line)>;
    static void SetLineMeasurer(LineMeasurer measurer);
    static float MeasureLine(const RichTextLabel& label, std::string_view line);

private:
    void Reparse();
    // The runs as laid out: the parsed runs, with word wrap broken at the rect's width.
    const std::vector<RichTextRun>& LaidOutRuns() const;
    float WrapWidth() const;

    std::string m_text;
    bool m_richText = true;
    float m_fontSize = 36.0f;
    TextAlignment m_alignment = TextAlignment::TopLeft;
    int32_t m_maxVisibleCharacters = kAllCharacters;
    Engine::Color m_outlineColor = Engine::Color::Black();
    float m_outlineWidth = 0.0f;
    bool m_wordWrap = false;
    ParsedRichText m_parsed;
    // The wrapped runs and what they were wrapped for; any change of these wraps again.
    struct Wrapped {
        std::vector<RichTextRun> runs;
        uint64_t parse = 0;
        float width = -1.0f;
        float fontSize = 0.0f;
        std::string material;
        uint64_t measurer = 0;
    };
    uint64_t m_parseCount = 0;
    mutable Wrapped m_wrapped;
};

}  // namespace Engine
