#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/GlyphCoverage.h"
#include "engine/ui/RichTextLabel.h"
#include "engine/ui/RichTextParser.h"
#include "UiTestSupport.h"

using namespace Engine;

namespace {

// A compact form of parsed runs: "text" plain, "[#RRGGBBAA]text" coloured, "{sprite}".
std::string Describe(const std::vector<RichTextRun>& runs) {
    std::string out;
    for (const auto& r : runs) {
        if (!out.empty()) out += "|";
        if (r.hasColor) out += "[#" + ColorUtility::ToHtmlStringRGBA(r.color) + "]";
        if (r.bold) out += "<b>";
        out += r.isSprite ? "{" + r.sprite + "}" : r.text;
    }
    return out;
}

TEST(RichTextParserTest, ReadsTagsAndShowsAnythingElseAsText) {
    struct Case {
        const char* text;
        const char* runs;
        int32_t characters;
    };
    const Case cases[] = {
        {"plain", "plain", 5},
        {"a<color=#FF000080>red</color>b", "a|[#FF000080]red|b", 5},
        {"<color=#00FF00>x<color=blue>y</color>z</color>", "[#00FF00FF]x|[#0000FFFF]y|[#00FF00FF]z", 3},
        {"<color=\"#112233\">q</color>", "[#112233FF]q", 1},
        {"unclosed <color=#FFFFFFFF>stays", "unclosed |[#FFFFFFFF]stays", 14},
        {"gold <sprite name=Coin>x2", "gold |{Coin}|x2", 8},
        {"<sprite name=\"Gem\">", "{Gem}", 1},
        {"<b>bold</b> normal", "<b>bold| normal", 11},
        {"<color=nonsense>x", "<color=nonsense>x", 17},
        {"<sprite name=>", "<sprite name=>", 14},
        {"3 < 4 and 5 > 2", "3 < 4 and 5 > 2", 15},
        {"<unknown>tag", "<unknown>tag", 12},
        {"open < never closed", "open < never closed", 19},
        {"stray </color> close", "stray  close", 12},
        {"<<color=red>r</color>", "<|[#FF0000FF]r", 2},
        {"h\xC3\xA9llo", "h\xC3\xA9llo", 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ParsedRichText parsed = RichTextParser::Parse(c.text);
        EXPECT_EQ(Describe(parsed.runs), c.runs);
        EXPECT_EQ(parsed.characterCount, c.characters);
    }
}

TEST(RichTextParserTest, TruncationCountsSpritesAsOneCharacterAndKeepsWholeCodePoints) {
    ParsedRichText parsed = RichTextParser::Parse("ab<sprite name=S>\xC3\xA9" "cd");
    EXPECT_EQ(Describe(RichTextParser::Truncate(parsed.runs, 0)), "");
    EXPECT_EQ(Describe(RichTextParser::Truncate(parsed.runs, 1)), "a");
    EXPECT_EQ(Describe(RichTextParser::Truncate(parsed.runs, 3)), "ab|{S}");
    EXPECT_EQ(Describe(RichTextParser::Truncate(parsed.runs, 4)), "ab|{S}|\xC3\xA9");
    EXPECT_EQ(Describe(RichTextParser::Truncate(parsed.runs, 99)), "ab|{S}|\xC3\xA9" "cd");
}

class RichTextLabelTest : public UiTestSupport::UiTest {};

TEST_F(RichTextLabelTest, TaggedColoursFadeWithTheLabelAndRichTextCanBeOff) {
    Canvas* canvas = MakeCanvas("Canvas");
    auto* label = RectTransform::Create("Label", canvas->GetTransform())->GetGameObject()->AddComponent<RichTextLabel>();
    label->SetColor(Color(1, 1, 1, 0.5f));
    label->SetText("a<color=#00FF00FF>b</color>");
    auto runs = label->VisibleRuns();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].color, Color(1, 1, 1, 0.5f));
    EXPECT_EQ(runs[1].color, Color(0, 1, 0, 0.5f));
    EXPECT_EQ(label->PlainText(), "ab");
    EXPECT_EQ(label->CharacterCount(), 2);

    label->SetRichText(false);
    EXPECT_EQ(label->CharacterCount(), 27);
    EXPECT_EQ(label->PlainText(), "a<color=#00FF00FF>b</color>");
}

TEST_F(RichTextLabelTest, GlyphCoverageIsTheInstalledCheckAndEverythingWithoutOne) {
    Canvas* canvas = MakeCanvas("Canvas");
    auto* label = RectTransform::Create("Label", canvas->GetTransform())->GetGameObject()->AddComponent<RichTextLabel>();
    EXPECT_TRUE(GlyphCoverage::HasGlyphs(*label, "\xE2\x82\xAC 1.99"));
    std::vector<std::string> asked;
    GlyphCoverage::SetChecker([&asked](const RichTextLabel&, std::string_view text) {
        asked.emplace_back(text);
        return text.find('\xE2') == std::string_view::npos;
    });
    EXPECT_FALSE(GlyphCoverage::HasGlyphs(*label, "\xE2\x82\xAC 1.99"));
    EXPECT_TRUE(GlyphCoverage::HasGlyphs(*label, "EUR 1.99"));
    GlyphCoverage::SetChecker(nullptr);
    EXPECT_EQ(asked, (std::vector<std::string>{"\xE2\x82\xAC 1.99", "EUR 1.99"}));
    EXPECT_TRUE(GlyphCoverage::HasGlyphs(*label, "\xE2\x82\xAC 1.99"));
}

}  // namespace
