/*
 * Keeps one map from names to object handles, and a lookup that meets a dead handle drops the
 * entry on the way. Waking claims a name through that same lookup, and destruction gives back the
 * name stored at registration, whatever the public field holds by then.
 */
#include "game/shell/NamedObject.h"

#include <stdexcept>
#include <unordered_map>

#include "engine/core/Handle.h"

namespace {

std::unordered_map<std::string, Engine::Handle<Engine::GameObject>>& NamedObjects() {
    static std::unordered_map<std::string, Engine::Handle<Engine::GameObject>> namedObjects;
    return namedObjects;
}

bool SameObject(const Engine::HandleBase& a, const Engine::HandleBase& b) {
    return a.Slot() == b.Slot() && a.Generation() == b.Generation();
}

}  // namespace

Engine::GameObject* NamedObject::Find(const std::string& name) {
    auto& registry = NamedObjects();
    auto it = registry.find(name);
    if (it == registry.end()) return nullptr;
    Engine::GameObject* object = it->second.Get();
    if (!object) registry.erase(it);
    return object;
}

void NamedObject::Awake() {
    m_registeredName.clear();
    if (globalName.empty()) throw std::invalid_argument("NamedObject has no globalName!");
    if (Find(globalName)) throw std::invalid_argument("NamedObject with globalName '" + globalName + "' already exists!");
    NamedObjects()[globalName] = GetGameObject();
    // Set last, after both throws, so a refused component keeps it empty and its OnDestroy returns
    // early.
    m_registeredName = globalName;
}

void NamedObject::OnDestroy() {
    if (m_registeredName.empty()) return;
    auto& registry = NamedObjects();
    auto it = registry.find(m_registeredName);
    m_registeredName.clear();
    // Another object may hold the name by now, so slot and generation must both match before
    // erasing.
    if (it != registry.end() && SameObject(it->second, Engine::Handle<Engine::GameObject>(GetGameObject())))
        registry.erase(it);
}
