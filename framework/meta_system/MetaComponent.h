#pragma once
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/TypeName.h"
#include "framework/meta_system/IMetaObject.h"

namespace VL::MetaSystem {

// The simple name of a printed class name, without its namespace: "MetaFight" for both
// "MetaFight" and "VL.MetaSystem.MetaFight".
std::string SimpleClassName(std::string_view fullName);

// A meta manager that sits on the hub's scene object (balance tables, constants, the fight
// record, the trusted clock ...), generic over its own class T. It takes part in the hub's
// messages, reset and save only; its metaID is the simple name of T ("MetaFight"), the id of
// its element in the save file.
//
// Its life as a manager is that of the persistent manager singleton; until that base is in
// place this derives from Engine::Component, which is all the registry and the hub need of it.
template <class T>
class MetaComponent : public Engine::Component, public IMetaComponent {
public:
    std::string metaID() const override {
        static const std::string id = SimpleClassName(Engine::TypeNameOf<T>());
        return id;
    }
};

}  // namespace VL::MetaSystem
