/*
 * Builds a mailto link and passes it to the platform, escaping the subject and body byte by byte
 * on the way.
 */
#include "framework/utils/MailHelper.h"

#include "engine/platform/OpenUrl.h"

namespace VL::Utils {

std::string MailHelper::EscapeUriData(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // Unsigned, so that a UTF-8 byte such as 0xC3 shifts to index 12; a negative char would
        // index outside kHex.
        const auto byte = static_cast<unsigned char>(c);
        const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                                (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' ||
                                byte == '~';
        if (unreserved) {
            out += c;
        } else {
            out += '%';
            // High half first: '&' (0x26) becomes %26 and so cannot end the subject early.
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        }
    }
    return out;
}

std::shared_ptr<Engine::OpenUrlRequest> MailHelper::SendMail(std::string_view recipient, std::string_view subject, std::string_view body) {
    std::string url = "mailto:";
    url += recipient;
    url += "?subject=";
    url += EscapeUriData(subject);
    url += "&body=";
    url += EscapeUriData(body);
    return Engine::Platform::OpenUrl(url);
}

}  // namespace VL::Utils
