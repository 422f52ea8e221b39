#include "engine/ui/UiComponentCache.h"

#include "engine/core/GameObject.h"
#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiRoles.h"

namespace Engine {

UiComponentInfo UiComponentInfo::Of(Component* component) {
    UiComponentInfo info;
    info.component = component;
    info.roles = UiRolesOf(component);
    if (info.roles & kRoleLayoutElement) info.element = dynamic_cast<ILayoutElement*>(component);
    // A self controller is reached through its own interface, as a controller that is also
    // a group would make the plain controller base ambiguous.
    if (info.roles & kRoleLayoutSelfController)
        info.controller = dynamic_cast<ILayoutSelfController*>(component);
    else if (info.roles & kRoleLayoutController)
        info.controller = dynamic_cast<ILayoutController*>(component);
    if (info.roles & kRoleLayoutIgnorer) info.ignorer = dynamic_cast<ILayoutIgnorer*>(component);
    return info;
}

UiComponentInfo UiComponentCache::At(const GameObject* go, std::size_t index) {
    Component* c = go->ComponentAt(index);
    if (index >= m_entries.size()) m_entries.resize(index + 1);
    Entry& e = m_entries[index];
    if (e.info.component != c || e.id != c->InstanceId()) {
        e.info = UiComponentInfo::Of(c);
        e.id = c->InstanceId();
    }
    return e.info;
}

UiComponentInfo UiComponentAt(const GameObject* go, std::size_t index) {
    if (RectTransform* rect = AsRectTransform(go->GetTransform())) return rect->UiComponents().At(go, index);
    return UiComponentInfo::Of(go->ComponentAt(index));
}

}  // namespace Engine
