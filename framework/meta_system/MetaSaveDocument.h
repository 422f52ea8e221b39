#pragma once
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/meta_system/IMetaObject.h"
#include "framework/meta_system/MetaObjectRegistry.h"
#include "framework/meta_system/MetaReflection.h"
#include "framework/meta_system/MetaXmlReader.h"
#include "framework/meta_system/MetaXmlWriter.h"

namespace VL::MetaSystem {

// The element and attribute names of the save file, and the depths they stand at.
struct MetaSaveNames {
    static constexpr std::string_view SaveElementMeta = "meta";
    static constexpr std::string_view SaveElementComponent = "component";
    static constexpr std::string_view SaveElementObject = "object";
    static constexpr std::string_view SaveElementField = "field";
    static constexpr std::string_view SaveElementNull = "null";
    static constexpr std::string_view SaveElementValue = "value";
    static constexpr std::string_view SaveAttributeID = "id";
    static constexpr std::size_t SaveDepthElement = 1;
    static constexpr std::size_t SaveDepthField = 2;
    static constexpr std::size_t SaveDepthValue = 3;
};

// The save file's document: every persisted field of every meta component and meta object.
//
//   <meta>
//     <component id="MetaFight">            one per component, by class in order of first
//       <null id="m_Stage" />                occurrence; a field whose value is empty
//       <field id="m_Team">                  any other field, in the class's DataFields order
//         <value>CarA</value>                a value in its text form (MetaSaveText)
//         <null />                           an empty element of a list or array
//       </field>
//       <field id="m_Rewards" />             a list or array without elements
//     </component>
//     <object id="CarA">...</object>         one per object, in the hub's load order
//   </meta>
//
// Reading goes field by field by name: ids that name no object, component or persisted field
// are skipped with everything inside, a field that cannot be read keeps its value, and the
// fields read are assigned directly (no setter, no hook, no listener, no save mark). A whole
// number outside its field's range (MetaDataAttribute::Range), or beyond 32 bits, is read as
// the nearer bound, and a value against its field's rule (MetaDataAttribute::Rule) as the rule
// says, each with a warning naming the field. A null where a number, a flag, an enumeration, a
// date or a span belongs cannot be read, as a text that is no number cannot. An object,
// component or field the file holds more than once is read from its last copy, with one
// warning for the document naming the first one repeated.
class MetaSaveDocument : public MetaSaveNames {
public:
    // Finds a meta component by its metaID, or null.
    using ComponentFinder = std::function<IMetaTarget*(std::string_view metaID)>;

    // Writes the document: the components, then the objects, each group of a class through
    // MetaReflection::ForeachType (an unregistered class is logged and left out).
    static void Save(MetaXmlWriter& xml, const std::vector<IMetaTarget*>& components,
                     const std::vector<IMetaTarget*>& objects);

    // Reads a document and assigns what it holds. True when the whole document was read;
    // false on an error of the document itself (malformed or truncated XML), which ends the
    // reading with `error` set and keeps every field assigned before it. A field that cannot
    // be converted is no such error: it keeps its value and the reading goes on, and when
    // `unreadable` is given one line naming the field and its text is added to it.
    static bool Load(MetaXmlReader& xml, const IMetaObjectFinder& objects, const ComponentFinder& components,
                     std::string* error = nullptr, std::vector<std::string>* unreadable = nullptr);

    // The entries of one field element: a "value" child's text, or nullopt for a "null" child.
    // The texts are views of the document, or of `joined` for a text the file gives in pieces
    // (around a comment, say); they are valid while the document is and until the next
    // ReadEntries.
    struct Entries {
        // The field element itself is a "null": the value is empty.
        bool isNull = false;
        std::vector<std::optional<std::string_view>> items;
        std::deque<std::string> joined;
        // Set when the content cannot be a value (a child of another name); the field fails.
        std::string fault;
    };
    // Reads the field element the reader is on through its end tag. False on an error of the
    // document.
    static bool ReadEntries(MetaXmlReader& xml, Entries& entries);
    // The value the entries give for the declared `type` (Load(reader, type)); MetaError when
    // they give none.
    static MetaValue ToValue(const Entries& entries, const MetaType& type, const IMetaObjectFinder& objects);

    // "Meta: the saved field '<field>' of '<target>' <what>": the warning of a saved value not
    // read as the file gives it, from the reader's ranges and rules and from the checks a class
    // makes once the whole file is read.
    static void WarnSavedField(const IMetaTarget& target, std::string_view field, const std::string& what);

private:
    static void LoadField(MetaXmlReader& xml, IMetaTarget& target, const MetaReflection::DataField& field,
                          const IMetaObjectFinder& objects, Entries& entries, bool& documentOk,
                          std::vector<std::string>* unreadable);
};

}  // namespace VL::MetaSystem
