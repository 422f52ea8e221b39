/*
 * Checks the path from tagged text to the lines a label shows: the parser turns markup into runs,
 * the label colours them and wraps them to its rect's width, and the glyph check and line measure
 * can be replaced by installed functions. Parser tests need no scene, while label tests build a
 * canvas. Both installed functions are shared by all labels, so a test that sets one must set it
 * back to null, or later tests would use it. Characters are counted as code points, not bytes, and
 * a sprite counts as one.
 */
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
        // The separator makes the split into runs part of the comparison: "a|b" and "ab" show the
        // same text but differ here.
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
    // A closing tag returns to the colour outside it, and an unclosed one lasts to the end. Tags
    // that are unknown or have an unusable value stay as text and are counted in full, such as 16
    // + 1 = 17 for the nonsense colour. A stray closing colour tag is dropped without splitting
    // the run. The last case has six bytes but five characters.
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
    // Six characters: a, b, the sprite, the two-byte letter, c and d. The literal is split because
    // a hex escape would otherwise take the following "cd" as further digits.
    ParsedRichText parsed = RichTextParser::Parse("ab<sprite name=S>\xC3\xA9" "cd");
    EXPECT_EQ(Describe(RichTextParser::Truncate(parsed.runs, 0)), "");
    EXPECT_EQ(Describe(RichTextParser::Truncate(parsed.runs, 1)), "a");
    EXPECT_EQ(Describe(RichTextParser::Truncate(parsed.runs, 3)), "ab|{S}");
    EXPECT_EQ(Describe(RichTextParser::Truncate(parsed.runs, 4)), "ab|{S}|\xC3\xA9");
    // A limit beyond the end keeps everything, and a limit of 0 above leaves no runs at all.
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
    // The tag gives full alpha, which is multiplied by the label's 0.5. The fade of the label thus
    // reaches tagged text too.
    EXPECT_EQ(runs[1].color, Color(0, 1, 0, 0.5f));
    EXPECT_EQ(label->PlainText(), "ab");
    EXPECT_EQ(label->CharacterCount(), 2);

    label->SetRichText(false);
    // With markup off every character counts: 1 + 17 for the opening tag + 1 + 8 for the closing
    // one.
    EXPECT_EQ(label->CharacterCount(), 27);
    EXPECT_EQ(label->PlainText(), "a<color=#00FF00FF>b</color>");
}

TEST_F(RichTextLabelTest, GlyphCoverageIsTheInstalledCheckAndEverythingWithoutOne) {
    Canvas* canvas = MakeCanvas("Canvas");
    auto* label = RectTransform::Create("Label", canvas->GetTransform())->GetGameObject()->AddComponent<RichTextLabel>();
    EXPECT_TRUE(GlyphCoverage::HasGlyphs(*label, "\xE2\x82\xAC 1.99"));
    std::vector<std::string> asked;
    // The lambda holds a reference to a local vector, so it must be removed before the test ends.
    // It refuses text with the byte E2, the first of the three bytes of the euro sign.
    GlyphCoverage::SetChecker([&asked](const RichTextLabel&, std::string_view text) {
        asked.emplace_back(text);
        return text.find('\xE2') == std::string_view::npos;
    });
    EXPECT_FALSE(GlyphCoverage::HasGlyphs(*label, "\xE2\x82\xAC 1.99"));
    EXPECT_TRUE(GlyphCoverage::HasGlyphs(*label, "EUR 1.99"));
    GlyphCoverage::SetChecker(nullptr);
    // The check before the installation is not in the list, and the text arrives whole and
    // unchanged.
    EXPECT_EQ(asked, (std::vector<std::string>{"\xE2\x82\xAC 1.99", "EUR 1.99"}));
    EXPECT_TRUE(GlyphCoverage::HasGlyphs(*label, "\xE2\x82\xAC 1.99"));
}

// Word wrap with the headless measure (half an em per character): a label of font size 10 is
// 5 units per character, so a rect 50 wide holds ten characters on a line.
class WordWrapTest : public RichTextLabelTest {
protected:
    RichTextLabel* Wrapping(float width) {
        Canvas* canvas = MakeCanvas("Canvas");
        RectTransform* rect = MakeRect("Label", canvas->GetTransform(), 0, 0, width, 100);
        auto* label = rect->GetGameObject()->AddComponent<RichTextLabel>();
        label->SetFontSize(10.0f);
        label->SetWordWrap(true);
        return label;
    }
    // Joins the visible runs, so the tests can see that the line breaks are in the runs that get
    // drawn and not only in the laid out text.
    static std::string Shown(const RichTextLabel& label) {
        std::string shown;
        for (const TextRun& run : label.VisibleRuns()) shown += run.isSprite ? "{" + run.sprite + "}" : run.text;
        return shown;
    }
};

