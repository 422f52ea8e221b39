#include "framework/meta_system/MetaXmlWriter.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace VL::MetaSystem {
namespace {

constexpr std::string_view Replacement = "\xEF\xBF\xBD";  // U+FFFD

// What a byte asks of the escaper: nothing (copied as it is), an escape, or a look at the
// UTF-8 sequence it starts.
enum ByteClass : uint8_t { Plain, Special, Multibyte };

constexpr std::array<uint8_t, 256> Classes(bool attribute) {
    std::array<uint8_t, 256> classes{};
    for (int c = 0; c < 0x20; ++c) classes[c] = Special;
    classes['\t'] = attribute ? Special : Plain;
    classes['\n'] = attribute ? Special : Plain;
    classes['&'] = classes['<'] = classes['>'] = Special;
    if (attribute) classes['"'] = Special;
    classes[0x7F] = Special;
    for (int c = 0x80; c < 0x100; ++c) classes[c] = Multibyte;
    return classes;
}

constexpr std::array<uint8_t, 256> TextClasses = Classes(false);
constexpr std::array<uint8_t, 256> AttributeClasses = Classes(true);

// The escape of a special byte, empty for a control character XML cannot hold.
std::string_view EscapeOf(unsigned char c) {
    switch (c) {
        case '&': return "&amp;";
        case '<': return "&lt;";
        case '>': return "&gt;";
        case '"': return "&quot;";
        case '\t': return "&#x9;";
        case '\n': return "&#xA;";
        case '\r': return "&#xD;";
        case 0x7F: return "&#x7F;";
        default: return {};
    }
}

bool Continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The bytes of a word equal to zero, as a mask of their high bits (exact for "any").
constexpr uint64_t Ones = 0x0101010101010101ull;
constexpr uint64_t Highs = 0x8080808080808080ull;
uint64_t ZeroBytes(uint64_t word) { return (word - Ones) & ~word & Highs; }

// True when one of the eight bytes of `word` is not printable ASCII needing no escape: below
// a blank, DEL or above, '&', '<', '>' and, in an attribute, '"'. Names and numbers, nearly all
// a save writes, are passed over a word at a time.
bool WordNeedsLook(uint64_t word, bool attribute) {
    uint64_t hits = word & Highs;                                 // 0x80 and above
    hits |= (word - 0x20 * Ones) & ~word & Highs;                 // below a blank
    hits |= ZeroBytes(word ^ (0x7F * Ones));                      // DEL
    hits |= ZeroBytes((word | 0x02 * Ones) ^ (0x3E * Ones));      // '<' (0x3C) and '>' (0x3E)
    if (attribute) hits |= ZeroBytes((word | 0x04 * Ones) ^ (0x26 * Ones));  // '"' (0x22) and '&' (0x26)
    else hits |= ZeroBytes(word ^ (0x26 * Ones));                 // '&'
    return hits != 0;
}

// The length of the run of bytes at the start of `text` that are copied as they are, found
// eight at a time; the bytes after it are looked at one by one.
std::size_t PlainWords(std::string_view text, bool attribute) {
    std::size_t i = 0;
    while (text.size() - i >= 8) {
        uint64_t word = 0;
        std::memcpy(&word, text.data() + i, 8);
        if (WordNeedsLook(word, attribute)) return i;
        i += 8;
    }
    // The last few bytes, filled up with plain ones.
    if (i < text.size()) {
        uint64_t word = 0x61 * Ones;  // 'a'
        std::memcpy(&word, text.data() + i, text.size() - i);
        if (!WordNeedsLook(word, attribute)) i = text.size();
    }
    return i;
}

// The length of the well-formed UTF-8 sequence of an XML character at the start of `text`
// (whose first byte is 0x80 or above), or 0 when there is none.
std::size_t XmlSequenceLength(std::string_view text) {
    const auto at = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = at(0);
    if (lead >= 0xC2 && lead <= 0xDF) return text.size() >= 2 && Continuation(at(1)) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        if (text.size() < 3 || !Continuation(at(1)) || !Continuation(at(2))) return 0;
        if (lead == 0xE0 && at(1) < 0xA0) return 0;  // overlong
        if (lead == 0xED && at(1) >= 0xA0) return 0;  // a surrogate
        if (lead == 0xEF && at(1) == 0xBF && (at(2) == 0xBE || at(2) == 0xBF)) return 0;  // U+FFFE, U+FFFF
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        if (text.size() < 4 || !Continuation(at(1)) || !Continuation(at(2)) || !Continuation(at(3))) return 0;
        if (lead == 0xF0 && at(1) < 0x90) return 0;  // overlong
        if (lead == 0xF4 && at(1) >= 0x90) return 0;  // beyond U+10FFFF
        return 4;
    }
    return 0;
}

}  // namespace

