/*
 * Checks the XML writer's exact output and the pull reader's nodes, errors and limits. Writer
 * tests compare whole documents, and confirm them with a second parser and with a separate
 * character check. Reader tests flatten the nodes into strings, through Trace from the start of a
 * document or through Rest from wherever a reader stands. The shortcut methods ReadPlainElement,
 * ReadPlainStartTag and ReadPlainEndTag are held to what Read does: two readers take the same
 * document, one uses the shortcut, and both must then report the same remainder. A shortcut that
 * returns false must leave its reader where it was, so that Read can take over.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include "framework/meta_system/MetaShortText.h"
#include "framework/meta_system/MetaXmlReader.h"
#include "framework/meta_system/MetaXmlWriter.h"

namespace SaveTests {
namespace {

using ::testing::ElementsAre;
using VL::MetaSystem::MetaXmlReader;
using VL::MetaSystem::MetaXmlWriter;
using Node = MetaXmlReader::NodeType;

// The nodes of a document as "depth kind name/text", and the error that ended it.
std::vector<std::string> Trace(std::string_view document, std::string* error = nullptr) {
    MetaXmlReader xml(document);
    std::vector<std::string> nodes;
    // Read returns false both at the end of the document and at an error, so the caller needs the
    // error text to tell the two apart; it is empty after a whole document.
    while (xml.Read()) {
        const std::string depth = std::to_string(xml.Depth());
        switch (xml.Type()) {
            case Node::StartElement: {
                // Attribute gives a null pointer when the tag has no such key, so a missing id
                // leaves no trace while an empty one shows as " id=".
                const std::string_view* id = xml.Attribute("id");
                // The trailing " /" marks the short form. An end node still follows it, so a short
                // null element at depth 3 gives "3 <null /" and then "3 </null".
                nodes.push_back(depth + " <" + std::string(xml.Name()) + (id ? " id=" + std::string(*id) : "") + (xml.IsEmptyElement() ? " /" : ""));
                break;
            }
            case Node::EndElement: nodes.push_back(depth + " </" + std::string(xml.Name())); break;
            case Node::Text: nodes.push_back(depth + " '" + std::string(xml.Value()) + "'"); break;
            case Node::None: break;
        }
    }
    if (error) *error = xml.Error();
    return nodes;
}

// The shape is two spaces of indentation per level, text on the same line as its tags, and no line
// break after the root. An element with empty text and one with no content at all both come out in
// the short form.
TEST(MetaXmlWriterTest, WritesTheFixedShape) {
    MetaXmlWriter xml;
    xml.StartElement("meta");
    xml.StartElement("object");
    // Tab, line feed and carriage return must become references in an attribute, because a parser
    // turns the raw characters into spaces there.
    xml.Attribute("id", "a\"b<c>&\td\ne\r");
    xml.ElementString("value", "1 < 2 & 3 > 2");
    xml.ElementString("value", "");
    xml.StartElement("null");
    xml.EndElement();
    xml.EndElement();
    xml.StartElement("object");
    xml.EndElement();
    xml.EndElement();
    EXPECT_EQ(xml.Document(),
              "<meta>\n"
              "  <object id=\"a&quot;b&lt;c&gt;&amp;&#x9;d&#xA;e&#xD;\">\n"
              "    <value>1 &lt; 2 &amp; 3 &gt; 2</value>\n"
              "    <value />\n"
              "    <null />\n"
              "  </object>\n"
              "  <object />\n"
              "</meta>");
}

TEST(MetaXmlWriterTest, AnotherParserReadsWhatItWrites) {
    const std::string awkward = "q\"uote <tag> & amp\ttab\nline";
    MetaXmlWriter xml;
    xml.StartElement("meta");
    xml.StartElement("field");
    xml.Attribute("id", awkward);
    xml.ElementString("value", awkward);
    xml.EndElement();
    xml.EndElement();
    pugi::xml_document document;
    // The default options turn raw white space in attributes into spaces, so the tab and line
    // break in the id survive only if they were written as references. The document is copied into
    // a string because load_string needs a terminating null.
    ASSERT_TRUE(document.load_string(std::string(xml.Document()).c_str(), pugi::parse_default | pugi::parse_ws_pcdata));
    const pugi::xml_node field = document.child("meta").child("field");
    EXPECT_EQ(std::string(field.attribute("id").value()), awkward);
    EXPECT_EQ(std::string(field.child("value").text().get()), awkward);
}

// The first offence against XML 1.0's characters in `document`: a raw character or a
// character reference outside Char (tab, line feed, carriage return, U+0020 to U+D7FF,
// U+E000 to U+FFFD, U+10000 to U+10FFFF), or a byte that is not well-formed UTF-8.
std::string FirstCharacterXmlRefuses(std::string_view document) {
    const auto allowed = [](unsigned long cp) {
        return cp == 0x9 || cp == 0xA || cp == 0xD || (cp >= 0x20 && cp <= 0xD7FF) || (cp >= 0xE000 && cp <= 0xFFFD) ||
               (cp >= 0x10000 && cp <= 0x10FFFF);
    };
    for (std::size_t i = 0; i < document.size();) {
        // References are judged by the character they name, since the text of a reference is
        // itself plain ASCII.
        if (document.substr(i).starts_with("&#")) {
            const std::size_t end = document.find(';', i);
            const bool hex = document[i + 2] == 'x';
            // The digits start after "&#x" or "&#". For "&#x9;" the semicolon is 4 places on, so 4
            // - 3 = 1 digit is taken.
            const std::string digits(document.substr(i + (hex ? 3 : 2), end - i - (hex ? 3 : 2)));
            const unsigned long cp = std::stoul(digits, nullptr, hex ? 16 : 10);
            if (!allowed(cp)) return "reference " + std::string(document.substr(i, end - i + 1));
            i = end + 1;
            continue;
        }
        const auto lead = static_cast<unsigned char>(document[i]);
        // The lead byte gives the length of the sequence. Bytes 0x80 to 0xBF can only continue
        // one, so they get length 0 and are refused.
        std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
        if (length == 0 || i + length > document.size()) return "byte " + std::to_string(lead) + " at " + std::to_string(i);
        // The mask keeps the lead byte's payload: five bits for two bytes, four for three, three
        // for four. For the euro sign E2 82 AC that is 2, then 0x82 after the second byte and
        // 0x20AC after the third.
        unsigned long cp = length == 1 ? lead : lead & (0x3F >> (length - 1));
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(document[i + k]);
            if ((next & 0xC0) != 0x80) return "byte " + std::to_string(next) + " at " + std::to_string(i + k);
            cp = (cp << 6) | (next & 0x3F);
        }
        // The least character that needs each length, indexed by length. C0 AF decodes to 0x2F,
        // which is below 0x80 and so is an overlong form.
        const unsigned long least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < least[length] || !allowed(cp)) return "character " + std::to_string(cp) + " at " + std::to_string(i);
        i += length;
    }
    // An empty answer means that nothing in the document was refused.
    return "";
}

// A refused sequence costs one replacement per byte, not one per character: the surrogate ED A0 80
// becomes three, and F4 90 80 80, which lies past U+10FFFF, becomes four. The delete character
// 0x7F is allowed, so it is written as a reference and not counted.
TEST(MetaXmlWriterTest, WritesOnlyCharactersXmlAllowsAndCountsTheOthers) {
    struct Case {
        std::string input;
        std::string text;       // as element text
        std::string attribute;  // as an attribute value
        std::size_t replaced;
    };
    // U+FFFD, the replacement character, in UTF-8.
    const std::string fffd = "\xEF\xBF\xBD";
    // The literal holding 0x01 is split in two because the following letter b would otherwise be
    // read as another hexadecimal digit. The row with a null passes its length, since the string
    // would end at the null without it.
    const Case cases[] = {
        {"plain \xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "plain \xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80",
         "plain \xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", 0},
        {"a\x01" "b\x1F", "a" + fffd + "b" + fffd, "a" + fffd + "b" + fffd, 2},
        {std::string("nul\0!", 5), "nul" + fffd + "!", "nul" + fffd + "!", 1},
        {"\t\n\r\x7F", "\t\n&#xD;&#x7F;", "&#x9;&#xA;&#xD;&#x7F;", 0},
        {"cut \xC3", "cut " + fffd, "cut " + fffd, 1},
        {"lone \x80 continuation", "lone " + fffd + " continuation", "lone " + fffd + " continuation", 1},
        {"overlong \xC0\xAF", "overlong " + fffd + fffd, "overlong " + fffd + fffd, 2},
        {"surrogate \xED\xA0\x80", "surrogate " + fffd + fffd + fffd, "surrogate " + fffd + fffd + fffd, 3},
        {"nonchar \xEF\xBF\xBE", "nonchar " + fffd + fffd + fffd, "nonchar " + fffd + fffd + fffd, 3},
        {"beyond \xF4\x90\x80\x80", "beyond " + fffd + fffd + fffd + fffd, "beyond " + fffd + fffd + fffd + fffd, 4},
    };
    for (const Case& c : cases) {
        // A new writer for each row, because the count of replacements belongs to the writer.
        MetaXmlWriter xml;
        xml.StartElement("meta");
        xml.Attribute("id", c.input);
        xml.ElementString("value", c.input);
        xml.EndElement();
        const std::string_view document = xml.Document();
        EXPECT_EQ(document, "<meta id=\"" + c.attribute + "\">\n  <value>" + c.text + "</value>\n</meta>") << c.input;
        // The input is written twice, as attribute and as text, so a row with 2 replacements must
        // count 4.
        EXPECT_EQ(xml.ReplacedCharacters(), 2 * c.replaced) << c.input;
        // Checks the output by rules that do not come from the table, so a mistake in an expected
        // string cannot hide a forbidden character.
        EXPECT_EQ(FirstCharacterXmlRefuses(document), "") << c.input;
    }
}

// Plain runs are passed over eight bytes at a time: every byte, and a character of three
// bytes, at every place of such a run is escaped exactly as it is on its own.
TEST(MetaXmlWriterTest, EscapesEveryByteWhereverItStands) {
    const std::string fffd = "\xEF\xBF\xBD";
    // The expected form of a single byte. Quotes, tabs and line feeds are escaped only in
    // attributes, while a carriage return is escaped in text as well, where a parser would turn it
    // into a line feed. A byte from 0x80 up is never a whole character, so it is replaced.
    const auto alone = [&fffd](unsigned char c, bool attribute) -> std::string {
        switch (c) {
            case '&': return "&amp;";
            case '<': return "&lt;";
            case '>': return "&gt;";
            case '"': return attribute ? "&quot;" : "\"";
            case '\t': return attribute ? "&#x9;" : "\t";
            case '\n': return attribute ? "&#xA;" : "\n";
            case '\r': return "&#xD;";
            case 0x7F: return "&#x7F;";
            default: return c < 0x20 || c >= 0x80 ? fffd : std::string(1, static_cast<char>(c));
        }
    };
    const std::string euro = "\xE2\x82\xAC";
    // Places 0 to 17 cover every position in the first two eight-byte words and the first two of
    // the third.
    for (std::size_t at = 0; at <= 17; ++at) {
        for (int b = 0; b <= 256; ++b) {
            // 256 stands for the euro sign, which must stay whole across a word's edge.
            const std::string piece = b == 256 ? euro : std::string(1, static_cast<char>(b));
            // At least seven letters follow the piece, even at place 17. The letter after a lead
            // byte does not continue it, so the lead byte is replaced alone and the letters stay.
            const std::string input = std::string(at, 'a') + piece + std::string(24 - at, 'b');
            MetaXmlWriter xml;
            xml.StartElement("v");
            xml.Attribute("id", input);
            xml.Text(input);
            xml.EndElement();
            const auto expected = [&](bool attribute) {
                return std::string(at, 'a') + (b == 256 ? euro : alone(static_cast<unsigned char>(b), attribute)) +
                       std::string(24 - at, 'b');
            };
            // Stops at the first mismatch; otherwise one broken rule could report thousands of the
            // 18 * 257 = 4626 combinations.
            ASSERT_EQ(xml.Document(), "<v id=\"" + expected(true) + "\">" + expected(false) + "</v>")
                << "byte " << b << " at " << at;
        }
    }
}

TEST(MetaXmlReaderTest, ReportsNodesWithTheirDepths) {
    // The declaration, the comments and the indentation between elements yield no nodes. A space
    // that is the whole content of an element does, and so does a CDATA section, whose angle
    // brackets are kept as text.
    const std::string document =
        "<?xml version=\"1.0\"?>\n<!-- c -->\n<meta>\n  <object id=\"A\">\n    <field id=\"f\">"
        "<value>x &lt;&#65;&#x42;</value><value> </value><value><![CDATA[<raw>]]></value><null />"
        "</field>\n  </object>\n</meta>\n<!-- after -->\n";
    std::string error;
    // The root has depth 0, and text is one deeper than the element around it. Plain text and
    // references next to each other arrive as one node: "x " with three references becomes 'x
    // <AB'.
    EXPECT_THAT(Trace(document, &error),
                ElementsAre("0 <meta", "1 <object id=A", "2 <field id=f", "3 <value", "4 'x <AB'", "3 </value",
                            "3 <value", "4 ' '", "3 </value", "3 <value", "4 '<raw>'", "3 </value", "3 <null /",
                            "3 </null", "2 </field", "1 </object", "0 </meta"));
    EXPECT_EQ(error, "");
}

// Raw tabs and line breaks in a value become one space each, while the same characters given as
// references are kept. Runs of spaces are not shortened, and either kind of quote may stand inside
// the other.
TEST(MetaXmlReaderTest, ReadsAttributeValuesExactly) {
    struct Case {
        std::string tag;
        std::string id;
    };
    const Case cases[] = {
        {"<a id=\"plain\" />", "plain"},
        {"<a id='it\"s' />", "it\"s"},
        {"<a id=\"it's\" />", "it's"},
        {"<a id=\"tab\tline\ncr\rend\" />", "tab line cr end"},
        {"<a id=\"&quot;&amp;&lt;&#x9;&#10;\" />", "\"&<\t\n"},
        {"<a  id = \"spaced  out\"   />", "spaced  out"},
        {"<a id=\"\" />", ""},
        {"<a x=\"1\"\n        id=\"after  the  indentation\" />", "after  the  indentation"},
    };
    for (const Case& c : cases) {
        MetaXmlReader xml(c.tag);
        // Each tag is a whole document, so the first Read must stand on its start tag.
        ASSERT_TRUE(xml.Read()) << c.tag << ": " << xml.Error();
        const std::string_view* id = xml.Attribute("id");
        ASSERT_NE(id, nullptr) << c.tag;
        EXPECT_EQ(*id, c.id) << c.tag;
    }
}

// The count shows where reading stopped: a tag that is cut off or malformed is not reported at
// all, while the nodes before it stay valid. Two nodes before "Content after the root element" are
// the start and the end of the first root.
TEST(MetaXmlReaderTest, StopsAtMalformedOrHostileInputKeepingWhatCameBefore) {
    struct Case {
        std::string document;
        std::size_t nodesBefore;
        std::string error;
    };
    const Case cases[] = {
        {"<meta><object id=\"A\"><field", 2, "The document ends inside the tag 'field'"},
        {"<meta><object id=\"A\">", 2, "The document ends inside the element 'object'"},
        {"<meta><a></b></meta>", 2, "The end tag 'b' does not match 'a'"},
        {"<meta></meta><meta></meta>", 2, "Content after the root element"},
        {"<meta></meta>text", 2, "Text outside the root element"},
        {"<!DOCTYPE meta><meta></meta>", 0, "A document type declaration is not allowed"},
        {"<meta>&lol;</meta>", 1, "The entity 'lol' is not declared"},
        {"<meta>&#0;</meta>", 1, "A character reference to no character"},
        {"<meta a=\"1\" a=\"2\"></meta>", 0, "The attribute 'a' is given twice"},
        {"<meta a=1></meta>", 0, "A quoted value was expected for 'a'"},
        {"<meta><!-- open", 1, "The document ends inside a comment"},
        {"", 0, "The document has no root element"},
        {std::string(300, '<') , 0, "A name was expected"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(Trace(c.document, &error).size(), c.nodesBefore) << c.document;
        // Only the start of the message is compared, so whatever the reader adds after it does not
        // matter here.
        EXPECT_THAT(error, ::testing::StartsWith(c.error)) << c.document;
    }
}

TEST(MetaXmlReaderTest, BoundsNestingAndAttributes) {
    std::string deep;
    // One start tag more than the bound. Exactly MaxDepth nodes are reported, and the nesting
    // error comes before the missing end tags could matter.
    for (std::size_t i = 0; i < MetaXmlReader::MaxDepth + 1; ++i) deep += "<a>";
    std::string error;
    EXPECT_EQ(Trace(deep, &error).size(), MetaXmlReader::MaxDepth);
    EXPECT_THAT(error, ::testing::StartsWith("Elements are nested too deeply"));

    std::string wide = "<meta";
    // The names all differ, so the refusal can only come from their number. The tag is refused as
    // a whole, which is why no node is reported.
    for (std::size_t i = 0; i < MetaXmlReader::MaxAttributes + 1; ++i) wide += " a" + std::to_string(i) + "=\"\"";
    EXPECT_TRUE(Trace(wide + "/>", &error).empty());
    EXPECT_THAT(error, ::testing::StartsWith("Too many attributes"));
}

TEST(MetaXmlReaderTest, FindsARepeatedAttributeAmongManyWherePossible) {
    // Tags of up to the most attributes, the key given twice at each place: first, a key
    // compared in place, the one where the set takes over, and the last.
    const std::size_t count = MetaXmlReader::MaxAttributes;
    for (const std::size_t repeatedAt : {std::size_t{1}, std::size_t{7}, std::size_t{8}, std::size_t{9}, count - 1}) {
        // The repeated key is the first one or the one just before it, so the search is tested
        // over its longest and its shortest distance.
        for (const std::size_t original : {std::size_t{0}, repeatedAt - 1}) {
            std::string tag = "<meta";
            // Only the name is repeated, while the values keep counting. With repeatedAt 8 and
            // original 7 the keys run k6, k7, k7, k9.
            for (std::size_t i = 0; i < count; ++i)
                tag += " k" + std::to_string(i == repeatedAt ? original : i) + "=\"" + std::to_string(i) + "\"";
            std::string error;
            EXPECT_TRUE(Trace(tag + "/>", &error).empty()) << repeatedAt;
            EXPECT_THAT(error, ::testing::StartsWith("The attribute 'k" + std::to_string(original) + "' is given twice"))
                << repeatedAt;
        }
    }
    // Distinct keys, many of them on many tags, read whole with every value in place.
    std::string wide = "<meta>";
    // The same keys return on three tags in a row, so keys remembered from one tag must not count
    // as repeats on the next.
    for (int element = 0; element < 3; ++element) {
        wide += "<a";
        for (std::size_t i = 0; i < count; ++i) wide += " k" + std::to_string(i) + "=\"v" + std::to_string(i) + "\"";
        wide += "/>";
    }
    wide += "</meta>";
    MetaXmlReader xml(wide);
    ASSERT_TRUE(xml.Read());
    for (int element = 0; element < 3; ++element) {
        ASSERT_TRUE(xml.Read()) << xml.Error();
        // Every seventeenth key is looked up, which samples the whole range without searching for
        // each one.
        for (std::size_t i = 0; i < count; i += 17) {
            const std::string_view* value = xml.Attribute("k" + std::to_string(i));
            ASSERT_NE(value, nullptr);
            EXPECT_EQ(*value, "v" + std::to_string(i));
        }
        // The short form still has its end node, which must be read before the next element.
        ASSERT_TRUE(xml.Read());
    }
    ASSERT_TRUE(xml.Read());
    EXPECT_FALSE(xml.Read());
    EXPECT_TRUE(xml.AtEnd());
    EXPECT_FALSE(xml.HasError());
}

// The nodes Read reports from where the reader stands, as Trace gives them.
std::vector<std::string> Rest(MetaXmlReader& xml) {
    std::vector<std::string> nodes;
    while (xml.Read()) {
        // The kind is written as its enumeration number, so the end of the root reads "0 2 meta".
        // Reading to the end uses the reader up, so this comes last in a check.
        std::string node = std::to_string(xml.Depth()) + " " + std::to_string(static_cast<int>(xml.Type())) + " " +
                           std::string(xml.Name());
        if (xml.Type() == Node::Text) node += " '" + std::string(xml.Value()) + "'";
        nodes.push_back(node);
    }
    // The last entry tells how reading ended, so comparing two results also compares their errors.
    nodes.push_back(xml.AtEnd() ? "at end" : "error " + xml.Error());
    return nodes;
}

// ReadPlainElement takes an element without attributes or children in one call and gives its name
// and text. It refuses whatever needs more work, such as references, CDATA, comments or a space in
// the end tag, even where Read accepts it. White space before the element is passed over, but
// other text is not.
TEST(MetaXmlReaderTest, PlainElementsAreReadAtOnceAndLeaveTheReaderWhereReadWould) {
    struct Case {
        std::string child;        // the element after "<meta><field id=\"f\">"
        bool plain;               // read at once
        std::string name, text;   // what it gives then
    };
    const Case cases[] = {
        {"\n  <value>5</value>", true, "value", "5"},
        {"<value>a b</value>", true, "value", "a b"},
        {"<value>  </value>", true, "value", "  "},
        {"<value></value>", true, "value", ""},
        {"<null />", true, "null", ""},
        {"<null/>", true, "null", ""},
        {"\n    <other>x</other>", true, "other", "x"},
        {"<value>a &amp; b</value>", false, "", ""},
        {"<value><![CDATA[x]]></value>", false, "", ""},
        {"<value>x<!-- c --></value>", false, "", ""},
        {"<value id=\"1\">x</value>", false, "", ""},
        {"<value>x</value >", false, "", ""},
        {"<value>x</other>", false, "", ""},
        {"<value>x</valuex>", false, "", ""},
        {"<null  />", false, "", ""},
        {"<value>x", false, "", ""},
        {"text<value>x</value>", false, "", ""},
        {"</field>", false, "", ""},
    };
    const std::string head = "<meta><field id=\"f\">";
    const std::string tail = "\n</field></meta>";
    for (const Case& c : cases) {
        const std::string document = head + c.child + tail;
        MetaXmlReader shortcut(document);
        MetaXmlReader plain(document);
        // Both readers step over meta and field, so the element under test comes next.
        for (MetaXmlReader* xml : {&shortcut, &plain}) {
            ASSERT_TRUE(xml->Read());
            ASSERT_TRUE(xml->Read());
        }
        std::string_view name = "unset";
        std::string_view text = "unset";
        ASSERT_EQ(shortcut.ReadPlainElement(name, text), c.plain) << c.child;
        if (!c.plain) {
            // A refusal leaves the output untouched and the position unchanged, so the caller can
            // go on with Read as if it had not tried.
            EXPECT_EQ(name, "unset") << c.child;
            EXPECT_EQ(Rest(shortcut), Rest(plain)) << c.child;
            continue;
        }
        EXPECT_EQ(name, c.name) << c.child;
        EXPECT_EQ(text, c.text) << c.child;
        // After success the reader stands on the element's end tag. Its depth is 2 because meta is
        // 0 and field is 1.
        EXPECT_EQ(shortcut.Type(), Node::EndElement) << c.child;
        EXPECT_EQ(shortcut.Depth(), 2u) << c.child;
        EXPECT_EQ(shortcut.Name(), c.name) << c.child;
        // Read stops on the element's end tag; both readers then go on alike.
        while (plain.Read() && !(plain.Type() == Node::EndElement && plain.Depth() == 2)) {}
        EXPECT_EQ(Rest(shortcut), Rest(plain)) << c.child;
    }
    // Not while the end tag of an element in the short form is still to come, nor outside the
    // root or at its bound of nesting.
    MetaXmlReader pending("<meta><null /><value>1</value></meta>");
    // The second Read stops on the start of the short null element. Taking the value element now
    // would lose null's end node.
    ASSERT_TRUE(pending.Read());
    ASSERT_TRUE(pending.Read());
    std::string_view name;
    std::string_view text;
    EXPECT_FALSE(pending.ReadPlainElement(name, text));
    MetaXmlReader outside("<value>1</value>");
    // The root is refused here, although ReadPlainStartTag accepts one.
    EXPECT_FALSE(outside.ReadPlainElement(name, text));
    std::string deep;
    for (std::size_t i = 0; i < MetaXmlReader::MaxDepth; ++i) deep += "<a>";
    deep += "<value>1</value>";
    MetaXmlReader bounded(deep);
    for (std::size_t i = 0; i < MetaXmlReader::MaxDepth; ++i) ASSERT_TRUE(bounded.Read());
    // The shortcut only declines at the bound; the error itself is left for the following Read to
    // report.
    EXPECT_FALSE(bounded.ReadPlainElement(name, text));
    EXPECT_FALSE(bounded.Read());
    EXPECT_THAT(bounded.Error(), ::testing::StartsWith("Elements are nested too deeply"));
}

// ReadPlainStartTag takes a tag with exactly one attribute, one space before it, and a value that
// needs no decoding. Anything looser is refused and left to Read, including valid forms such as
// spaces around the equals sign or the other kind of quote inside the value.
TEST(MetaXmlReaderTest, PlainStartTagsAreReadAtOnceAndLeaveTheReaderWhereReadWould) {
    struct Case {
        std::string child;                  // what stands inside "<meta>...</meta>"
        bool plain;                         // its first tag is read at once
        std::string name, key, value;       // what it gives then
        bool empty;
    };
    // The longer refused values place the awkward character at index 8 or later, so a scan that
    // handles several bytes at once must still find it. A field closed by the end tag of meta is
    // accepted, because only the start tag is looked at; the mismatch appears when the rest is
    // read.
    const Case cases[] = {
        {"\n  <field id=\"f\"></field>", true, "field", "id", "f", false},
        {"<field id='f'>\n    <value>1</value>\n  </field>", true, "field", "id", "f", false},
        {"<null id=\"f\" />", true, "null", "id", "f", true},
        {"<null id=\"f\"/>", true, "null", "id", "f", true},
        {"<field id=\"\"></field>", true, "field", "id", "", false},
        {"<field id=\"a b\"></field>", true, "field", "id", "a b", false},
        {"<field x=\"1\"></field>", true, "field", "x", "1", false},
        {"<field id=\"f\"></meta>", true, "field", "id", "f", false},
        {"<field id=\"Stage_123 (#1), done!\"></field>", true, "field", "id", "Stage_123 (#1), done!", false},
        {"<field id=\"caf\xC3\xA9 d\xC3\xA9j\xC3\xA0 vu\"></field>", true, "field", "id", "caf\xC3\xA9 d\xC3\xA9j\xC3\xA0 vu", false},
        {"<field id=\"abcdefghij&amp;k\"></field>", false, "", "", "", false},
        {"<field id=\"abcdefghijklm\n\"></field>", false, "", "", "", false},
        {"<field id=\"abcdefgh<ijk\"></field>", false, "", "", "", false},
        {"<field id=\"abcdefghijklmnop'q\"></field>", false, "", "", "", false},
        {"<field id='abcdefghijklmnop\"q'></field>", false, "", "", "", false},
        {"<field id=\"a&amp;b\"></field>", false, "", "", "", false},
        {"<field id=\"a'b\"></field>", false, "", "", "", false},
        {"<field id=\"a\tb\"></field>", false, "", "", "", false},
        {"<field  id=\"f\"></field>", false, "", "", "", false},
        {"<field\nid=\"f\"></field>", false, "", "", "", false},
        {"<field id = \"f\"></field>", false, "", "", "", false},
        {"<field id=\"f\" ></field>", false, "", "", "", false},
        {"<field id=\"f\"  />", false, "", "", "", false},
        {"<field id=\"f\" x=\"2\"></field>", false, "", "", "", false},
        {"<field></field>", false, "", "", "", false},
        {"<field id=\"f\"x=\"2\"></field>", false, "", "", "", false},
        {"<field id=f></field>", false, "", "", "", false},
        {"<field id=\"f\"/ ></field>", false, "", "", "", false},
        {"<field id=\"f", false, "", "", "", false},
        {"text<field id=\"f\"></field>", false, "", "", "", false},
        {"<!-- c --><field id=\"f\"></field>", false, "", "", "", false},
        {"", false, "", "", "", false},
    };
    for (const Case& c : cases) {
        const std::string document = "<meta>" + c.child + "</meta>";
        MetaXmlReader shortcut(document);
        MetaXmlReader plain(document);
        ASSERT_TRUE(shortcut.Read());
        ASSERT_TRUE(plain.Read());
        std::string_view name = "unset";
        std::string_view key = "unset";
        std::string_view value = "unset";
        ASSERT_EQ(shortcut.ReadPlainStartTag(name, key, value), c.plain) << c.child;
        if (!c.plain) {
            EXPECT_EQ(name, "unset") << c.child;
            EXPECT_EQ(Rest(shortcut), Rest(plain)) << c.child;
            continue;
        }
        EXPECT_EQ(name, c.name) << c.child;
        EXPECT_EQ(key, c.key) << c.child;
        EXPECT_EQ(value, c.value) << c.child;
        // One ordinary Read brings the second reader to the tag that the shortcut has already
        // taken.
        ASSERT_TRUE(plain.Read());
        // The shortcut must leave the full state of a start tag behind, not only its outputs:
        // later calls to Attribute and IsEmptyElement have to answer as they do after Read.
        for (MetaXmlReader* xml : {&shortcut, &plain}) {
            EXPECT_EQ(xml->Type(), Node::StartElement) << c.child;
            EXPECT_EQ(xml->Depth(), 1u) << c.child;
            EXPECT_EQ(xml->Name(), c.name) << c.child;
            EXPECT_EQ(xml->IsEmptyElement(), c.empty) << c.child;
            const std::string_view* attribute = xml->Attribute(c.key);
            ASSERT_NE(attribute, nullptr) << c.child;
            EXPECT_EQ(*attribute, c.value) << c.child;
            EXPECT_EQ(xml->Attribute("other"), nullptr) << c.child;
        }
        EXPECT_EQ(Rest(shortcut), Rest(plain)) << c.child;
    }
    // The root itself; not while the end tag of an element in the short form is still to
    // come, after the root, or at the bound of nesting.
    std::string_view name;
    std::string_view key;
    std::string_view value;
    MetaXmlReader root("<meta id=\"m\"></meta>");
    ASSERT_TRUE(root.ReadPlainStartTag(name, key, value));
    EXPECT_EQ(root.Depth(), 0u);
    // Only the root's end node is left, and then the document ends without an error.
    EXPECT_THAT(Rest(root), ElementsAre("0 2 meta", "at end"));
    MetaXmlReader pending("<meta><null id=\"a\" /><field id=\"b\"></field></meta>");
    ASSERT_TRUE(pending.Read());
    ASSERT_TRUE(pending.ReadPlainStartTag(name, key, value));
    // The first call stopped on the short null element, whose end node is still owed. A second
    // start tag is refused until Read has reported it.
    EXPECT_FALSE(pending.ReadPlainStartTag(name, key, value));
    ASSERT_TRUE(pending.Read());
    EXPECT_EQ(pending.Type(), Node::EndElement);
    EXPECT_EQ(pending.Name(), "null");
    MetaXmlReader after("<meta></meta><more id=\"x\" />");
    ASSERT_TRUE(after.Read());
    ASSERT_TRUE(after.Read());
    // The root is closed, so the shortcut declines and Read gives the error for the extra element.
    EXPECT_FALSE(after.ReadPlainStartTag(name, key, value));
    EXPECT_FALSE(after.Read());
    EXPECT_THAT(after.Error(), ::testing::StartsWith("Content after the root element"));
    std::string deep;
    for (std::size_t i = 0; i < MetaXmlReader::MaxDepth; ++i) deep += "<a>";
    deep += "<b id=\"1\">";
    MetaXmlReader bounded(deep);
    for (std::size_t i = 0; i < MetaXmlReader::MaxDepth; ++i) ASSERT_TRUE(bounded.Read());
    // MaxDepth elements are open, so one more start tag would pass the bound.
    EXPECT_FALSE(bounded.ReadPlainStartTag(name, key, value));
    EXPECT_FALSE(bounded.Read());
    EXPECT_THAT(bounded.Error(), ::testing::StartsWith("Elements are nested too deeply"));
}

// ReadPlainEndTag accepts the end tag of the open element, also after indentation that follows a
// child. White space directly after a start tag is that element's text, so it is refused there and
// Read reports it first.
TEST(MetaXmlReaderTest, PlainEndTagsAreReadAtOnceAndLeaveTheReaderWhereReadWould) {
    struct Case {
        std::string document;
        int reads;           // the nodes Read reports before the end tag is tried
        bool plain;          // then read at once
        std::string name;    // the element it ends
        std::size_t depth;
    };
    // The first row needs four reads: meta, a, and the start and end of b. With only two reads in
    // the row where a has the short form, a's own end is still to come, so the end tag of meta is
    // not yet due.
    const Case cases[] = {
        {"<meta><a><b/>\n  </a></meta>", 4, true, "a", 1},
        {"<meta><a></a></meta>", 2, true, "a", 1},
        {"<meta><a>x</a></meta>", 3, true, "a", 1},
        {"<meta><a><![CDATA[x]]>  </a></meta>", 3, true, "a", 1},
        {"<meta><a><b/></a>\n</meta>", 5, true, "meta", 0},
        {"<meta><a>  </a></meta>", 2, false, "", 0},
        {"<meta><a><b/></a ></meta>", 4, false, "", 0},
        {"<meta><a><b/></c></meta>", 4, false, "", 0},
        {"<meta><a><b/></ab></meta>", 4, false, "", 0},
        {"<meta><a><b/>x</a></meta>", 4, false, "", 0},
        {"<meta><a><b/><!-- c --></a></meta>", 4, false, "", 0},
        {"<meta><a><b/></a", 4, false, "", 0},
        {"<meta><a/></meta>", 2, false, "", 0},
        {"<meta></meta>", 0, false, "", 0},
    };
    for (const Case& c : cases) {
        MetaXmlReader shortcut(c.document);
        MetaXmlReader plain(c.document);
        for (int i = 0; i < c.reads; ++i) {
            ASSERT_TRUE(shortcut.Read()) << c.document;
            ASSERT_TRUE(plain.Read()) << c.document;
        }
        ASSERT_EQ(shortcut.ReadPlainEndTag(), c.plain) << c.document;
        if (c.plain) {
            ASSERT_TRUE(plain.Read());
            for (MetaXmlReader* xml : {&shortcut, &plain}) {
                EXPECT_EQ(xml->Type(), Node::EndElement) << c.document;
                EXPECT_EQ(xml->Name(), c.name) << c.document;
                EXPECT_EQ(xml->Depth(), c.depth) << c.document;
                // The reader is at its end as soon as the root's end tag is reported, without one
                // more Read.
                EXPECT_EQ(xml->AtEnd(), c.depth == 0) << c.document;
            }
        }
        // Compared in both cases: after a success both readers are past the end tag, and after a
        // refusal neither has moved.
        EXPECT_EQ(Rest(shortcut), Rest(plain)) << c.document;
    }
}

TEST(MetaXmlReaderTest, ShortTextsAreTheSameExactlyWhenEveryByteIs) {
    // Lengths 0 to 20 include the empty text and lie on both sides of 8 and 16 bytes.
    for (std::size_t size = 0; size <= 20; ++size) {
        std::string text;
        for (std::size_t i = 0; i < size; ++i) text += static_cast<char>('a' + i);
        // A copy has storage of its own, so equality must come from the bytes and not from a
        // shared address.
        const std::string copy = text;
        EXPECT_TRUE(VL::MetaSystem::SameShortText(text, copy)) << size;
        // The longer text begins with the whole shorter one, so only the length can tell them
        // apart.
        EXPECT_FALSE(VL::MetaSystem::SameShortText(text, copy + "x")) << size;
        for (std::size_t i = 0; i < size; ++i) {
            // Changes one byte at each place in turn. The text holds only small letters, so a
            // capital Z always differs.
            std::string other = text;
            other[i] = 'Z';
            EXPECT_FALSE(VL::MetaSystem::SameShortText(text, other)) << size << " at " << i;
        }
    }
}

TEST(MetaXmlReaderTest, SkipPassesOverAWholeElement) {
    MetaXmlReader xml("<meta><a><b><c/></b>text</a><d/></meta>");
    ASSERT_TRUE(xml.Read());
    ASSERT_TRUE(xml.Read());
    ASSERT_EQ(xml.Name(), "a");
    // Skip starts on a's start tag, passes the nested elements and the text, and stops on a's own
    // end tag. The next Read therefore gives its sibling d.
    ASSERT_TRUE(xml.Skip());
    EXPECT_EQ(xml.Type(), Node::EndElement);
    EXPECT_EQ(xml.Name(), "a");
    ASSERT_TRUE(xml.Read());
    EXPECT_EQ(xml.Name(), "d");
    ASSERT_TRUE(xml.Skip());  // an empty element: its end tag
    EXPECT_EQ(xml.Type(), Node::EndElement);
    ASSERT_TRUE(xml.Read());
    EXPECT_EQ(xml.Name(), "meta");
    // A false result with AtEnd set and no error is the normal end of a document.
    EXPECT_FALSE(xml.Read());
    EXPECT_TRUE(xml.AtEnd());
    EXPECT_FALSE(xml.HasError());
}

}  // namespace
}  // namespace SaveTests
