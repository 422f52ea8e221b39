/*
 * Answers look-ups on class descriptors by walking from the asked class along m_base, so the
 * nearest class that has an entry wins. The Own functions look at one descriptor alone, and the
 * two handler look-ups repeat them at each step of the walk. The pointers returned point into the
 * descriptor that declares the entry, so they stay valid only as long as it does.
 */
#include "framework/meta_system/MetaClass.h"

#include "framework/utils/Extensions.h"

namespace VL::MetaSystem {

using Utils::Extensions;

bool MetaClass::IsSameOrDerivedFrom(const MetaClass& other) const {
    // Compares addresses, not names: MetaClassOf keeps one static descriptor per class, and a
    // second descriptor of the same class would not match.
    for (const MetaClass* c = this; c; c = c->m_base)
        if (c == &other) return true;
    return false;
}

const MetaClass::InstanceHandler* MetaClass::OwnHandler(MetaMessage message) const {
    const InstanceHandler& handler = m_handlers[static_cast<std::size_t>(message)];
    // An unset std::function tests false, so an undeclared message gives null; FindHandler relies
    // on this to go on to the base.
    return handler ? &handler : nullptr;
}

const MetaClass::StaticHandler* MetaClass::OwnStaticHandler(MetaMessage message) const {
    const StaticHandler& handler = m_staticHandlers[static_cast<std::size_t>(message)];
    return handler ? &handler : nullptr;
}

const MetaClass::InstanceHandler* MetaClass::FindHandler(MetaMessage message) const {
    for (const MetaClass* c = this; c; c = c->m_base)
        if (const InstanceHandler* handler = c->OwnHandler(message)) return handler;
    return nullptr;
}

const MetaClass::StaticHandler* MetaClass::FindStaticHandler(MetaMessage message) const {
    for (const MetaClass* c = this; c; c = c->m_base)
        if (const StaticHandler* handler = c->OwnStaticHandler(message)) return handler;
    return nullptr;
}

const MetaProperty* MetaClass::FindProperty(std::string_view name) const {
    for (const MetaClass* c = this; c; c = c->m_base)
        for (const MetaProperty& property : c->m_properties)
            if (Extensions::EqualsIgnoreCase(property.name, name)) return &property;
    return nullptr;
}

const MetaField* MetaClass::FindPublicField(std::string_view name) const {
    // isPublic is tested along with the name, so a private field of a nearer class does not hide a
    // public one further up.
    for (const MetaClass* c = this; c; c = c->m_base)
        for (const MetaField& field : c->m_fields)
            if (field.isPublic && Extensions::EqualsIgnoreCase(field.name, name)) return &field;
    return nullptr;
}

const MetaField* MetaClass::FindField(std::string_view name) const {
    for (const MetaClass* c = this; c; c = c->m_base)
        for (const MetaField& field : c->m_fields)
            if (field.name == name) return &field;
    return nullptr;
}

const WorkbookLoadAttribute* MetaClass::FindWorkbookLoad() const {
    for (const MetaClass* c = this; c; c = c->m_base)
        if (c->m_importMarks.load) return &*c->m_importMarks.load;
    return nullptr;
}

const WorkbookAssetPathAttribute* MetaClass::FindWorkbookAssetPath() const {
    for (const MetaClass* c = this; c; c = c->m_base)
        if (c->m_importMarks.assetPath) return &*c->m_importMarks.assetPath;
    return nullptr;
}

}  // namespace VL::MetaSystem
