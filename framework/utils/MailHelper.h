#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "engine/platform/OpenUrl.h"

namespace VL::Utils {

// Opens the device's mail program with a prepared message (the support function of the
// settings screen).
class MailHelper {
public:
    // Opens "mailto:" + recipient + "?subject=" + subject + "&body=" + body through the
    // platform's open-URL service, with subject and body percent-encoded (EscapeUriData). The
    // recipient is inserted unchanged, so it must be the game's own address, never user text.
    // Returns the request, on which the device reports whether a mail program took it.
    static std::shared_ptr<Engine::OpenUrlRequest> SendMail(std::string_view recipient, std::string_view subject, std::string_view body);

    // `text` as URI data: every byte other than ASCII letters, digits and - . _ ~ written as
    // %XX (upper-case hex), so a UTF-8 character becomes one %XX per byte.
    static std::string EscapeUriData(std::string_view text);
};

}  // namespace VL::Utils
