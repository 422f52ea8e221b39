#include "engine/ui/RichTextLabel.h"

#include <algorithm>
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
    cmd.fontSize = m_fontSize;
    cmd.alignment = static_cast<uint8_t>(m_alignment);
    list.Add(std::move(cmd));
}

bool RichTextLabel::FollowRect(DrawCommand* commands, std::size_t count) const {
    return TakeRectCorners(typeid(RichTextLabel), commands, count);
}

void RichTextLabel::SetTextMeasurer(TextMeasurer measurer) { SceneChanges::Mark(); Measurer() = std::move(measurer); }

Vector2 RichTextLabel::Measure(const RichTextLabel& label) {
    if (Measurer()) return Measurer()(label);
    float chars = static_cast<float>(label.CharacterCount());
    return Vector2(chars * label.m_fontSize * 0.5f, label.m_text.empty() ? 0.0f : label.m_fontSize * 1.2f);
}

float RichTextLabel::PreferredWidth() const { return Measure(*this).x; }
float RichTextLabel::PreferredHeight() const { return Measure(*this).y; }

}  // namespace Engine