TEST_F(WordWrapTest, BreaksAtTheLastSpaceThatFitsTheRectsWidth) {
    // Ten characters fit exactly: "three four" stays on one line. The break replaces one space, so
    // of two spaces the first stays at the line's end. A word too long for the rect is not cut but
    // gets a line of its own, and line breaks in the text itself start a new count.
    struct Case {
        const char* text;
        const char* laidOut;
    } cases[] = {
        {"short", "short"},
        {"one two three four", "one two\nthree four"},
        {"exactly 10 and more", "exactly 10\nand more"},
        {"a wordlongerthantherect b", "a\nwordlongerthantherect\nb"},
        {"kept\nbreak here and wrapped", "kept\nbreak here\nand\nwrapped"},
        {"two  spaces here", "two \nspaces\nhere"},
    };
    RichTextLabel* label = Wrapping(50.0f);
    for (const Case& c : cases) {
        label->SetText(c.text);
        EXPECT_EQ(label->LaidOutText(), c.laidOut) << c.text;
        EXPECT_EQ(Shown(*label), c.laidOut) << c.text;
        EXPECT_EQ(label->PlainText(), c.text) << "the text itself is kept";
    }
}

TEST_F(WordWrapTest, KeepsCodePointsWholeAndMarkupAcrossTheBreak) {
    RichTextLabel* label = Wrapping(50.0f);
    // Two words of three two-byte characters, then coloured words: the line breaks at the
    // space before the colour tag, inside the first run.
    label->SetText("\xC3\xA9\xC3\xA9\xC3\xA9 \xC3\xA9\xC3\xA9\xC3\xA9 <color=#FF0000>red word</color>");
    // The first line has 7 characters but 13 bytes. Counted in bytes it would be over the limit of
    // ten and break too early.
    EXPECT_EQ(label->LaidOutText(), "\xC3\xA9\xC3\xA9\xC3\xA9 \xC3\xA9\xC3\xA9\xC3\xA9\nred word");
    const std::vector<TextRun> runs = label->VisibleRuns();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[1].text, "red word");
    EXPECT_EQ(runs[1].color, Color(1, 0, 0, 1));
    // An inline sprite takes an em of the line.
    label->SetText("abc de <sprite name=Gold>fg");
    // "abc de " takes 35 units, the sprite 10 and "fg" another 10, together 55. Were the sprite
    // only half an em wide, the line would be exactly 50 and would not break.
    EXPECT_EQ(Shown(*label), "abc de\n{Gold}fg");
    // The break takes the place of a space, so wrapping does not change the count.
    EXPECT_EQ(label->CharacterCount(), RichTextParser::Parse("abc de <sprite name=Gold>fg").characterCount);
}

TEST_F(WordWrapTest, FollowsTheRectsWidthAndMeasuresTheLinesItMakes) {
    RichTextLabel* label = Wrapping(50.0f);
    label->SetText("one two three four");
    EXPECT_EQ(RichTextLabel::Measure(*label), Vector2(50.0f, 24.0f)) << "two lines of ten characters";
    // All 18 characters at 5 units each, as if on one line.
    EXPECT_FLOAT_EQ(label->PreferredWidth(), 90.0f) << "the width that needs no break";
    EXPECT_FLOAT_EQ(label->PreferredHeight(), 24.0f);
    // Only the width changes, not the text: 90 units now fit into 100, so the label has to wrap
    // anew.
    label->GetRectTransform()->SetSizeDelta(Vector2(100.0f, 100.0f));
    EXPECT_EQ(label->LaidOutText(), "one two three four");
    label->SetWordWrap(false);
    label->GetRectTransform()->SetSizeDelta(Vector2(20.0f, 100.0f));
    EXPECT_EQ(label->LaidOutText(), "one two three four") << "without wrap the text runs on";
    EXPECT_EQ(RichTextLabel::Measure(*label), Vector2(90.0f, 12.0f));
}

TEST_F(WordWrapTest, PreferredSizeIsThePreferredWidthAndHeightWrappedOrNot) {
    RichTextLabel* label = Wrapping(50.0f);
    label->SetText("one two three four");
    // The height belongs to the rect's current width of 50, where the text takes two lines of 12,
    // and not to the preferred width beside it.
    EXPECT_EQ(label->PreferredSize(), Vector2(90.0f, 24.0f)) << "the unbroken width, the wrapped lines' height";
    label->SetWordWrap(false);
    EXPECT_EQ(label->PreferredSize(), Vector2(90.0f, 12.0f)) << "one line";
}

TEST_F(WordWrapTest, BreaksByTheInstalledLineMeasure) {
    RichTextLabel* label = Wrapping(50.0f);
    // A face twice as wide: five characters to a line.
    RichTextLabel::SetLineMeasurer([](const RichTextLabel&, std::string_view line) {
        return static_cast<float>(RichTextParser::CountCodePoints(line)) * 10.0f;
    });
    label->SetText("one two three");
    EXPECT_EQ(label->LaidOutText(), "one\ntwo\nthree");
    RichTextLabel::SetLineMeasurer(nullptr);
    // The text was not set again, so a changed measure alone must discard the earlier line breaks.
    EXPECT_EQ(label->LaidOutText(), "one two\nthree") << "a new measure wraps again";
}

}  // namespace
