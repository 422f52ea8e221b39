#pragma once
#include <cstdint>
#include <vector>

namespace Engine {

class Component;
class GameObject;
class ILayoutController;
class ILayoutElement;
class ILayoutIgnorer;

// What one component is to the interface passes, with its interface pointers already cast.
struct UiComponentInfo {
    Component* component = nullptr;
    uint32_t roles = 0;  // UiRole bits
    ILayoutElement* element = nullptr;
    ILayoutController* controller = nullptr;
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
    UiComponentInfo At(const GameObject* go, std::size_t index);

private:
    struct Entry {
        UiComponentInfo info;
        int64_t id = 0;
    };
    std::vector<Entry> m_entries;
};

// The info of go's component at index, from the cache kept in its layout rect when it has
// one, else worked out afresh.
UiComponentInfo UiComponentAt(const GameObject* go, std::size_t index);

}  // namespace Engine
