#include "framework/meta_system/MetaXmlReader.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "framework/meta_system/MetaShortText.h"

namespace VL::MetaSystem {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The end of the white space that starts at `p`. The indentation between elements is most of
// a document, so runs of blanks are passed over eight bytes at a time.
const char* SpaceEnd(const char* p, const char* end) {
    constexpr uint64_t Blanks = 0x2020202020202020ull;
    for (;;) {
        if constexpr (std::endian::native == std::endian::little) {
            while (end - p >= 8) {
                uint64_t word = 0;
                std::memcpy(&word, p, 8);
                const uint64_t other = word ^ Blanks;
                if (other != 0) {
                    p += std::countr_zero(other) / 8;
                    break;
                }
                p += 8;
            }
        }
        if (p == end || !IsSpace(*p)) return p;
        ++p;
    }
}

// What a byte may be in a name: 1 its first character, 2 a later one (so 3 both).
constexpr std::array<uint8_t, 256> NameBytes = [] {
    std::array<uint8_t, 256> bytes{};
    for (int c = 0; c < 256; ++c) {
        const bool start = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || c >= 0x80;
        const bool later = start || (c >= '0' && c <= '9') || c == '-' || c == '.';
        bytes[c] = static_cast<uint8_t>((start ? 1 : 0) | (later ? 2 : 0));
    }
    return bytes;
}();

// The bytes that end a run of plain characters in an attribute value: either quote, markup,
// an entity and the white space that is normalised.
constexpr std::array<bool, 256> ValueStops = [] {
    std::array<bool, 256> stops{};
    for (const char c : {'"', '\'', '<', '&', '\t', '\n', '\r'}) stops[static_cast<unsigned char>(c)] = true;
    return stops;
}();

// The end of the run of bytes from `p` that are no ValueStops. The bytes that may be stops are
// found eight at a time: every stop is below '(' except '<'.
const char* ValueRunEnd(const char* p, const char* end) {
    if constexpr (std::endian::native == std::endian::little) {
        constexpr uint64_t Ones = 0x0101010101010101ull;
        constexpr uint64_t Highs = 0x8080808080808080ull;
        while (end - p >= 8) {
            uint64_t word = 0;
            std::memcpy(&word, p, 8);
            const uint64_t markup = word ^ (Ones * '<');
            // The lowest byte flagged is exact in each test (a borrow only flags bytes above a
            // true one), so it is the first byte that may be a stop.
            const uint64_t flagged = (((word - Ones * '(') & ~word) | ((markup - Ones) & ~markup)) & Highs;
            if (flagged == 0) {
                p += 8;
                continue;
            }
            p += std::countr_zero(flagged) / 8;
            if (ValueStops[static_cast<unsigned char>(*p)]) return p;
            ++p;  // a blank or another plain byte below '('
        }
    }
    while (p != end && !ValueStops[static_cast<unsigned char>(*p)]) ++p;
    return p;
}

bool IsNameStart(char c) { return NameBytes[static_cast<unsigned char>(c)] & 1; }
bool IsNameChar(char c) { return NameBytes[static_cast<unsigned char>(c)] & 2; }

// The end of the name characters that start at `p`.
const char* NameEnd(const char* p, const char* end) {
    while (p != end && IsNameChar(*p)) ++p;
    return p;
}

// The name of the start tag that follows the white space at `p` (white space before a start
// tag is always the indentation), and where the tag goes on after it; null when no start tag
// follows.
const char* StartTagName(const char* p, const char* end, std::string_view& name) {
    p = SpaceEnd(p, end);
    if (end - p < 3 || p[0] != '<' || !IsNameStart(p[1])) return nullptr;
    const char* const nameEnd = NameEnd(p + 2, end);
    name = std::string_view(p + 1, static_cast<std::size_t>(nameEnd - p - 1));
    return nameEnd;
}

// Past the close of a tag in the short form, "/>" with or without one blank before it; null
// when the tag does not close so.
const char* ShortFormEnd(const char* p, const char* end) {
    if (p != end && *p == ' ') ++p;
    return end - p >= 2 && p[0] == '/' && p[1] == '>' ? p + 2 : nullptr;
}

// Past the end tag of `name` at `p`, written "</name>" right up against its '>'; null when none
// stands there.
const char* EndTagOf(const char* p, const char* end, std::string_view name) {
    const std::size_t size = name.size();
    if (static_cast<std::size_t>(end - p) < size + 3 || p[0] != '<' || p[1] != '/' ||
        !SameShortText(std::string_view(p + 2, size), name) || p[2 + size] != '>')
        return nullptr;
    return p + size + 3;
}

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

bool StartsWith(const char* p, const char* end, std::string_view prefix) {
    return static_cast<std::size_t>(end - p) >= prefix.size() && std::memcmp(p, prefix.data(), prefix.size()) == 0;
}

bool AllSpace(std::string_view text) {
    for (const char c : text)
        if (!IsSpace(c)) return false;
    return true;
}

// Appends the UTF-8 form of a code point; false for one XML cannot name.
bool AppendUtf8(std::string& out, unsigned long cp) {
    if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return true;
}

}  // namespace

