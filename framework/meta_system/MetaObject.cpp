/*
 * Reads and writes an object's members by name, and carries a change from the object to whatever
 * follows it. Name access gets the class record from MetaReflection and tries properties before
 * public fields. A property's setter may lead through PropertySetter to PropagateChange, which
 * informs the object itself, then its dependents, then the hub. Ordering rests on CompareNames,
 * which looks at letter case only when nothing else separates two names.
 */
#include "framework/meta_system/MetaObject.h"

#include "framework/meta_system/IMetaChangeSink.h"
#include "framework/meta_system/MetaReflection.h"

namespace VL::MetaSystem {
namespace {

// Only A to Z are folded; other bytes, including those of multi-byte UTF-8 characters, pass
// unchanged, so the result does not depend on the locale.
char Fold(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }

int Sign(int value) { return value < 0 ? -1 : (value > 0 ? 1 : 0); }

}  // namespace

MetaValue MetaObject::GetPropertyValue(std::string_view metaProperty) const {
    const MetaReflection::Type* record = MetaReflection::FindType(*this);
    if (!record) return {};
    if (const MetaProperty* property = record->Class().FindProperty(metaProperty)) return property->get(*this);
    if (const MetaField* field = record->Class().FindPublicField(metaProperty)) return field->get(*this);
    return {};
}

bool MetaObject::SetProperty(std::string_view metaProperty, const MetaValue& value) {
    const MetaReflection::Type* record = MetaReflection::FindType(*this);
    if (!record) return false;
    if (const MetaProperty* property = record->Class().FindProperty(metaProperty)) {
        if (!property->set) throw MetaError("Property set method not found.");
        property->set(*this, value);
        return true;
    }
    if (const MetaField* field = record->Class().FindPublicField(metaProperty)) {
        field->set(*this, value);
        return true;
    }
    return false;
}

std::optional<std::string> MetaObject::ResolveKey(std::string_view key) const {
    const MetaValue value = GetPropertyValue(key);
    if (value.IsEmpty()) return std::nullopt;
    return value.ToText();
}

// The list belongs to the object being watched and holds a handle to this one, so a dependent that
// is destroyed later is skipped by PropagateChange.
void MetaObject::DependsOn(MetaObject& metaObject) { metaObject.m_dependencies.emplace_back(this); }

int MetaObject::CompareTo(const MetaObject& other) const { return CompareNames(metaID(), other.metaID()); }

int MetaObject::CompareTo(const MetaValue& obj) const {
    const MetaObject* other = obj.Object();
    if (!other) throw MetaError("Argument is not MetaObject");
    return CompareTo(*other);
}

int MetaObject::CompareNames(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const char x = Fold(a[i]);
        const char y = Fold(b[i]);
        // Compared as unsigned, so bytes above 127 sort after ASCII whether or not the platform's
        // char is signed.
        if (x != y) return static_cast<unsigned char>(x) < static_cast<unsigned char>(y) ? -1 : 1;
    }
    // Length decides before case does: "Car" comes before "car2" because it is shorter.
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    // Only names that differ at most in case get this far. For "Car" against "car" the first
    // letters differ and a's is upper case, so the result is 1 and "car" sorts first.
    for (std::size_t i = 0; i < n; ++i) {
        if (a[i] != b[i]) {
            if (Fold(a[i]) == Fold(b[i])) return IsUpper(a[i]) ? 1 : -1;
            return Sign(static_cast<unsigned char>(a[i]) - static_cast<unsigned char>(b[i]));
        }
    }
    return 0;
}

bool MetaObject::OnPropertyWillChange(const std::string&, const MetaValue&, const MetaValue&) { return true; }

void MetaObject::OnPropertyChanged(const std::string&, const MetaValue&, const MetaValue&) {}

void MetaObject::OnDependencyChanged(MetaObject&, const std::string&, const MetaValue&, const MetaValue&) {}

void MetaObject::PropagateChange(const std::string& propertyName, const MetaValue& before, const MetaValue& after) {
    const IMetaChangeSink* sink = IMetaChangeSink::Current();
    // PropertySetter has already assigned the field, so switching events off silences a change but
    // does not prevent it.
    if (!sink || !sink->EventsEnabled()) return;
    OnPropertyChanged(propertyName, before, after);
    for (std::size_t i = 0; i < m_dependencies.size(); ++i) {
        // Copied: a dependent may declare a new dependency on this object, growing the list.
        const Engine::Handle<MetaObject> dependent = m_dependencies[i];
        if (MetaObject* object = dependent.Get()) object->OnDependencyChanged(*this, propertyName, before, after);
    }
    // Asked for again because the hooks above may have changed or removed the current sink.
    if (IMetaChangeSink* hub = IMetaChangeSink::Current()) hub->OnPropertyChanged(*this, propertyName);
}

}  // namespace VL::MetaSystem
