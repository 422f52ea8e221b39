#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/GameObject.h"

namespace Engine {

class ILayoutController;
class ILayoutElement;
class ILayoutIgnorer;

// What one component is to the interface passes, with its interface pointers already cast.
struct UiComponentInfo {
    Component* component = nullptr;
    uint32_t roles = 0;  // UiRole bits
    ILayoutElement* element = nullptr;
    ILayoutController* controller = nullptr;  // through ILayoutSelfController for a self controller
    ILayoutIgnorer* ignorer = nullptr;

    // Worked out afresh (the casts included).
    static UiComponentInfo Of(Component* component);
};

// The UiComponentInfo of each component of one object, by index, kept between frames. Each
// entry is checked against the component found at its index (address and instance id) when
// read, so adding, removing or replacing components never yields a stale entry.
class UiComponentCache {
public:
    UiComponentCache() = default;
    // A copy starts empty: its entries would name the original's components.
    UiComponentCache(const UiComponentCache&) {}
    UiComponentCache& operator=(const UiComponentCache&) {
        m_entries.clear();
        return *this;
    }

    // The info of go's component at index (index < go->ComponentCount()).
    UiComponentInfo At(const GameObject* go, std::size_t index) {
        Component* c = go->ComponentAt(index);
        if (index < m_entries.size()) {
            const Entry& e = m_entries[index];
            if (e.info.component == c && e.id == c->InstanceId()) return e.info;
        }
        return Refresh(c, index);
    }

private:
    struct Entry {
        UiComponentInfo info;
        int64_t id = 0;
    };
    UiComponentInfo Refresh(Component* component, std::size_t index);
    std::vector<Entry> m_entries;
};

}  // namespace Engine