// The reading works on pointers into the document held in locals, so that the compiler keeps
// them in registers across the writes into the decoded strings; m_pos is brought up to date
// before anything that reads it (an error's offset, an entity, the next call).

MetaXmlReader::MetaXmlReader(std::string_view document) : m_text(document) {
    // A byte-order mark is tolerated, though the save file is written without one.
    if (m_text.substr(0, 3) == "\xEF\xBB\xBF") m_pos = 3;
}

bool MetaXmlReader::Fail(std::string message) {
    if (m_error.empty()) m_error = message + " (at byte " + std::to_string(m_pos) + ")";
    m_type = NodeType::None;
    return false;
}

bool MetaXmlReader::FailAt(const char* at, std::string message) {
    m_pos = static_cast<std::size_t>(at - m_text.data());
    return Fail(std::move(message));
}

inline void MetaXmlReader::EnterElement(const char* next, std::string_view name, bool empty) {
    m_pos = static_cast<std::size_t>(next - m_text.data());
    m_type = NodeType::StartElement;
    m_depth = m_open.size();
    m_isEmpty = empty;
    m_sawRoot = true;
    m_name = name;
    m_open.push_back(name);
    m_pendingEnd = empty;
}

inline void MetaXmlReader::LeaveElement(const char* next, std::string_view name) {
    m_pos = static_cast<std::size_t>(next - m_text.data());
    m_open.pop_back();
    m_type = NodeType::EndElement;
    m_depth = m_open.size();
    m_isEmpty = false;
    m_attributeCount = 0;
    m_name = name;
    if (m_open.empty()) m_finished = true;
}

const std::string_view* MetaXmlReader::Attribute(std::string_view name) const {
    if (m_type != NodeType::StartElement) return nullptr;
    for (std::size_t i = 0; i < m_attributeCount; ++i)
        if (SameShortText(m_attributes[i].key, name)) return &m_attributes[i].value;
    return nullptr;
}

bool MetaXmlReader::Read() {
    if (HasError()) return false;
    if (m_pendingEnd) {
        // The end of an element written in the short form.
        m_pendingEnd = false;
        LeaveElement(m_text.data() + m_pos, m_open.back());
        return true;
    }
    const char* const begin = m_text.data();
    const char* const end = begin + m_text.size();
    for (;;) {
        const char* p = begin + m_pos;
        if (p != end && *p != '<') {
            // The indentation before the next tag is passed over here, without a text node:
            // white space is content only when it is all an open element holds.
            const char* const next = SpaceEnd(p, end);
            if (next != end && *next == '<' &&
                !(m_type == NodeType::StartElement && next + 1 != end && next[1] == '/')) {
                m_pos = static_cast<std::size_t>(next - begin);
                m_type = NodeType::None;
                p = next;
            }
        }
        if (p == end) {
            m_pos = m_text.size();
            m_type = NodeType::None;
            if (!m_sawRoot) return Fail("The document has no root element");
            if (!m_open.empty())
                return Fail("The document ends inside the element '" + std::string(m_open.back()) + "'");
            return false;
        }
        if (*p == '<') {
            if (!ReadMarkup()) return false;
            if (m_type != NodeType::None) return true;
            continue;  // a comment or processing instruction
        }
        if (!ReadText()) return false;
        if (m_type == NodeType::Text) return true;
    }
}

