#include "framework/meta_system/MetaXmlReader.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace VL::MetaSystem {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The end of the white space that starts at `pos`. The indentation between elements is most
// of a document, so runs of blanks are passed over eight bytes at a time.
std::size_t SpaceEnd(std::string_view text, std::size_t pos) {
    constexpr uint64_t Blanks = 0x2020202020202020ull;
    for (;;) {
        if constexpr (std::endian::native == std::endian::little) {
            while (pos + 8 <= text.size()) {
                uint64_t word = 0;
                std::memcpy(&word, text.data() + pos, 8);
                const uint64_t other = word ^ Blanks;
                if (other != 0) {
                    pos += static_cast<std::size_t>(std::countr_zero(other)) / 8;
                    break;
                }
                pos += 8;
            }
        }
        if (pos >= text.size() || !IsSpace(text[pos])) return pos;
        ++pos;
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

bool IsNameStart(char c) { return NameBytes[static_cast<unsigned char>(c)] & 1; }
bool IsNameChar(char c) { return NameBytes[static_cast<unsigned char>(c)] & 2; }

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

MetaXmlReader::MetaXmlReader(std::string_view document) : m_text(document) {
    // A byte-order mark is tolerated, though the save file is written without one.
    if (m_text.substr(0, 3) == "\xEF\xBB\xBF") m_pos = 3;
}

bool MetaXmlReader::Fail(std::string message) {
    if (m_error.empty()) m_error = message + " (at byte " + std::to_string(m_pos) + ")";
    m_type = NodeType::None;
    return false;
}

const std::string* MetaXmlReader::Attribute(std::string_view name) const {
    if (m_type != NodeType::StartElement) return nullptr;
    for (std::size_t i = 0; i < m_attributeCount; ++i)
        if (m_attributes[i].first == name) return &m_attributes[i].second;
    return nullptr;
}

void MetaXmlReader::SkipSpace() {
    m_pos = SpaceEnd(m_text, m_pos);
}

bool MetaXmlReader::Read() {
    if (HasError()) return false;
    if (m_pendingEnd) {
        // The end of an element written in the short form.
        m_pendingEnd = false;
        m_type = NodeType::EndElement;
        m_isEmpty = false;
        m_attributeCount = 0;
        m_name = m_open.back();
        m_open.pop_back();
        m_depth = m_open.size();
        if (m_open.empty()) m_finished = true;
        return true;
    }
    for (;;) {
        if (m_pos >= m_text.size()) {
            m_type = NodeType::None;
            if (!m_sawRoot) return Fail("The document has no root element");
            if (!m_open.empty())
                return Fail("The document ends inside the element '" + std::string(m_open.back()) + "'");
            return false;
        }
        if (m_text[m_pos] == '<') {
            const std::size_t before = m_pos;
            if (!ReadMarkup()) return false;
            if (m_pos != before && m_type != NodeType::None) return true;
            continue;  // a comment or processing instruction
        }
        if (!ReadText()) return false;
        if (m_type == NodeType::Text) return true;
    }
}

bool MetaXmlReader::ReadMarkup() {
    const std::string_view rest = m_text.substr(m_pos);
    // Tags first: they are nearly all the document.
    if (rest.size() > 1 && rest[1] != '!' && rest[1] != '?') return rest[1] == '/' ? ReadEndTag() : ReadStartTag();
    if (rest.starts_with("<?")) {
        m_type = NodeType::None;
        return SkipPast("?>", "processing instruction");
    }
    if (rest.starts_with("<!--")) {
        m_type = NodeType::None;
        return SkipPast("-->", "comment");
    }
    if (rest.starts_with("<![CDATA[")) {
        if (m_open.empty()) return Fail("Text outside the root element");
        return ReadCData();
    }
    if (rest.starts_with("<!DOCTYPE")) return Fail("A document type declaration is not allowed");
    if (rest.starts_with("<!")) return Fail("Unexpected markup '<!'");
    if (rest.starts_with("</")) return ReadEndTag();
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

bool MetaXmlReader::ReadName(std::string_view& out) {
    const std::size_t start = m_pos;
    if (m_pos >= m_text.size() || !IsNameStart(m_text[m_pos])) {
        if (m_pos >= m_text.size()) return Fail("The document ends inside a tag");
        return Fail("A name was expected");
    }
    while (m_pos < m_text.size() && IsNameChar(m_text[m_pos])) ++m_pos;
    out = m_text.substr(start, m_pos - start);
    return true;
}

bool MetaXmlReader::ReadStartTag() {
    if (m_finished) return Fail("Content after the root element");
    if (m_open.size() >= MaxDepth) return Fail("Elements are nested too deeply");
    ++m_pos;  // '<'
    std::string_view name;
    if (!ReadName(name)) return false;
    const auto quoted = [](std::string_view text) { return "'" + std::string(text) + "'"; };
    m_attributeCount = 0;
    m_keys.clear();
    if (!m_keySet.empty()) m_keySet.clear();
    for (;;) {
        const std::size_t beforeSpace = m_pos;
        SkipSpace();
        if (m_pos >= m_text.size()) return Fail("The document ends inside the tag " + quoted(name));
        const char c = m_text[m_pos];
        if (c == '>' || c == '/') break;
        if (m_pos == beforeSpace) return Fail("White space was expected in the tag " + quoted(name));
        if (m_attributeCount >= MaxAttributes) return Fail("Too many attributes on " + quoted(name));
        std::string_view key;
        if (!ReadName(key)) return false;
        SkipSpace();
        if (m_pos >= m_text.size() || m_text[m_pos] != '=') return Fail("'=' was expected after " + quoted(key));
        ++m_pos;
        SkipSpace();
        if (m_pos >= m_text.size() || (m_text[m_pos] != '"' && m_text[m_pos] != '\''))
            return Fail("A quoted value was expected for " + quoted(key));
        const char quote = m_text[m_pos++];
        if (m_attributeCount == m_attributes.size()) m_attributes.emplace_back();
        std::string& value = m_attributes[m_attributeCount].second;
        value.clear();
        for (;;) {
            // A run of plain characters at once.
            std::size_t run = m_pos;
            while (run < m_text.size() && !ValueStops[static_cast<unsigned char>(m_text[run])]) ++run;
            value.append(m_text.substr(m_pos, run - m_pos));
            m_pos = run;
            if (m_pos >= m_text.size()) return Fail("The document ends inside the value of " + quoted(key));
            const char v = m_text[m_pos];
            if (v == quote) break;
            if (v == '<') return Fail("'<' inside the value of " + quoted(key));
            if (v == '&') {
                if (!ReadEntity(value)) return false;
                continue;
            }
            // The other quote is a character of the value; white space characters are
            // normalised to blanks.
            value += (v == '"' || v == '\'') ? v : ' ';
            ++m_pos;
        }
        ++m_pos;  // closing quote
        if (IsRepeatedKey(key)) return Fail("The attribute " + quoted(key) + " is given twice");
        m_attributes[m_attributeCount++].first = key;
    }
    bool empty = false;
    if (m_text[m_pos] == '/') {
        ++m_pos;
        if (m_pos >= m_text.size()) return Fail("The document ends inside the tag " + quoted(name));
        if (m_text[m_pos] != '>') return Fail("'>' was expected after '/'");
        empty = true;
    }
    ++m_pos;  // '>'
    m_type = NodeType::StartElement;
    m_depth = m_open.size();
    m_isEmpty = empty;
    m_sawRoot = true;
    m_name = name;
    m_open.push_back(name);
    m_pendingEnd = empty;
    return true;
}

bool MetaXmlReader::IsRepeatedKey(std::string_view key) {
    // A few keys are compared in place; more go through a set, so that checking the
    // attributes of a tag stays linear in their number.
    constexpr std::size_t Compared = 8;
    if (m_keys.size() < Compared) {
        for (const std::string_view seen : m_keys)
            if (seen == key) return true;
        m_keys.push_back(key);
        if (m_keys.size() == Compared) m_keySet = std::unordered_set<std::string_view>(m_keys.begin(), m_keys.end());
        return false;
    }
    m_keys.push_back(key);
    return !m_keySet.insert(key).second;
}

bool MetaXmlReader::ReadEndTag() {
    m_pos += 2;  // "</"
    std::string_view name;
    if (!ReadName(name)) return false;
    const auto quoted = [name] { return "'" + std::string(name) + "'"; };
    SkipSpace();
    if (m_pos >= m_text.size()) return Fail("The document ends inside the end tag " + quoted());
    if (m_text[m_pos] != '>') return Fail("'>' was expected to end " + quoted());
    ++m_pos;
    if (m_open.empty() || m_open.back() != name)
        return Fail("The end tag " + quoted() + " does not match " +
                    (m_open.empty() ? std::string("any open element") : "'" + std::string(m_open.back()) + "'"));
    m_open.pop_back();
    m_type = NodeType::EndElement;
    m_depth = m_open.size();
    m_isEmpty = false;
    m_attributeCount = 0;
    m_name = name;
    if (m_open.empty()) m_finished = true;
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
    // The indentation between elements, passed over without being copied: white space up to
    // the next markup, unless it is all an open element holds.
    const std::size_t end = SpaceEnd(m_text, m_pos);
    if (end == m_text.size() || m_text[end] == '<') {
        const bool content = !m_open.empty() && afterStart && m_text.substr(end).starts_with("</");
        if (!content) {
            m_pos = end;
            m_type = NodeType::None;
            return true;
        }
    }
    // Decoded into m_value, which keeps its room from node to node.
    std::string& value = m_value;
    value.clear();
    while (m_pos < m_text.size() && m_text[m_pos] != '<') {
        if (m_text[m_pos] == '&') {
            if (!ReadEntity(value)) return false;
            continue;
        }
        std::size_t stop = m_pos;
        while (stop < m_text.size() && m_text[stop] != '<' && m_text[stop] != '&') ++stop;
        value.append(m_text.substr(m_pos, stop - m_pos));
        m_pos = stop;
    }
    const bool whitespace = AllSpace(value);
    if (m_open.empty()) {
        if (!whitespace) return Fail("Text outside the root element");
        m_type = NodeType::None;
        return true;
    }
    // White space is content only when it is all an element holds; between elements it is
    // the indentation.
    if (whitespace && !(afterStart && m_text.substr(m_pos).starts_with("</"))) {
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
    m_value.assign(m_text.substr(m_pos, end - m_pos));
    m_pos = end + 3;
    m_type = NodeType::Text;
    m_depth = m_open.size();
    m_isWhitespace = AllSpace(m_value);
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

