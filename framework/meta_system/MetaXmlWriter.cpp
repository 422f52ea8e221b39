#include "framework/meta_system/MetaXmlWriter.h"

#include <cstring>

namespace VL::MetaSystem {
namespace {

// Appends `text`, escaping each character for which `replacement` gives a text; the runs of
// characters between them are appended whole.
template <class Replacement>
void AppendEscaped(std::string& out, std::string_view text, Replacement replacement) {
    std::size_t run = 0;
    char reference[8];
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::string_view escaped = replacement(static_cast<unsigned char>(text[i]), reference);
        if (escaped.empty()) continue;
        out.append(text.data() + run, i - run);
        out.append(escaped);
        run = i + 1;
    }
    out.append(text.data() + run, text.size() - run);
}

// "&#xH;" for a control character, which XML cannot hold as such.
std::string_view CharacterReference(unsigned char c, char* buffer) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::size_t n = 0;
    buffer[n++] = '&';
    buffer[n++] = '#';
    buffer[n++] = 'x';
    if (c >= 16) buffer[n++] = digits[c >> 4];
    buffer[n++] = digits[c & 15];
    buffer[n++] = ';';
    return std::string_view(buffer, n);
}

}  // namespace

void MetaXmlWriter::EscapeText(std::string& out, std::string_view text) {
    AppendEscaped(out, text, [](unsigned char c, char* buffer) -> std::string_view {
        switch (c) {
            case '&': return "&amp;";
            case '<': return "&lt;";
            case '>': return "&gt;";
            case '\n':
            case '\t': return {};
            default: return (c < 0x20 || c == 0x7F) ? CharacterReference(c, buffer) : std::string_view();
        }
    });
}

void MetaXmlWriter::EscapeAttribute(std::string& out, std::string_view value) {
    AppendEscaped(out, value, [](unsigned char c, char* buffer) -> std::string_view {
        switch (c) {
            case '&': return "&amp;";
            case '<': return "&lt;";
            case '>': return "&gt;";
            case '"': return "&quot;";
            default: return (c < 0x20 || c == 0x7F) ? CharacterReference(c, buffer) : std::string_view();
        }
    });
}

void MetaXmlWriter::NewLine(std::size_t depth) {
    if (!m_out.empty()) m_out += '\n';
    m_out.append(2 * depth, ' ');
}

void MetaXmlWriter::CloseStartTag() {
    if (!m_startTagOpen) return;
    m_out += '>';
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
    m_out += '<';
    m_open.push_back(Open{m_out.size(), name.size(), false, false});
    m_out.append(name);
    m_startTagOpen = true;
}

void MetaXmlWriter::Attribute(std::string_view name, std::string_view value) {
    m_out += ' ';
    m_out.append(name);
    m_out += "=\"";
    EscapeAttribute(m_out, value);
    m_out += '"';
}

void MetaXmlWriter::Text(std::string_view text) {
    if (text.empty()) return;
    CloseStartTag();
    if (!m_open.empty()) {
        m_open.back().hasContent = true;
        m_open.back().hasText = true;
    }
    EscapeText(m_out, text);
}

void MetaXmlWriter::EndElement() {
    if (m_open.empty()) return;
    const Open element = m_open.back();
    m_open.pop_back();
    if (!element.hasContent) {
        m_out += " />";
        m_startTagOpen = false;
        return;
    }
    if (!element.hasText) NewLine(m_open.size());
    m_out += "</";
    // The name is copied out of the buffer, which the append may move.
    const std::size_t at = m_out.size();
    m_out.resize(at + element.nameLength);
    std::memcpy(m_out.data() + at, m_out.data() + element.nameAt, element.nameLength);
    m_out += '>';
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
    return document;
}

}  // namespace VL::MetaSystem