bool MetaXmlReader::ReadPlainElement(std::string_view& name, std::string_view& text) {
    // Inside the root, within the nesting bound, so that Read would find no fault either.
    if (m_pendingEnd || HasError() || m_open.empty() || m_open.size() >= MaxDepth) return false;
    const char* const begin = m_text.data();
    const char* const end = begin + m_text.size();
    std::string_view tagName;
    const char* p = StartTagName(begin + m_pos, end, tagName);
    if (!p || p == end) return false;
    std::string_view plainText;
    if (*p == '>') {
        ++p;
        const char* stop = p;
        while (stop != end && *stop != '<' && *stop != '&') ++stop;
        // Its own end tag right after the text, up against its '>'.
        const char* const after = EndTagOf(stop, end, tagName);
        if (!after) return false;
        plainText = std::string_view(p, static_cast<std::size_t>(stop - p));
        p = after;
    } else {
        p = ShortFormEnd(p, end);
        if (!p) return false;
    }
    m_pos = static_cast<std::size_t>(p - begin);
    m_type = NodeType::EndElement;
    m_name = tagName;
    m_depth = m_open.size();
    m_isEmpty = false;
    m_attributeCount = 0;
    name = tagName;
    text = plainText;
    return true;
}

bool MetaXmlReader::ReadPlainStartTag(std::string_view& name, std::string_view& key, std::string_view& value) {
    // Where ReadStartTag would find no fault of the document's state either.
    if (m_pendingEnd || m_finished || HasError() || m_open.size() >= MaxDepth) return false;
    const char* const end = m_text.data() + m_text.size();
    std::string_view tagName;
    const char* p = StartTagName(m_text.data() + m_pos, end, tagName);
    if (!p || end - p < 2 || p[0] != ' ' || !IsNameStart(p[1])) return false;
    const char* const keyStart = p + 1;
    const char* const keyEnd = NameEnd(keyStart + 1, end);
    p = keyEnd;
    if (end - p < 2 || p[0] != '=' || (p[1] != '"' && p[1] != '\'')) return false;
    const char quote = p[1];
    const char* const valueStart = p + 2;
    p = ValueRunEnd(valueStart, end);
    if (p == end || *p != quote) return false;
    const char* const valueEnd = p++;
    const bool empty = p == end || *p != '>';
    p = empty ? ShortFormEnd(p, end) : p + 1;
    if (!p) return false;
    const std::string_view attributeKey(keyStart, static_cast<std::size_t>(keyEnd - keyStart));
    const std::string_view attributeValue(valueStart, static_cast<std::size_t>(valueEnd - valueStart));
    if (m_attributes.empty()) m_attributes.emplace_back();
    m_attributes.front().key = attributeKey;
    m_attributes.front().value = attributeValue;
    m_attributeCount = 1;
    EnterElement(p, tagName, empty);
    name = tagName;
    key = attributeKey;
    value = attributeValue;
    return true;
}

bool MetaXmlReader::ReadPlainEndTag() {
    if (m_pendingEnd || HasError() || m_open.empty()) return false;
    const char* const begin = m_text.data();
    const char* const end = begin + m_text.size();
    const char* const at = begin + m_pos;
    const char* const p = SpaceEnd(at, end);
    // White space that is all the element holds is its text.
    if (p != at && m_type == NodeType::StartElement) return false;
    const std::string_view open = m_open.back();
    const char* const after = EndTagOf(p, end, open);
    if (!after) return false;
    LeaveElement(after, open);
    return true;
}

