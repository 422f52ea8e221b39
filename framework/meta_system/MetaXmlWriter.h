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

    // Markup, `text` escaped as an attribute value, and markup again (MarkupText between two
    // Markup calls), in one step when the text needs no escape.
    void MarkupAround(std::string_view before, std::string_view text, std::string_view after);

    // Room for `n` more bytes of markup as content of the open element (see Markup), for a
    // writer that knows a bound of its line before writing it: the caller writes from the
    // pointer returned (Copy helps) and ends with Commit at the end of what it wrote, before
    // any other call.
    char* MarkupRoom(std::size_t n) {
        MarkContent();
        if (m_out.size() - m_size < n) Grow(n);
        return m_out.data() + m_size;
    }
    void Commit(const char* end) { m_size = static_cast<std::size_t>(end - m_out.data()); }
    // Copies `text` to `at` and returns the end of the copy.
    static char* Copy(char* at, std::string_view text) {
        CopyInto(at, text.data(), text.size());
        return at + text.size();
    }

private:
    // An element not yet ended; its name is kept where the start tag wrote it.
    struct Open {
        std::size_t nameAt = 0;
        std::size_t nameLength = 0;
        bool hasContent = false;
        bool hasText = false;
    };

    // The document is written into m_out's first m_size bytes; the rest is room, so that a
    // piece of markup is copied in place without the string's own bookkeeping. Pieces are a
    // few dozen bytes: they are copied inline, in at most two overlapping moves of 4, 8, 16
    // or 32 bytes, instead of through a call.
    void Put(char c) {
        if (m_size == m_out.size()) Grow(1);
        m_out[m_size++] = c;
    }
    void Put(std::string_view text) {
        const std::size_t n = text.size();
        if (m_out.size() - m_size < n) Grow(n);
        CopyInto(m_out.data() + m_size, text.data(), n);
        m_size += n;
    }
    // The compiler cannot always tell that a branch for a longer piece is never taken for a
    // short buffer: its bounds warning is off for the two copying helpers.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#pragma GCC diagnostic ignored "-Wstringop-overread"
    template <std::size_t Size>
    static void CopyEnds(char* to, const char* from, std::size_t n) {
        char head[Size], tail[Size];
        std::memcpy(head, from, Size);
        std::memcpy(tail, from + n - Size, Size);
        std::memcpy(to, head, Size);
        std::memcpy(to + n - Size, tail, Size);
    }
    static void CopyInto(char* to, const char* from, std::size_t n) {
        if (n > 64) std::memcpy(to, from, n);
        else if (n > 32) {
            CopyEnds<32>(to, from, n);
        } else if (n >= 16) CopyEnds<16>(to, from, n);
        else if (n >= 8) CopyEnds<8>(to, from, n);
        else if (n >= 4) CopyEnds<4>(to, from, n);
        else
            for (std::size_t i = 0; i < n; ++i) to[i] = from[i];
    }
#pragma GCC diagnostic pop
    // Makes room for at least `n` more bytes.
    void Grow(std::size_t n);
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
    std::size_t m_size = 0;
    std::vector<Open> m_open;
    bool m_startTagOpen = false;
    std::size_t m_replaced = 0;
};

}  // namespace VL::MetaSystem
