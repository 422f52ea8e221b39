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
    float PreferredWidth() const override;
    float FlexibleWidth() const override { return -1.0f; }
    float MinHeight() const override { return 0.0f; }
    float PreferredHeight() const override;
    float FlexibleHeight() const override { return -1.0f; }

    // The size a label's whole text needs, in canvas units.
    using TextMeasurer = std::function<Vector2(const RichTextLabel&)>;
    static void SetTextMeasurer(TextMeasurer measurer);
    static Vector2 Measure(const RichTextLabel& label);

private:
    void Reparse();

    std::string m_text;
    bool m_richText = true;
    float m_fontSize = 36.0f;
    TextAlignment m_alignment = TextAlignment::TopLeft;
    int32_t m_maxVisibleCharacters = kAllCharacters;
    Engine::Color m_outlineColor = Engine::Color::Black();
    float m_outlineWidth = 0.0f;
    ParsedRichText m_parsed;
};

}  // namespace Engine