bool MetaXmlReader::ReadMarkup() {
    const char* const p = m_text.data() + m_pos;
    const char* const end = m_text.data() + m_text.size();
    // Tags first: they are nearly all the document.
    if (end - p > 1 && p[1] != '!' && p[1] != '?') return p[1] == '/' ? ReadEndTag() : ReadStartTag();
    if (StartsWith(p, end, "<?")) {
        m_type = NodeType::None;
        return SkipPast("?>", "processing instruction");
    }
    if (StartsWith(p, end, "<!--")) {
        m_type = NodeType::None;
        return SkipPast("-->", "comment");
    }
    if (StartsWith(p, end, "<![CDATA[")) {
        if (m_open.empty()) return Fail("Text outside the root element");
        return ReadCData();
    }
    if (StartsWith(p, end, "<!DOCTYPE")) return Fail("A document type declaration is not allowed");
    if (StartsWith(p, end, "<!")) return Fail("Unexpected markup '<!'");
    return ReadStartTag();
}

bool MetaXmlReader::SkipPast(std::string_view terminator, const char* what) {
    const std::size_t end = m_text.find(terminator, m_pos);
    if (end == std::string_view::npos) {
        m_pos = m_text.size();
        return Fail(std::string("The document ends inside a ") + what);
    }
    m_pos = end + terminator.size();
    return true;
}

inline bool MetaXmlReader::ReadName(const char*& p, std::string_view& out) {
    const char* const end = m_text.data() + m_text.size();
    if (p == end) return FailAt(p, "The document ends inside a tag");
    if (!IsNameStart(*p)) return FailAt(p, "A name was expected");
    const char* const nameEnd = NameEnd(p + 1, end);
    out = std::string_view(p, static_cast<std::size_t>(nameEnd - p));
    p = nameEnd;
    return true;
}

bool MetaXmlReader::ReadStartTag() {
    if (m_finished) return Fail("Content after the root element");
    if (m_open.size() >= MaxDepth) return Fail("Elements are nested too deeply");
    const char* const begin = m_text.data();
    const char* const end = begin + m_text.size();
    const char* p = begin + m_pos + 1;  // past '<'
    std::string_view name;
    if (!ReadName(p, name)) return false;
    m_attributeCount = 0;
    for (;;) {
        const char* const afterSpace = SpaceEnd(p, end);
        if (afterSpace == end) return FailAt(afterSpace, "The document ends inside the tag " + Quoted(name));
        const char c = *afterSpace;
        if (c == '>' || c == '/') {
            p = afterSpace;
            break;
        }
        if (afterSpace == p) return FailAt(p, "White space was expected in the tag " + Quoted(name));
        p = afterSpace;
        if (m_attributeCount >= MaxAttributes) return FailAt(p, "Too many attributes on " + Quoted(name));
        std::string_view key;
        if (!ReadName(p, key)) return false;
        p = SpaceEnd(p, end);
        if (p == end || *p != '=') return FailAt(p, "'=' was expected after " + Quoted(key));
        p = SpaceEnd(p + 1, end);
        if (p == end || (*p != '"' && *p != '\'')) return FailAt(p, "A quoted value was expected for " + Quoted(key));
        const char quote = *p++;
        if (m_attributeCount == m_attributes.size()) m_attributes.emplace_back();
        AttributeSlot& slot = m_attributes[m_attributeCount];
        // Nearly always a run of plain characters up to the closing quote: a view of it.
        const char* const run = ValueRunEnd(p, end);
        if (run != end && *run == quote) {
            slot.value = std::string_view(p, static_cast<std::size_t>(run - p));
            p = run + 1;
            if (m_attributeCount > 0 && IsRepeatedKey(key))
                return FailAt(p, "The attribute " + Quoted(key) + " is given twice");
            slot.key = key;
            ++m_attributeCount;
            continue;
        }
        std::string& value = slot.decoded;
        value.assign(p, static_cast<std::size_t>(run - p));
        p = run;
        for (;;) {
            if (p == end) return FailAt(p, "The document ends inside the value of " + Quoted(key));
            const char v = *p;
            if (v == quote) break;
            if (v == '<') return FailAt(p, "'<' inside the value of " + Quoted(key));
            if (v == '&') {
                m_pos = static_cast<std::size_t>(p - begin);
                if (!ReadEntity(value)) return false;
                p = begin + m_pos;
            } else {
                // The other quote is a character of the value; white space characters are
                // normalised to blanks.
                value += (v == '"' || v == '\'') ? v : ' ';
                ++p;
            }
            // The next run of plain characters at once.
            const char* const next = ValueRunEnd(p, end);
            value.append(p, static_cast<std::size_t>(next - p));
            p = next;
        }
        ++p;  // closing quote
        if (m_attributeCount > 0 && IsRepeatedKey(key))
            return FailAt(p, "The attribute " + Quoted(key) + " is given twice");
        slot.value = value;
        slot.key = key;
        ++m_attributeCount;
    }
    bool empty = false;
    if (*p == '/') {
        ++p;
        if (p == end) return FailAt(p, "The document ends inside the tag " + Quoted(name));
        if (*p != '>') return FailAt(p, "'>' was expected after '/'");
        empty = true;
    }
    ++p;  // '>'
    EnterElement(p, name, empty);
    return true;
}

