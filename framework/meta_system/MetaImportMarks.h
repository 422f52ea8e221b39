#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace VL::MetaSystem {

// The configuration of the authoring tools' import step, which fills the meta assets and the
// balance tables from the data workbook. The running game never reads these marks; they are
// carried with the class descriptors (MetaClass::ImportMarks) for that step alone.

// On a meta class or a list field: the worksheet that fills it.
struct WorkbookLoadAttribute {
    explicit WorkbookLoadAttribute(std::string inSheet) : sheet(std::move(inSheet)) {}
    std::string sheet;
    friend bool operator==(const WorkbookLoadAttribute&, const WorkbookLoadAttribute&) = default;
};

// On a meta class: the sub-folder of the meta resource folder that holds its assets.
struct WorkbookAssetPathAttribute {
    explicit WorkbookAssetPathAttribute(std::string inPath) : path(std::move(inPath)) {}
    std::string path;
    friend bool operator==(const WorkbookAssetPathAttribute&, const WorkbookAssetPathAttribute&) = default;
};

// On a field: the column name that fills it, where it differs from the field's name.
struct WorkbookAliasAttribute {
    explicit WorkbookAliasAttribute(std::string inName) : name(std::move(inName)) {}
    std::string name;
    friend bool operator==(const WorkbookAliasAttribute&, const WorkbookAliasAttribute&) = default;
};

// On a field of a record type: the record's fields are read from columns of the row itself,
// named with this prefix and postfix (both empty unless set).
struct WorkbookFlatAttribute {
    WorkbookFlatAttribute() = default;
    std::string prefix;
    std::string postfix;
    friend bool operator==(const WorkbookFlatAttribute&, const WorkbookFlatAttribute&) = default;
};

// The marks of one field, known by its exact name.
struct MetaFieldImportMarks {
    std::string field;
    std::optional<WorkbookLoadAttribute> load;
    std::optional<WorkbookAliasAttribute> alias;
    std::optional<WorkbookFlatAttribute> flat;
};

// The import marks of one class: its own marks and those of its fields.
class MetaImportMarks {
public:
    std::optional<WorkbookLoadAttribute> load;
    std::optional<WorkbookAssetPathAttribute> assetPath;
    // In the order they were first marked.
    std::vector<MetaFieldImportMarks> fields;

    bool Empty() const { return !load && !assetPath && fields.empty(); }
    // The marks of the field of exactly that name, or null.
    const MetaFieldImportMarks* FindField(std::string_view field) const;
    // The marks of that field, added unmarked when it has none yet.
    MetaFieldImportMarks& FieldMarks(std::string_view field);

    // The game's marks for the class printed as `className` (with or without its namespace:
    // "MetaCar" and "VL.MetaSystem.MetaCar" are the same class here); empty marks for a class
    // the game does not mark. Record types that are not meta classes (MetaAbilityParams) are
    // found the same way.
    static MetaImportMarks ForClassName(std::string_view className);
};

}  // namespace VL::MetaSystem
