#include "engine/ui/RichTextLabel.h"

#include "engine/ui/Sprite.h"

#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include "engine/core/ChangePlaces.h"

namespace Engine {
namespace {
RichTextLabel::TextMeasurer& Measurer() {
    static RichTextLabel::TextMeasurer measurer;
    return measurer;
}
RichTextLabel::LineMeasurer& LineMeasurerSet() {
    static RichTextLabel::LineMeasurer measurer;
    return measurer;
}
// Counts the line measurers set, so that wrapping done with an earlier one is done again.
uint64_t& LineMeasurerCount() {
    static uint64_t count = 1;
    return count;
}

// Breaks the text runs' lines at spaces so that each line is at most `width` wide; `measure`
// gives a line's width (its text, the inline sprites on it). A space that ends a line becomes
// its line break. Only the ASCII space is a break, and it never sits inside a UTF-8 sequence.
std::vector<RichTextRun> WrapRuns(std::vector<RichTextRun> runs, float width,
                                  const std::function<float(const std::string&, int)>& measure) {
    struct Space {
        std::size_t run, at;     // where the space is
        std::size_t lineBytes;   // the line's text before it
        int sprites;             // the line's sprites before it
    };
    std::string line;
    int sprites = 0;
    std::optional<Space> lastSpace;
    // The line up to here ends a word: when it is too wide, the line breaks at its last space.
    auto fitWord = [&] {
        if (!lastSpace || measure(line, sprites) <= width) return;
        runs[lastSpace->run].text[lastSpace->at] = '\n';
        line.erase(0, lastSpace->lineBytes + 1);
        sprites -= lastSpace->sprites;
        lastSpace.reset();
    };
    for (std::size_t r = 0; r < runs.size(); ++r) {
        if (runs[r].isSprite) {
            ++sprites;
            continue;
        }
        const std::string& text = runs[r].text;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const char c = text[i];
            if (c == '\n') {
                fitWord();
                line.clear();
                sprites = 0;
                lastSpace.reset();
                continue;
            }
            if (c == ' ') {
                fitWord();
                lastSpace = Space{r, i, line.size(), sprites};
            }
            line += c;
        }
    }
    fitWord();
    return runs;
}
}  // namespace

void RichTextLabel::SetWordWrap(bool value) {
    if (value == m_wordWrap) return;
    ChangePlaces::MarkContent(this);
    m_wordWrap = value;
    SetVerticesDirty();
}

float RichTextLabel::WrapWidth() const {
    const RectTransform* rect = GetRectTransform();
    return rect ? rect->GetRect().width : 0.0f;
}

const std::vector<RichTextRun>& RichTextLabel::LaidOutRuns() const {
    const float width = m_wordWrap ? WrapWidth() : 0.0f;
    if (width <= 0.0f) return m_parsed.runs;
    Wrapped& w = m_wrapped;
    if (w.parse == m_parseCount && w.width == width && w.fontSize == m_fontSize && w.material == MaterialName() &&
        w.measurer == LineMeasurerCount())
        return w.runs;
    const float em = m_fontSize;
    w.runs = WrapRuns(m_parsed.runs, width, [this, em](const std::string& line, int sprites) {
        return MeasureLine(*this, line) + static_cast<float>(sprites) * em;
    });
    w.parse = m_parseCount;
    w.width = width;
    w.fontSize = m_fontSize;
    w.material = MaterialName();
    w.measurer = LineMeasurerCount();
    return w.runs;
}

std::string RichTextLabel::LaidOutText() const {
    if (!m_wordWrap) return PlainText();
    ParsedRichText laidOut;
    laidOut.runs = LaidOutRuns();
    return RichTextParser::PlainText(laidOut);
}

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
    ++m_parseCount;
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
    for (const RichTextRun& run : RichTextParser::Truncate(LaidOutRuns(), m_maxVisibleCharacters)) {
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
    // A new width may break the lines elsewhere.
    if (m_wordWrap && WrapWidth() != m_wrapped.width) return false;
    if (!TakeRectCorners(typeid(RichTextLabel), commands, count)) return false;
    for (std::size_t i = 0; i < count; ++i) commands[i].fontSize = size;
    return true;
}

void RichTextLabel::SetTextMeasurer(TextMeasurer measurer) { SceneChanges::Mark(); Measurer() = std::move(measurer); }

Vector2 RichTextLabel::Measure(const RichTextLabel& label) {
    if (Measurer()) return Measurer()(label);
    // Without a font: half an em per character of the widest line, 1.2 em per line.
    if (label.m_text.empty()) return Vector2(0.0f, 0.0f);
    const std::string text = label.LaidOutText();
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

void RichTextLabel::SetLineMeasurer(LineMeasurer measurer) {
    SceneChanges::Mark();
    LineMeasurerSet() = std::move(measurer);
    ++LineMeasurerCount();
}

float RichTextLabel::MeasureLine(const RichTextLabel& label, std::string_view line) {
    if (LineMeasurerSet()) return LineMeasurerSet()(label, line);
    // Without a font: half an em per character.
    return static_cast<float>(RichTextParser::CountCodePoints(line)) * label.m_fontSize * 0.5f;
}

float RichTextLabel::PreferredWidth() const {
    if (!m_wordWrap) return Measure(*this).x;
    const std::string text = PlainText();
    float widest = 0.0f;
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        widest = std::max(widest, MeasureLine(*this, std::string_view(text).substr(start, end - start)));
        start = end + 1;
    }
    return widest;
}
float RichTextLabel::PreferredHeight() const { return Measure(*this).y; }

Vector2 RichTextLabel::PreferredSize() const {
    if (!m_wordWrap) return Measure(*this);
    return {PreferredWidth(), PreferredHeight()};
}

}  // namespace Engine
