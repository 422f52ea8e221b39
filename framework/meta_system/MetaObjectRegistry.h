#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "framework/meta_system/MetaObject.h"

namespace VL::MetaSystem {

// Finds meta objects by asset name: what the asset reader and the save file need to resolve
// references. The hub implements it over the objects it has loaded.
class IMetaObjectFinder {
public:
    virtual ~IMetaObjectFinder() = default;
    // The first object in load order whose asset name equals `metaID` exactly (case
    // included), or null.
    virtual MetaObject* FindObject(std::string_view metaID) const = 0;
    // What FindObject(metaID) returns, for a reading that names the objects nearly always in
    // load order (the save file): a finder that keeps that order tries first the object after
    // the one this `cursor` found last, and moves the cursor past the object found. The cursor
    // starts at 0 and means nothing outside the finder that moved it.
    virtual MetaObject* FindNextObject(std::string_view metaID, std::size_t& cursor) const {
        (void)cursor;
        return FindObject(metaID);
    }
};

// Owns meta objects in the order they were added and finds them by name and by class.
// Destroying an object (Clear, or the registry going away) makes every Handle to it absent.
// Main thread only.
class MetaObjectRegistry : public IMetaObjectFinder {
public:
    // Takes the object and returns it. Asset names must be unique across all classes; a name
    // already present is logged as an error, and look-ups by name keep finding the first.
    MetaObject& Add(std::unique_ptr<MetaObject> object);

    MetaObject* FindObject(std::string_view metaID) const override;
    MetaObject* FindNextObject(std::string_view metaID, std::size_t& cursor) const override;
    // Every object that is a T (derived classes included), in order; a new list each call. The
    // objects of a class are sought once, until an object is added or the registry cleared.
    template <class T>
    std::vector<T*> FindObjects() const {
        auto [entry, fresh] = m_byClass.try_emplace(std::type_index(typeid(T)));
        std::vector<const void*>& known = entry->second;
        if (fresh)
            for (const auto& object : m_objects)
                if (const T* typed = dynamic_cast<const T*>(object.get())) known.push_back(typed);
        std::vector<T*> found;
        found.reserve(known.size());
        for (const void* typed : known) found.push_back(static_cast<T*>(const_cast<void*>(typed)));
        return found;
    }

    const std::vector<std::unique_ptr<MetaObject>>& Objects() const { return m_objects; }
    std::size_t Count() const { return m_objects.size(); }
    // Destroys every object.
    void Clear();

private:
    std::vector<std::unique_ptr<MetaObject>> m_objects;
    // Looked up by a view of the name, without a string made for each look-up.
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };
    struct Named {
        MetaObject* object = nullptr;
        // Its place in m_objects.
        std::size_t index = 0;
    };
    std::unordered_map<std::string, Named, NameHash, std::equal_to<>> m_byName;
    // For each object in m_objects, the name m_byName finds it by (a key of the map, which
    // stays in place), or null when an object before it has that name.
    std::vector<const std::string*> m_names;
    // For each class FindObjects was asked for, its objects in order, each as a pointer to that
    // class (so a class reached through several bases is found at the right address).
    mutable std::unordered_map<std::type_index, std::vector<const void*>> m_byClass;
};

}  // namespace VL::MetaSystem
