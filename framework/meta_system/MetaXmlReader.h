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

    // Reads at once an element written in the plainest form when one comes next: after white
    // space, a start tag without attributes, then either nothing more (the short empty form) or
    // text without markup or entities and the element's end tag. The reader is then on that end
    // tag, just as after the Read calls that would have reported the element; `name` is the
    // element's name and `text` its text (empty for the short form), both views of the document.
    // Anything else, and the end tag of an element written in the short form still to come,
    // is left to Read: nothing is read and it returns false.
    bool ReadPlainElement(std::string_view& name, std::string_view& text);

    // Reads at once a start tag written in the plainest form with one attribute when one comes
    // next: after white space, `<name key="value">` or `<name key="value" />` (either quote, no
    // blank around '=', "/>" with or without one blank before it), the value plain characters
    // (no markup, entity, quote or white space other than blanks). The reader is then on that
    // start tag, its attribute included, just as after the Read that would have reported it;
    // `name`, `key` and `value` are views of the document. Anything else, and a tag that Read
    // would refuse, is left to Read: nothing is read and it returns false.
    bool ReadPlainStartTag(std::string_view& name, std::string_view& key, std::string_view& value);
    // Reads at once the end tag of the open element when it comes next, after nothing but the
    // indentation and right up against its '>'; the reader is then on it just as after Read.
    // White space that Read would report as all the element holds, the end tag of an element
    // written in the short form, and anything else are left to Read: it returns false.
    bool ReadPlainEndTag();

    NodeType Type() const { return m_type; }
    // The element's name (start and end tags); it stays valid as long as the document.
    std::string_view Name() const { return m_name; }
    // The node's depth.
    std::size_t Depth() const { return m_depth; }
    // The start tag was written in the short empty form; its end tag comes next.
    bool IsEmptyElement() const { return m_isEmpty; }
    // The decoded value of the current start tag's attribute of exactly that name, or null. It
    // stays valid until the next Read.
    const std::string_view* Attribute(std::string_view name) const;
    // The decoded text of a text node; it stays valid until the next Read.
    std::string_view Value() const { return m_valueView; }
    // The text node holds white space only (reported within text content, see Read).
    bool IsWhitespace() const { return m_isWhitespace; }

    // True once the root element has been closed and only ignorable nodes followed.
    bool AtEnd() const { return m_finished; }
    bool HasError() const { return !m_error.empty(); }
    // What stopped the reading, with the byte offset where it happened.
    const std::string& Error() const { return m_error; }

private:
    bool Fail(std::string message);
    // Fail at the byte `at` points to.
    bool FailAt(const char* at, std::string message);
    bool ReadMarkup();
    bool ReadStartTag();
    bool ReadEndTag();
    bool ReadText();
    bool ReadCData();
    bool SkipPast(std::string_view terminator, const char* what);
    // Reads the name at `p` and moves `p` past it.
    bool ReadName(const char*& p, std::string_view& out);
    // Decodes the entity at m_pos (on '&') into `out`.
    bool ReadEntity(std::string& out);
    // The reader's state once a start tag (of an element in the short form when `empty`) or the
    // end tag of the open element has been read; `next` is where the reading goes on.
    void EnterElement(const char* next, std::string_view name, bool empty);
    void LeaveElement(const char* next, std::string_view name);
    // True when the current tag already has the key of its next attribute (the one at
    // m_attributeCount); from the eighth key on, the keys are also kept in m_keySet.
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
    // An attribute's value is a view of the document when it needs no decoding, else of its
    // decoded text.
    struct AttributeSlot {
        std::string_view key;
        std::string_view value;
        std::string decoded;
    };
    // The attributes of the current start tag are the first m_attributeCount; the slots after
    // them keep their room for the next tags.
    std::vector<AttributeSlot> m_attributes;
    std::size_t m_attributeCount = 0;
    std::unordered_set<std::string_view> m_keySet;
    // A text node's value: a view of the document when it needs no decoding, else of m_value,
    // which keeps its room from node to node.
    std::string_view m_valueView;
    std::string m_value;
    bool m_isWhitespace = false;
};

}  // namespace VL::MetaSystem
