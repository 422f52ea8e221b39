#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <pugixml.hpp>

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
    while (xml.Read()) {
        const std::string depth = std::to_string(xml.Depth());
        switch (xml.Type()) {
            case Node::StartElement: {
                const std::string* id = xml.Attribute("id");
                nodes.push_back(depth + " <" + xml.Name() + (id ? " id=" + *id : "") + (xml.IsEmptyElement() ? " /" : ""));
                break;
            }
            case Node::EndElement: nodes.push_back(depth + " </" + xml.Name()); break;
            case Node::Text: nodes.push_back(depth + " '" + xml.Value() + "'"); break;
            case Node::None: break;
        }
    }
    if (error) *error = xml.Error();
    return nodes;
}

TEST(MetaXmlWriterTest, WritesTheFixedShape) {
    MetaXmlWriter xml;
    xml.StartElement("meta");
    xml.StartElement("object");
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
    ASSERT_TRUE(document.load_string(xml.Document().c_str(), pugi::parse_default | pugi::parse_ws_pcdata));
    const pugi::xml_node field = document.child("meta").child("field");
    EXPECT_EQ(std::string(field.attribute("id").value()), awkward);
    EXPECT_EQ(std::string(field.child("value").text().get()), awkward);
}

TEST(MetaXmlReaderTest, ReportsNodesWithTheirDepths) {
    const std::string document =
        "<?xml version=\"1.0\"?>\n<!-- c -->\n<meta>\n  <object id=\"A\">\n    <field id=\"f\">"
        "<value>x &lt;&#65;&#x42;</value><value> </value><value><![CDATA[<raw>]]></value><null />"
        "</field>\n  </object>\n</meta>\n<!-- after -->\n";
    std::string error;
    EXPECT_THAT(Trace(document, &error),
                ElementsAre("0 <meta", "1 <object id=A", "2 <field id=f", "3 <value", "4 'x <AB'", "3 </value",
                            "3 <value", "4 ' '", "3 </value", "3 <value", "4 '<raw>'", "3 </value", "3 <null /",
                            "3 </null", "2 </field", "1 </object", "0 </meta"));
    EXPECT_EQ(error, "");
}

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
        EXPECT_THAT(error, ::testing::StartsWith(c.error)) << c.document;
    }
}

TEST(MetaXmlReaderTest, BoundsNestingAndAttributes) {
    std::string deep;
    for (std::size_t i = 0; i < MetaXmlReader::MaxDepth + 1; ++i) deep += "<a>";
    std::string error;
    EXPECT_EQ(Trace(deep, &error).size(), MetaXmlReader::MaxDepth);
    EXPECT_THAT(error, ::testing::StartsWith("Elements are nested too deeply"));

    std::string wide = "<meta";
    for (std::size_t i = 0; i < MetaXmlReader::MaxAttributes + 1; ++i) wide += " a" + std::to_string(i) + "=\"\"";
    EXPECT_TRUE(Trace(wide + "/>", &error).empty());
    EXPECT_THAT(error, ::testing::StartsWith("Too many attributes"));
}

TEST(MetaXmlReaderTest, SkipPassesOverAWholeElement) {
    MetaXmlReader xml("<meta><a><b><c/></b>text</a><d/></meta>");
    ASSERT_TRUE(xml.Read());
    ASSERT_TRUE(xml.Read());
    ASSERT_EQ(xml.Name(), "a");
    ASSERT_TRUE(xml.Skip());
    EXPECT_EQ(xml.Type(), Node::EndElement);
    EXPECT_EQ(xml.Name(), "a");
    ASSERT_TRUE(xml.Read());
    EXPECT_EQ(xml.Name(), "d");
    ASSERT_TRUE(xml.Skip());  // an empty element: its end tag
    EXPECT_EQ(xml.Type(), Node::EndElement);
    ASSERT_TRUE(xml.Read());
    EXPECT_EQ(xml.Name(), "meta");
    EXPECT_FALSE(xml.Read());
    EXPECT_TRUE(xml.AtEnd());
    EXPECT_FALSE(xml.HasError());
}

}  // namespace
}  // namespace SaveTests
