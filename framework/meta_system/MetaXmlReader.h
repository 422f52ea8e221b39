#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

namespace VL::MetaSystem {

// A pull reader over an XML document held in memory, reading the save file: one node per
// Read, in document order, with the depth of each (the root element is at depth 0, its
// children at 1, text inside an element one deeper than the element).
//
// It reports start tags (with their attributes), end tags and text; an element written in
// the short empty form is reported as a start tag followed by its end tag. Comments,
// processing instructions (the XML declaration among them) and text of white space only
// between elements are passed over; CDATA sections are text. The five predefined entities
// and character references are decoded.
//
// It is safe on any input: a document type declaration is refused (so no entity is ever
// declared, let alone loaded from outside), an undeclared entity, a mismatched end tag,
// content after the root or an input that ends inside the document stop the reading with an
// error, as do nesting deeper than MaxDepth and more than MaxAttributes on one element.
// Everything reported before the error stays valid, so a reader of a truncated document sees
// all that precedes the cut.
class MetaXmlReader {
public:
    static constexpr std::size_t MaxDepth = 256;
    static constexpr std::size_t MaxAttributes = 256;

    enum class NodeType { None, StartElement, EndElement, Text };

    // Reads `document`, which must outlive the reader.
    explicit MetaXmlReader(std::string_view document);

    // Moves to the next node; false at the end of the document and on an error.
    bool Read();
    // Reads on to the end tag of the current start tag (at once for an empty element); the
    // reader is then on that end tag. On any other node it does nothing. False on an error.
    bool Skip();

    NodeType Type() const { return m_type; }
    // The element's name (start and end tags); it stays valid as long as the document.
    std::string_view Name() const { return m_name; }
    // The node's depth.
    std::size_t Depth() const { return m_depth; }
    // The start tag was written in the short empty form; its end tag comes next.
    bool IsEmptyElement() const { return m_isEmpty; }
    // The value of the current start tag's attribute of exactly that name, or null.
    const std::string* Attribute(std::string_view name) const;
    // The decoded text of a text node.
    const std::string& Value() const { return m_value; }
    // The text node holds white space only (reported within text content, see Read).
    bool IsWhitespace() const { return m_isWhitespace; }

    // True once the root element has been closed and only ignorable nodes followed.
    bool AtEnd() const { return m_finished; }
    bool HasError() const { return !m_error.empty(); }
    // What stopped the reading, with the byte offset where it happened.
    const std::string& Error() const { return m_error; }

private:
    bool Fail(std::string message);
    bool ReadMarkup();
    bool ReadStartTag();
    bool ReadEndTag();
    bool ReadText();
    bool ReadCData();
    bool SkipPast(std::string_view terminator, const char* what);
    bool ReadName(std::string_view& out);
    // Decodes the entity at m_pos (on '&') into `out`.
    bool ReadEntity(std::string& out);
    void SkipSpace();
    // Records the key of the next attribute of the tag; true when the tag already has it.
    bool IsRepeatedKey(std::string_view key);

    std::string_view m_text;
    std::size_t m_pos = 0;
    // Names are views of the document: they are never decoded.
    std::vector<std::string_view> m_open;
    bool m_sawRoot = false;
    bool m_finished = false;
    bool m_pendingEnd = false;
    std::string m_error;

    NodeType m_type = NodeType::None;
    std::string_view m_name;
    std::size_t m_depth = 0;
    bool m_isEmpty = false;
    // The attributes of the current start tag are the first m_attributeCount; the slots after
    // them keep their room for the next tags.
    std::vector<std::pair<std::string_view, std::string>> m_attributes;
    std::size_t m_attributeCount = 0;
    // The keys of the tag being read, as they stand in the document.
    std::vector<std::string_view> m_keys;
    std::unordered_set<std::string_view> m_keySet;
    std::string m_value;
    bool m_isWhitespace = false;
};

}  // namespace VL::MetaSystem
