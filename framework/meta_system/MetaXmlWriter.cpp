#include "framework/meta_system/MetaXmlWriter.h"

#include <algorithm>
#include <array>
#include <cstdint>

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

void MetaXmlWriter::Reserve(std::size_t bytes) { m_out.reserve(bytes); }

void MetaXmlWriter::Escape(std::string_view text, bool attribute) {
    const std::array<uint8_t, 256>& classes = attribute ? AttributeClasses : TextClasses;
    std::size_t run = 0;
    std::size_t i = 0;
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

void MetaXmlWriter::NewLine(std::size_t depth) {
    if (!m_out.empty()) Put('\n');
    m_out.append(2 * depth, ' ');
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
    m_open.push_back(Open{m_out.size(), name.size(), false, false});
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
    m_out.reserve(m_out.size() + element.nameLength + 3);
    Put("</");
    m_out.append(m_out, element.nameAt, element.nameLength);
    Put('>');
}

void MetaXmlWriter::ElementString(std::string_view name, std::string_view text) {
    StartElement(name);
    Text(text);
    EndElement();
}

std::string MetaXmlWriter::TakeDocument() {
    std::string document = std::move(m_out);
    m_out.clear();
    m_open.clear();
    m_startTagOpen = false;
    m_replaced = 0;
    return document;
}

}  // namespace VL::MetaSystem
