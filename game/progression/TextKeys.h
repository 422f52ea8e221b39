#pragma once
#include <cctype>
#include <string>
#include <string_view>

// `text` without leading and trailing spaces, tabs and line breaks.
inline std::string TrimmedText(std::string_view text) {
    const auto begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string_view::npos) return {};
    return std::string(text.substr(begin, text.find_last_not_of(" \t\r\n") - begin + 1));
}

// `text` with ASCII letters in lower case, whatever the machine's locale.
inline std::string LowerAscii(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower;
}
