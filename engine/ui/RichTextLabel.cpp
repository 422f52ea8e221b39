#include "engine/ui/RichTextLabel.h"

#include "engine/ui/Sprite.h"

#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>
#include "engine/core/ChangePlaces.h"

namespace Engine {
namespace {
RichTextLabel::TextMeasurer& Measurer() {
    static RichTextLabel::TextMeasurer measurer;
    return measurer;
}
}  // namespace

void RichTextLabel::SetText(std::string text) {
    if (text == m_text) return;
    ChangePlaces::MarkContent(this);
    m_text = std::move(text);
    Reparse();
}

void RichTextLabel::SetRichText(bool value) {
    if (value == m_richText) return;
    ChangePlaces::MarkContent(this);
    m_richText = value;
    Reparse();
}

void RichTextLabel::SetFontSize(float size) {
    if (size == m_fontSize) return;
    ChangePlaces::MarkContent(this);
    m_fontSize = size;
    SetVerticesDirty();
}

void RichTextLabel::SetMaxVisibleCharacters(int32_t count) {
    if (count == m_maxVisibleCharacters) return;
    ChangePlaces::MarkContent(this);
    m_maxVisibleCharacters = count;
    SetVerticesDirty();
}

void RichTextLabel::Reparse() {
    if (m_richText) {
        m_parsed = RichTextParser::Parse(m_text);
        // The renderer finds a text's inline sprites by name only: one described in the
        // resources is read here, once per text, rather than never.
        for (const RichTextRun& run : m_parsed.runs)
            if (run.isSprite) SpriteRegistry::LoadIfDescribed(run.sprite);
    } else {
        m_parsed = ParsedRichText{};
        if (!m_text.empty()) {
            RichTextRun run;
            run.text = m_text;
            run.characters = RichTextParser::CountCodePoints(m_text);
            m_parsed.runs.push_back(run);
            m_parsed.characterCount = run.characters;
        }
    }
    SetVerticesDirty();
}

const ParsedRichText& RichTextLabel::Parsed() const { return m_parsed; }

std::vector<TextRun> RichTextLabel::VisibleRuns() const {
    std::vector<TextRun> out;
    Engine::Color base = GetColor();
    for (const RichTextRun& run : RichTextParser::Truncate(m_parsed.runs, m_maxVisibleCharacters)) {
        TextRun t;
        t.text = run.text;
        t.isSprite = run.isSprite;
        t.sprite = run.sprite;
        t.bold = run.bold;
        t.italic = run.italic;
        if (run.hasColor)
            t.color = run.color.WithAlpha(std::min(run.color.a, base.a));
        else
            t.color = run.isSprite ? Engine::Color::White().WithAlpha(base.a) : base;
        out.push_back(std::move(t));
    }
    return out;
}

void RichTextLabel::AddDrawCommands(DrawList& list, const GraphicDrawState& state) const {
    DrawCommand cmd = MakeCommand(DrawKind::Text, state);
    cmd.runs = VisibleRuns();
    if (cmd.runs.empty()) return;
    Engine::Color tint = RendererColor();
    tint.a *= state.groupAlpha;
    for (auto& run : cmd.runs) run.color = run.color * tint;
    cmd.fontSize = DrawnFontSize();
    // Shrunk away (a label popping in from scale 0): nothing to draw yet.
    if (cmd.fontSize < kMinDrawnFontSize) return;
    cmd.alignment = static_cast<uint8_t>(m_alignment);
    list.Add(std::move(cmd));
}

float RichTextLabel::DrawnFontSize() const {
    const Transform* t = GetTransform();
    return t ? m_fontSize * std::abs(t->LossyScale().y) : m_fontSize;
}

bool RichTextLabel::FollowRect(DrawCommand* commands, std::size_t count) const {
    const float size = DrawnFontSize();
    // Scaled across the limit: the command appears or goes, which only a new draw does.
    if (count > 0 && (size < kMinDrawnFontSize) != (commands[0].fontSize < kMinDrawnFontSize)) return false;
    if (!TakeRectCorners(typeid(RichTextLabel), commands, count)) return false;
    for (std::size_t i = 0; i < count; ++i) commands[i].fontSize = size;
    return true;
}

void RichTextLabel::SetTextMeasurer(TextMeasurer measurer) { SceneChanges::Mark(); Measurer() = std::move(measurer); }

Vector2 RichTextLabel::Measure(const RichTextLabel& label) {
    if (Measurer()) return Measurer()(label);
    // Without a font: half an em per character of the widest line, 1.2 em per line.
    if (label.m_text.empty()) return Vector2(0.0f, 0.0f);
    const std::string text = label.PlainText();
    std::size_t widest = 0, lines = 1, line = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            ++lines;
            line = 0;
        } else if ((c & 0xC0) != 0x80) {
            widest = std::max(widest, ++line);
        }
    }
    return Vector2(static_cast<float>(widest) * label.m_fontSize * 0.5f,
                   static_cast<float>(lines) * label.m_fontSize * 1.2f);
}

float RichTextLabel::PreferredWidth() const { return Measure(*this).x; }
float RichTextLabel::PreferredHeight() const { return Measure(*this).y; }

}  // namespace Engine
