#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "framework/meta_system/MetaLink.h"
#include "framework/meta_system/MetaObjectRegistry.h"
#include "framework/meta_system/MetaType.h"
#include "framework/meta_system/MetaValue.h"

namespace VL::MetaSystem {

// The text form of one value in the save file, one fixed form per kind, independent of any
// culture; reading accepts what writing produces:
//
//   meta-object reference  the asset name; read by exact name, and empty when no object has
//                          it or the object is not of the declared class
//   32-bit integer         decimal digits, "-" before negatives
//   32-bit float           up to 7 significant digits, a point, exponent form for very large
//                          and very small values ("1.5", "1E+08"); a comma reads as a
//                          thousands separator
//   boolean                "True" / "False"; read without regard to case
//   enumeration            the member's name; read as the name (case included) or as the
//                          number of a member; anything else is no value of the type
//   string                 the text itself
//   time span              [-][d.]hh:mm:ss[.fffffff]
//   date and time          MM/dd/yyyy HH:mm:ss, no fraction, no time zone
//   nullable value         the form of the underlying kind
//   link                   a JSON object naming the linked object and listing its pairs, as
//                          the meta-object assets write links:
//                          {"object":"Gold","pairs":[["count",50]]}; a pair's value reads
//                          as the type of the object's member of that name
//   anything else          the value's type name, which reads as no value (an error)
//
// Reading errors are MetaError with a message saying what is wrong.
class MetaSaveText {
public:
    // The text form of `value` as a value of the declared `type` (SaveString).
    static std::string SaveString(const MetaValue& value, const MetaType& type);

    // Reads a value of the declared `type` from `text` (LoadString). No text (an empty entry
    // of the file) gives an empty reference for object references, strings and links, 0 for
    // a float, and is an error for the other kinds. Nullable types read as their underlying
    // kind. Object names are resolved through `objects`.
    static MetaValue LoadString(std::optional<std::string_view> text, const MetaType& type,
                                const IMetaObjectFinder& objects);

    // The text form of a link, and its reading.
    static std::string LinkText(const MetaLink& link);
    static MetaValue ReadLink(std::string_view text, const IMetaObjectFinder& objects);
};

}  // namespace VL::MetaSystem
