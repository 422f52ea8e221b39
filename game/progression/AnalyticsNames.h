#pragma once
#include <string>
#include <string_view>

// Analytics identifiers of an asset named type, underscore, id ("Resource_Gold"): the id is
// the part after the first underscore, the type the part before it; both "Unknown" when the
// name has no underscore.
inline std::string AnalyticsIdOf(std::string_view metaID) {
    const auto at = metaID.find('_');
    return at == std::string_view::npos ? std::string("Unknown") : std::string(metaID.substr(at + 1));
}
inline std::string AnalyticsTypeOf(std::string_view metaID) {
    const auto at = metaID.find('_');
    return at == std::string_view::npos ? std::string("Unknown") : std::string(metaID.substr(0, at));
}
