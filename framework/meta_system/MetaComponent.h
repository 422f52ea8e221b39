#pragma once
#include <string>
#include <string_view>

#include "framework/utils/Singleton.h"
#include "engine/core/TypeName.h"
#include "framework/meta_system/IMetaObject.h"

namespace VL::MetaSystem {

// The simple name of a printed class name, without its namespace: "MetaFight" for both
// "MetaFight" and "VL.MetaSystem.MetaFight".
std::string SimpleClassName(std::string_view fullName);

// A meta manager that sits on the hub's scene object (balance tables, constants, the fight
// record, the trusted clock ...), generic over its own class T. It takes part in the hub's
// messages, reset and save only; its metaID is the simple name of T ("MetaFight"), the id of
// its element in the save file. Its life as a manager (registration, initialisation,
// finalisation) is that of the persistent manager singleton.
template <class T>
class MetaComponent : public VL::Utils::Singleton<T>, public IMetaComponent {
public:
    std::string metaID() const override {
        static const std::string id = SimpleClassName(Engine::TypeNameOf<T>());
        return id;
    }
};

}  // namespace VL::MetaSystem
