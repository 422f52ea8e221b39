/*
 * Applies a link's property/value pairs to its linked object, and orders links against one
 * another. Invoke walks the pairs in order, reads the object's current value, combines it with the
 * pair's value in Inc or Dec, and writes the result back through SetProperty; Set goes straight to
 * the write. Integer results pass through Saturate, so they stop at the int32 limits. Names are
 * matched by a linear scan that ignores case, and Add runs that scan first so that a link never
 * holds two pairs of one name.
 */
#include "framework/meta_system/MetaLink.h"

#include <limits>

#include "framework/meta_system/MetaObject.h"
#include "framework/utils/Extensions.h"

namespace VL::MetaSystem {
namespace {

using Utils::Extensions;

std::string TypeNameOrNull(const MetaValue& value) {
    return value.IsEmpty() ? std::string("null") : value.TypeName();
}

}  // namespace

// The caller must do its arithmetic in 64 bits before the call: 2147483647 + 1 arrives here as
// 2147483648 and comes back as 2147483647.
int32_t Saturate(int64_t value) {
    if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

int32_t SaturatingAdd(int32_t a, int32_t b) { return Saturate(int64_t{a} + b); }

MetaLink::MetaLink(MetaObject* metaObject) : m_MetaObject(metaObject) {}

MetaLink::MetaLink(MetaObject* metaObject, std::string property, MetaValue value) : m_MetaObject(metaObject) {
    m_Properties.emplace_back(std::move(property), std::move(value));
}

MetaObject* MetaLink::GetMetaObject() const { return m_MetaObject.Get(); }

void MetaLink::Add(std::string property, MetaValue value) {
    if (Contains(property)) throw MetaError("An item with the same key has already been added. Key: " + property);
    m_Properties.emplace_back(std::move(property), std::move(value));
}

void MetaLink::Remove(std::string_view property) {
    for (auto it = m_Properties.begin(); it != m_Properties.end(); ++it) {
        if (Extensions::EqualsIgnoreCase(it->first, property)) {
            // The erase invalidates the iterator, so the loop must end here; Add admits no
            // duplicates, so there is no second match to look for.
            m_Properties.erase(it);
            return;
        }
    }
}

// The result points into m_Properties, so a later Add or Remove on this link can leave it
// dangling.
const MetaValue* MetaLink::Find(std::string_view metaProperty) const {
    for (const Pair& pair : m_Properties)
        if (Extensions::EqualsIgnoreCase(pair.first, metaProperty)) return &pair.second;
    return nullptr;
}

void MetaLink::Invoke(MetaActionType actionType) const {
    // Pairs are read by index and the count re-read, so that a hook that changes this link
    // while it is being applied cannot leave a dangling iterator.
    for (std::size_t i = 0; i < m_Properties.size(); ++i) {
        // Fetched again for each pair, since a hook run by the previous SetProperty may have
        // destroyed the object. A link without pairs never gets here, so it does nothing even when
        // its object is missing.
        MetaObject* target = m_MetaObject.Get();
        if (!target) throw MetaError("MetaLink: the linked meta object is missing");
        // Name and value are copied because a hook that adds or removes pairs can move or destroy
        // the originals during SetProperty.
        const std::string name = m_Properties[i].first;
        const MetaValue value = m_Properties[i].second;
        if (actionType == MetaActionType::Set) {
            target->SetProperty(name, value);
            continue;
        }
        const MetaValue current = target->GetPropertyValue(name);
        if (current.IsEmpty())
            throw MetaError("MetaLink: '" + target->metaID() + "' has no value named '" + name + "'");
        // There is no floor at zero: a current value of 3 and a Dec pair of 5 hand -2 to
        // SetProperty.
        target->SetProperty(name, actionType == MetaActionType::Inc ? Inc(current, value) : Dec(current, value));
    }
}

int MetaLink::CompareTo(const MetaLink& other) const {
    const MetaObject* a = GetMetaObject();
    const MetaObject* b = other.GetMetaObject();
    if (a && b) {
        if (const int byObject = a->CompareTo(*b); byObject != 0) return byObject;
    } else if (a != b) {
        // Reached when exactly one object is missing; two links that both lack one fall through to
        // the pair counts.
        return a ? 1 : -1;
    }
    return Count() < other.Count() ? -1 : (Count() > other.Count() ? 1 : 0);
}

int MetaLink::CompareTo(const MetaValue& obj) const {
    const MetaLink* other = obj.Link();
    if (!other) throw MetaError("Argument is not MetaLink");
    return CompareTo(*other);
}

MetaValue MetaLink::Inc(const MetaValue& a, const MetaValue& b) {
    if (a.Kind() == b.Kind()) {
        // The kinds are known to be equal here, which is what allows b's pointer to be
        // dereferenced without its own check.
        if (const int32_t* x = a.Int32()) return MetaValue(SaturatingAdd(*x, *b.Int32()));
        if (const float* x = a.Float()) return MetaValue(*x + *b.Float());
        if (a.Bool()) return a;
    }
    throw MetaError("Cannot add '" + TypeNameOrNull(a) + "' to '" + TypeNameOrNull(b) + "'");
}

MetaValue MetaLink::Dec(const MetaValue& a, const MetaValue& b) {
    if (a.Kind() == b.Kind()) {
        if (const int32_t* x = a.Int32()) return MetaValue(Saturate(int64_t{*x} - *b.Int32()));
        if (const float* x = a.Float()) return MetaValue(*x - *b.Float());
    }
    throw MetaError("Cannot sub '" + TypeNameOrNull(a) + "' from '" + TypeNameOrNull(b) + "'");
}

}  // namespace VL::MetaSystem
