/*
 * Keeps one process-wide map from type name to factory in a function-local static, so it is built
 * on first use, even from another file's static initialiser. Registering a name again replaces its
 * factory.
 */
#include "engine/animation/StateMachineBehaviour.h"

#include <map>

namespace Engine {
namespace {
std::map<std::string, StateBehaviourJsonFactory, std::less<>>& Types() {
    static std::map<std::string, StateBehaviourJsonFactory, std::less<>> types;
    return types;
}
}  // namespace

void StateBehaviourRegistry::Register(std::string typeName, StateBehaviourJsonFactory factory) {
    Types()[std::move(typeName)] = std::move(factory);
}

void StateBehaviourRegistry::Unregister(std::string_view typeName) {
    auto it = Types().find(typeName);
    if (it != Types().end()) Types().erase(it);
}

// The pointer leads into a map node: other registrations leave it valid, unregistering this name
// does not.
const StateBehaviourJsonFactory* StateBehaviourRegistry::Find(std::string_view typeName) {
    auto it = Types().find(typeName);
    return it == Types().end() ? nullptr : &it->second;
}

}  // namespace Engine
