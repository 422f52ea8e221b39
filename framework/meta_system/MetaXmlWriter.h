#pragma once
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace VL::MetaSystem {

// Writes the save file's XML into a string, in its one fixed shape: no declaration; each
// element on its own line, indented by two spaces per level, lines separated by a line feed
// (no line feed after the last); attribute values in double quotes; an element without
// content closed in the short form `<name />`; an element holding text written on one line
// (`<value>5</value>`). Text escapes &, < and >; attribute values also escape the double
// quote, tab, line feed and carriage return, so that reading gives back the exact value.
//
// Only characters XML 1.0 allows are written, so that any XML reader can read the file: a
// control character other than tab, line feed and carriage return, a byte that is not part of
// well-formed UTF-8, a surrogate and the non-characters U+FFFE and U+FFFF are each written as
// U+FFFD, and counted (ReplacedCharacters) so that the caller can warn about them.
//
// The caller nests the calls correctly (every StartElement ended, attributes right after
// their StartElement); element and attribute names are written as given.
class MetaXmlWriter {
public:
    void StartElement(std::string_view name);
    // An attribute of the element just started; before any content.
    void Attribute(std::string_view name, std::string_view value);
    void Text(std::string_view text);
    void EndElement();
    // StartElement, Text (when not empty), EndElement.
    void ElementString(std::string_view name, std::string_view text);

    // The document so far.
    std::string_view Document() const { return m_out; }
    // Takes the document out and leaves the writer empty.
    std::string TakeDocument();
    // Reserves room for a document of about `bytes`.
    void Reserve(std::size_t bytes);

    // The characters written as U+FFFD so far, because XML cannot hold them.
    std::size_t ReplacedCharacters() const { return m_replaced; }

    // Markup of a fixed shape, for writers that know their elements ahead (the save document
    // writes its fields so, a line at a time without the calls above).
    // The number of elements started and not yet ended.
    std::size_t Depth() const { return m_open.size(); }
    // Appends `markup` as it stands as content of the open element: closes a start tag still
    // open and marks the element as holding elements, so that its end tag goes on a line of
    // its own. The markup is the caller's: well formed, each element on its own line (a line
    // feed first) and indented for its depth, as the calls above would write it.
    void Markup(std::string_view markup) {
        MarkContent();
        Put(markup);
    }
    // Appends `text` escaped as element text (attribute = false) or as an attribute value
    // within markup, exactly as Text and Attribute escape it.
    void MarkupText(std::string_view text, bool attribute) {
        MarkContent();
        Escape(text, attribute);
    }

private:
    // An element not yet ended; its name is kept where the start tag wrote it.
    struct Open {
        std::size_t nameAt = 0;
        std::size_t nameLength = 0;
        bool hasContent = false;
        bool hasText = false;
    };

    void Put(char c) { m_out.push_back(c); }
    void Put(std::string_view text) { m_out.append(text); }
    // Appends `text` escaped as element text (attribute = false) or as an attribute value.
    void Escape(std::string_view text, bool attribute);
    // Ends a start tag still open for attributes.
    void CloseStartTag();
    // Before content that is not text: ends the open start tag, marks its element.
    void MarkContent() {
        if (m_startTagOpen) {
            Put('>');
            m_startTagOpen = false;
        }
        if (!m_open.empty()) m_open.back().hasContent = true;
    }
    void NewLine(std::size_t depth);

    std::string m_out;
    std::vector<Open> m_open;
    bool m_startTagOpen = false;
    std::size_t m_replaced = 0;
};

}  // namespace VL::MetaSystem