void MetaXmlWriter::Reserve(std::size_t bytes) {
    if (bytes > m_out.size()) m_out.resize(bytes);
}

void MetaXmlWriter::Grow(std::size_t n) {
    m_out.resize(std::max({m_size + n, 2 * m_out.size(), std::size_t{256}}));
}

void MetaXmlWriter::Escape(std::string_view text, bool attribute) {
    const std::array<uint8_t, 256>& classes = attribute ? AttributeClasses : TextClasses;
    std::size_t run = 0;
    std::size_t i = PlainWords(text, attribute);
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        const uint8_t kind = classes[c];
        if (kind == Plain) {
            ++i;
            continue;
        }
        if (kind == Multibyte) {
            if (const std::size_t length = XmlSequenceLength(text.substr(i))) {
                i += length;
                continue;
            }
        }
        Put(text.substr(run, i - run));
        std::string_view escaped = kind == Special ? EscapeOf(c) : std::string_view();
        if (escaped.empty()) {
            escaped = Replacement;
            ++m_replaced;
        }
        Put(escaped);
        run = ++i;
    }
    Put(text.substr(run));
}

void MetaXmlWriter::MarkupAround(std::string_view before, std::string_view text, std::string_view after) {
    if (PlainWords(text, true) != text.size()) {
        Markup(before);
        MarkupText(text, true);
        Markup(after);
        return;
    }
    char* at = MarkupRoom(before.size() + text.size() + after.size());
    at = Copy(at, before);
    at = Copy(at, text);
    Commit(Copy(at, after));
}

void MetaXmlWriter::NewLine(std::size_t depth) {
    if (m_size > 0) Put('\n');
    const std::size_t n = 2 * depth;
    if (m_out.size() - m_size < n) Grow(n);
    std::memset(m_out.data() + m_size, ' ', n);
    m_size += n;
}

void MetaXmlWriter::CloseStartTag() {
    if (!m_startTagOpen) return;
    Put('>');
    m_startTagOpen = false;
}

void MetaXmlWriter::StartElement(std::string_view name) {
    CloseStartTag();
    bool indent = true;
    if (!m_open.empty()) {
        Open& parent = m_open.back();
        parent.hasContent = true;
        // Inside text, a line break would change the text.
        indent = !parent.hasText;
    }
    if (indent) NewLine(m_open.size());
    Put('<');
    m_open.push_back(Open{m_size, name.size(), false, false});
    Put(name);
    m_startTagOpen = true;
}

void MetaXmlWriter::Attribute(std::string_view name, std::string_view value) {
    Put(' ');
    Put(name);
    Put("=\"");
    Escape(value, true);
    Put('"');
}

void MetaXmlWriter::Text(std::string_view text) {
    if (text.empty()) return;
    CloseStartTag();
    if (!m_open.empty()) {
        m_open.back().hasContent = true;
        m_open.back().hasText = true;
    }
    Escape(text, false);
}

void MetaXmlWriter::EndElement() {
    if (m_open.empty()) return;
    const Open element = m_open.back();
    m_open.pop_back();
    if (!element.hasContent) {
        Put(" />");
        m_startTagOpen = false;
        return;
    }
    if (!element.hasText) NewLine(m_open.size());
    // Room first, so that the name is copied from where it stays.
    if (m_out.size() - m_size < element.nameLength + 3) Grow(element.nameLength + 3);
    Put("</");
    Put(std::string_view(m_out.data() + element.nameAt, element.nameLength));
    Put('>');
}

void MetaXmlWriter::ElementString(std::string_view name, std::string_view text) {
    StartElement(name);
    Text(text);
    EndElement();
}

std::string MetaXmlWriter::TakeDocument() {
    m_out.resize(m_size);
    std::string document = std::move(m_out);
    m_out.clear();
    m_size = 0;
    m_open.clear();
    m_startTagOpen = false;
    m_replaced = 0;
    return document;
}

}  // namespace VL::MetaSystem