bool MetaXmlReader::IsRepeatedKey(std::string_view key) {
    // The keys before it stand in m_attributes. A few are compared in place; from the
    // Compared-th on they go through a set, so that checking the attributes of a tag stays
    // linear in their number.
    constexpr std::size_t Compared = 8;
    const std::size_t index = m_attributeCount;
    if (index < Compared) {
        for (std::size_t i = 0; i < index; ++i)
            if (SameShortText(m_attributes[i].key, key)) return true;
        if (index + 1 == Compared) {
            m_keySet.clear();
            for (std::size_t i = 0; i < index; ++i) m_keySet.insert(m_attributes[i].key);
            m_keySet.insert(key);
        }
        return false;
    }
    return !m_keySet.insert(key).second;
}

bool MetaXmlReader::ReadEndTag() {
    const char* const begin = m_text.data();
    const char* const end = begin + m_text.size();
    const char* p = begin + m_pos + 2;  // past "</"
    std::string_view name;
    // Nearly always the end tag of the open element, right up against its '>'.
    const char* const open = m_open.empty() ? nullptr : EndTagOf(begin + m_pos, end, m_open.back());
    if (open) {
        name = m_open.back();
        p = open;
    } else {
        if (!ReadName(p, name)) return false;
        p = SpaceEnd(p, end);
        if (p == end) return FailAt(p, "The document ends inside the end tag " + Quoted(name));
        if (*p != '>') return FailAt(p, "'>' was expected to end " + Quoted(name));
        ++p;
        if (m_open.empty() || m_open.back() != name)
            return FailAt(p, "The end tag " + Quoted(name) + " does not match " +
                                 (m_open.empty() ? std::string("any open element") : Quoted(m_open.back())));
    }
    LeaveElement(p, name);
    return true;
}

