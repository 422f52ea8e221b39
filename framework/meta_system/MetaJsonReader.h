#pragma once
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "framework/meta_system/IMetaObject.h"
#include "framework/meta_system/MetaObject.h"
#include "framework/meta_system/MetaObjectRegistry.h"
#include "framework/meta_system/MetaType.h"
#include "framework/meta_system/MetaValue.h"

namespace VL::MetaSystem {

// Reads meta objects from their JSON assets through the class descriptors.
//
// The asset format (one file per meta object; the file's name is the object's asset name):
//
//   {
//     "class": "MetaCar",                  the printed name of a registered, creatable class
//     "fields": {                          stored fields of the class and its bases, by exact name
//       "_carLevel": 3,                    Int32: an integer in the int range
//       "speed": 1.5,                      Float: any number in the float range
//       "_unlocked": true,                 Bool
//       "label": "Fast",                   String
//       "_mode": "Hard",                   enumeration: the member's name, case included
//       "_installTime": "01/31/2024 13:05:00",   DateTime in the save file's form
//       "_offset": "00:12:30",             TimeSpan in the save file's form
//       "_avatar": "AvatarA",              reference: the asset name of an object of the
//                                          declared class, or null for none
//       "_lastKeyTime": null,              a nullable value: null for none
//       "_installedItems": ["PartA", null],       arrays and lists: one entry per element
//       "rewards": [{"object": "Gold", "pairs": [["count", 50]]}]   links
//     }
//   }
//
// A link names its object and lists its pairs in order as [name, value]. A pair's value is
// read as the type of the linked object's member of that name (case ignored); for a name the
// object has no member of, as the JSON gives it: an integer as Int32, another number as Float,
// true/false, a string, null for no value.
//
// Objects are read in two passes, so that references may point at any asset: Create makes
// every object, then ReadFields fills each one, resolving names through the loaded objects.
class MetaJsonReader {
public:
    // A new object of the asset's "class", named `name`, its fields as constructed. Null, with
    // an error logged, when the asset is not an object or its class is missing, unknown or
    // abstract.
    static std::unique_ptr<MetaObject> Create(const nlohmann::json& asset, const std::string& name);

    // Assigns the asset's "fields" to `target` directly (no property setter, no change step).
    // A field the class does not have is logged as a warning and ignored; a value of the wrong
    // kind, an unknown reference or a malformed text is logged as an error and leaves that
    // field as it was; the other fields are read. True when every field was read.
    static bool ReadFields(IMetaTarget& target, const nlohmann::json& asset, const IMetaObjectFinder& objects);

    // One value of the declared `type`; MetaError saying what is wrong when `json` is not one.
    static MetaValue ReadValue(const nlohmann::json& json, const MetaType& type, const IMetaObjectFinder& objects);
};

}  // namespace VL::MetaSystem
