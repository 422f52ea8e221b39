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
    std::string_view Document() const { return std::string_view(m_out.data(), m_size); }
    // Takes the document out and leaves the writer empty.
    std::string TakeDocument();
    // Reserves room for a document of about `bytes`.
    void Reserve(std::size_t bytes);

    // The characters written as U+FFFD so far, because XML cannot hold them.
    std::size_t ReplacedCharacters() const { return m_replaced; }

private:
    // An element not yet ended; its name is kept where the start tag wrote it.
    struct Open {
        std::size_t nameAt = 0;
        std::size_t nameLength = 0;
        bool hasContent = false;
        bool hasText = false;
    };

    // Room for `bytes` more at the end; the pointer is valid until the next call.
    char* Room(std::size_t bytes) {
        if (m_size + bytes > m_out.size()) Grow(bytes);
        return m_out.data() + m_size;
    }
    void Grow(std::size_t bytes);
    void Put(char c) { *Room(1) = c, ++m_size; }
    void Put(std::string_view text) {
        std::memcpy(Room(text.size()), text.data(), text.size());
        m_size += text.size();
    }
    // Appends `text` escaped as element text (attribute = false) or as an attribute value.
    void Escape(std::string_view text, bool attribute);
    // Ends a start tag still open for attributes.
    void CloseStartTag();
    void NewLine(std::size_t depth);

    // The document is m_out's first m_size bytes; the rest is room already made.
    std::string m_out;
    std::size_t m_size = 0;
    std::vector<Open> m_open;
    bool m_startTagOpen = false;
    std::size_t m_replaced = 0;
};

}  // namespace VL::MetaSystem