bool MetaXmlReader::ReadEntity(std::string& out) {
    const std::size_t end = m_text.find(';', m_pos);
    if (end == std::string_view::npos || end - m_pos > 12) return Fail("A malformed entity reference");
    const std::string_view entity = m_text.substr(m_pos + 1, end - m_pos - 1);
    if (entity == "lt") out += '<';
    else if (entity == "gt") out += '>';
    else if (entity == "amp") out += '&';
    else if (entity == "quot") out += '"';
    else if (entity == "apos") out += '\'';
    else if (entity.starts_with('#')) {
        const bool hex = entity.size() > 1 && entity[1] == 'x';
        const std::string_view digits = entity.substr(hex ? 2 : 1);
        if (digits.empty()) return Fail("A malformed character reference");
        unsigned long cp = 0;
        for (const char d : digits) {
            int digit = -1;
            if (d >= '0' && d <= '9') digit = d - '0';
            else if (hex && d >= 'a' && d <= 'f') digit = d - 'a' + 10;
            else if (hex && d >= 'A' && d <= 'F') digit = d - 'A' + 10;
            if (digit < 0) return Fail("A malformed character reference");
            cp = cp * (hex ? 16 : 10) + static_cast<unsigned long>(digit);
        }
        if (!AppendUtf8(out, cp)) return Fail("A character reference to no character");
    } else {
        return Fail("The entity '" + std::string(entity) + "' is not declared");
    }
    m_pos = end + 1;
    return true;
}

bool MetaXmlReader::ReadText() {
    const bool afterStart = m_type == NodeType::StartElement;
    const char* const begin = m_text.data();
    const char* const end = begin + m_text.size();
    const char* p = begin + m_pos;
    // White space up to the next markup or the end, unless it is all an open element holds,
    // is passed over without being copied.
    const char* const afterSpace = SpaceEnd(p, end);
    if (afterSpace == end || *afterSpace == '<') {
        const bool content = !m_open.empty() && afterStart && StartsWith(afterSpace, end, "</");
        if (!content) {
            m_pos = static_cast<std::size_t>(afterSpace - begin);
            m_type = NodeType::None;
            return true;
        }
    }
    // Nearly always plain characters up to the next markup: a view of them. With an entity
    // among them, the text is decoded into m_value.
    const char* stop = afterSpace;
    while (stop != end && *stop != '<' && *stop != '&') ++stop;
    if (stop == end || *stop == '<') {
        m_valueView = std::string_view(p, static_cast<std::size_t>(stop - p));
        p = stop;
    } else {
        std::string& value = m_value;
        value.assign(p, static_cast<std::size_t>(stop - p));
        p = stop;
        while (p != end && *p != '<') {
            if (*p == '&') {
                m_pos = static_cast<std::size_t>(p - begin);
                if (!ReadEntity(value)) return false;
                p = begin + m_pos;
                continue;
            }
            stop = p;
            while (stop != end && *stop != '<' && *stop != '&') ++stop;
            value.append(p, static_cast<std::size_t>(stop - p));
            p = stop;
        }
        m_valueView = value;
    }
    m_pos = static_cast<std::size_t>(p - begin);
    const bool whitespace = AllSpace(m_valueView);
    if (m_open.empty()) {
        if (!whitespace) return Fail("Text outside the root element");
        m_type = NodeType::None;
        return true;
    }
    // White space is content only when it is all an element holds; between elements it is
    // the indentation.
    if (whitespace && !(afterStart && StartsWith(p, end, "</"))) {
        m_type = NodeType::None;
        return true;
    }
    m_type = NodeType::Text;
    m_depth = m_open.size();
    m_isWhitespace = whitespace;
    m_attributeCount = 0;
    return true;
}

bool MetaXmlReader::ReadCData() {
    m_pos += 9;  // "<![CDATA["
    const std::size_t end = m_text.find("]]>", m_pos);
    if (end == std::string_view::npos) {
        m_pos = m_text.size();
        return Fail("The document ends inside a CDATA section");
    }
    m_valueView = m_text.substr(m_pos, end - m_pos);
    m_pos = end + 3;
    m_type = NodeType::Text;
    m_depth = m_open.size();
    m_isWhitespace = AllSpace(m_valueView);
    m_attributeCount = 0;
    return true;
}

bool MetaXmlReader::Skip() {
    if (m_type != NodeType::StartElement) return !HasError();
    const std::size_t depth = m_depth;
    while (Read()) {
        if (m_type == NodeType::EndElement && m_depth == depth) return true;
    }
    return false;
}

}  // namespace VL::MetaSystem
