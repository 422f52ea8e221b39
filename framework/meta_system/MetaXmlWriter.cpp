#include "framework/meta_system/MetaXmlWriter.h"

namespace VL::MetaSystem {
namespace {

void CharacterReference(std::string& out, unsigned char c) {
    static constexpr char digits[] = "0123456789ABCDEF";
    out += "&#x";
    if (c >= 16) out += digits[c >> 4];
    out += digits[c & 15];
    out += ';';
}

}  // namespace

void MetaXmlWriter::EscapeText(std::string& out, std::string_view text) {
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        switch (ch) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '\n':
            case '\t': out += ch; break;
            default:
                if (c < 0x20 || c == 0x7F) CharacterReference(out, c);
                else out += ch;
        }
    }
}

void MetaXmlWriter::EscapeAttribute(std::string& out, std::string_view value) {
    for (const char ch : value) {
        const auto c = static_cast<unsigned char>(ch);
        switch (ch) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default:
                if (c < 0x20 || c == 0x7F) CharacterReference(out, c);
                else out += ch;
        }
    }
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
    m_out.append(name);
    m_open.push_back(Open{std::string(name), false, false});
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
    const Open element = std::move(m_open.back());
    m_open.pop_back();
    if (!element.hasContent) {
        m_out += " />";
        m_startTagOpen = false;
        return;
    }
    if (!element.hasText) NewLine(m_open.size());
    m_out += "</";
    m_out += element.name;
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
