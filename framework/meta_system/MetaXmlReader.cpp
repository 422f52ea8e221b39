#include "framework/meta_system/MetaXmlReader.h"

namespace VL::MetaSystem {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool IsNameStart(char c) {
    const auto u = static_cast<unsigned char>(c);
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || u >= 0x80;
}

bool IsNameChar(char c) { return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }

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
    for (const auto& [key, value] : m_attributes)
        if (key == name) return &value;
    return nullptr;
}

void MetaXmlReader::SkipSpace() {
    while (m_pos < m_text.size() && IsSpace(m_text[m_pos])) ++m_pos;
}

bool MetaXmlReader::Read() {
    if (HasError()) return false;
    if (m_pendingEnd) {
        // The end of an element written in the short form.
        m_pendingEnd = false;
        m_type = NodeType::EndElement;
        m_isEmpty = false;
        m_attributes.clear();
        m_open.pop_back();
        m_depth = m_open.size();
        if (m_open.empty()) m_finished = true;
        return true;
    }
    for (;;) {
        if (m_pos >= m_text.size()) {
            m_type = NodeType::None;
            if (!m_sawRoot) return Fail("The document has no root element");
            if (!m_open.empty()) return Fail("The document ends inside the element '" + m_open.back() + "'");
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

bool MetaXmlReader::ReadName(std::string& out) {
    const std::size_t start = m_pos;
    if (m_pos >= m_text.size() || !IsNameStart(m_text[m_pos])) {
        if (m_pos >= m_text.size()) return Fail("The document ends inside a tag");
        return Fail("A name was expected");
    }
    while (m_pos < m_text.size() && IsNameChar(m_text[m_pos])) ++m_pos;
    out.assign(m_text.substr(start, m_pos - start));
    return true;
}

bool MetaXmlReader::ReadStartTag() {
    if (m_finished) return Fail("Content after the root element");
    if (m_open.size() >= MaxDepth) return Fail("Elements are nested too deeply");
    ++m_pos;  // '<'
    std::string name;
    if (!ReadName(name)) return false;
    m_attributes.clear();
    m_keys.clear();
    if (!m_keySet.empty()) m_keySet.clear();
    for (;;) {
        const std::size_t beforeSpace = m_pos;
        SkipSpace();
        if (m_pos >= m_text.size()) return Fail("The document ends inside the tag '" + name + "'");
        const char c = m_text[m_pos];
        if (c == '>' || c == '/') break;
        if (m_pos == beforeSpace) return Fail("White space was expected in the tag '" + name + "'");
        if (m_attributes.size() >= MaxAttributes) return Fail("Too many attributes on '" + name + "'");
        std::string key;
        const std::size_t keyAt = m_pos;
        if (!ReadName(key)) return false;
        const std::string_view keyText = m_text.substr(keyAt, key.size());
        SkipSpace();
        if (m_pos >= m_text.size() || m_text[m_pos] != '=') return Fail("'=' was expected after '" + key + "'");
        ++m_pos;
        SkipSpace();
        if (m_pos >= m_text.size() || (m_text[m_pos] != '"' && m_text[m_pos] != '\''))
            return Fail("A quoted value was expected for '" + key + "'");
        const char quote = m_text[m_pos++];
        std::string value;
        for (;;) {
            if (m_pos >= m_text.size()) return Fail("The document ends inside the value of '" + key + "'");
            const char v = m_text[m_pos];
            if (v == quote) break;
            if (v == '<') return Fail("'<' inside the value of '" + key + "'");
            if (v == '&') {
                if (!ReadEntity(value)) return false;
                continue;
            }
            // Attribute values are normalised: white space characters become blanks.
            value += (v == '\t' || v == '\n' || v == '\r') ? ' ' : v;
            ++m_pos;
        }
        ++m_pos;  // closing quote
        if (IsRepeatedKey(keyText)) return Fail("The attribute '" + key + "' is given twice");
        m_attributes.emplace_back(std::move(key), std::move(value));
    }
    bool empty = false;
    if (m_text[m_pos] == '/') {
        ++m_pos;
        if (m_pos >= m_text.size()) return Fail("The document ends inside the tag '" + name + "'");
        if (m_text[m_pos] != '>') return Fail("'>' was expected after '/'");
        empty = true;
    }
    ++m_pos;  // '>'
    m_type = NodeType::StartElement;
    m_depth = m_open.size();
    m_isEmpty = empty;
    m_sawRoot = true;
    m_name = name;
    m_open.push_back(std::move(name));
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
    std::string name;
    if (!ReadName(name)) return false;
    SkipSpace();
    if (m_pos >= m_text.size()) return Fail("The document ends inside the end tag '" + name + "'");
    if (m_text[m_pos] != '>') return Fail("'>' was expected to end '" + name + "'");
    ++m_pos;
    if (m_open.empty() || m_open.back() != name)
        return Fail("The end tag '" + name + "' does not match " +
                    (m_open.empty() ? std::string("any open element") : "'" + m_open.back() + "'"));
    m_open.pop_back();
    m_type = NodeType::EndElement;
    m_depth = m_open.size();
    m_isEmpty = false;
    m_attributes.clear();
    m_name = std::move(name);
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
    std::size_t end = m_pos;
    while (end < m_text.size() && IsSpace(m_text[end])) ++end;
    if (end == m_text.size() || m_text[end] == '<') {
        const bool content = !m_open.empty() && afterStart && m_text.substr(end).starts_with("</");
        if (!content) {
            m_pos = end;
            m_type = NodeType::None;
            return true;
        }
    }
    std::string value;
    while (m_pos < m_text.size() && m_text[m_pos] != '<') {
        if (m_text[m_pos] == '&') {
            if (!ReadEntity(value)) return false;
            continue;
        }
        const std::size_t next = m_text.find_first_of("<&", m_pos);
        const std::size_t stop = next == std::string_view::npos ? m_text.size() : next;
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
    m_value = std::move(value);
    m_isWhitespace = whitespace;
    m_attributes.clear();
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
    m_attributes.clear();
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

