#pragma once
#include <string>

namespace VL::MetaSystem {

// Anything the type registry describes, sends messages to, resets and saves: a meta object or
// a meta component. Its class is its exact dynamic C++ class.
class IMetaTarget {
public:
    virtual ~IMetaTarget() = default;
    // The identifier under which the save file and the hub's look-ups know the target.
    virtual std::string metaID() const = 0;
};

// A data object of the meta game (MetaObject): metaID is its asset name.
class IMetaObject : public IMetaTarget {};

// A meta manager on the hub's scene object (MetaComponent<T>): metaID is its class's name.
class IMetaComponent : public IMetaTarget {};

}  // namespace VL::MetaSystem
