#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace VL::Utils {

// A language code ("de", lower case) and a region code ("AT", upper case; may be empty).
struct SystemLanguageCodes {
    std::string language;
    std::string region;

    friend bool operator==(const SystemLanguageCodes&, const SystemLanguageCodes&) = default;
};

// The user's language as a desktop system states it: the environment variables LANGUAGE (a
// list of names separated by ':', the first usable one wins), then the messages locale, which
// is the first of LC_ALL, LC_MESSAGES and LANG that is set and not empty. A messages locale of
// "C" or "POSIX" names no language.
class SystemLanguage {
public:
    // The value of an environment variable, none when it is not set.
    using EnvironmentReader = std::function<std::optional<std::string>(const char* name)>;

    // The codes of a POSIX locale name "ll[_RR][.codeset][@modifier]": a language of two or three
    // ASCII letters and a region of two letters or three digits. None for "C", "POSIX" and any
    // other name that does not have this form.
    static std::optional<SystemLanguageCodes> ParseLocaleName(std::string_view name);

    // The codes that `read` gives, in the order above; none when no variable names a language.
    static std::optional<SystemLanguageCodes> FromEnvironment(const EnvironmentReader& read);
    // The same over this process's environment.
    static std::optional<SystemLanguageCodes> FromProcessEnvironment();
};

}  // namespace VL::Utils
