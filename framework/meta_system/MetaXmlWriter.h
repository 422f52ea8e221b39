#pragma once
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
// Control characters, which XML cannot hold as such, are written as character references.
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
    const std::string& Document() const { return m_out; }
    // Takes the document out and leaves the writer empty.
    std::string TakeDocument();
    // Reserves room for a document of about `bytes`.
    void Reserve(std::size_t bytes) { m_out.reserve(bytes); }

    // Appends `text` escaped as element text or as an attribute value.
    static void EscapeText(std::string& out, std::string_view text);
    static void EscapeAttribute(std::string& out, std::string_view value);

private:
    // An element not yet ended; its name is kept where the start tag wrote it.
    struct Open {
        std::size_t nameAt = 0;
        std::size_t nameLength = 0;
        bool hasContent = false;
        bool hasText = false;
    };

    // Ends a start tag still open for attributes.
    void CloseStartTag();
    void NewLine(std::size_t depth);

    std::string m_out;
    std::vector<Open> m_open;
    bool m_startTagOpen = false;
};

}  // namespace VL::MetaSystem
