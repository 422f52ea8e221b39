#pragma once
#include <string>
#include <string_view>

class CarContainer;
namespace VL::MetaSystem {
class Meta;
}
namespace Engine {
class GameObject;
}

// The built battle templates of the game's cars and abilities, by the names the progression
// data gives them. A template is built on first use and kept until it is destroyed (a test that
// clears the object world), after which the next use builds it again.
class CarTemplateLibrary {
public:
    // The CarContainer of the car template of that name; null (logged once per name) for a
    // name no kit has.
    static CarContainer* CarTemplate(std::string_view name);
    // The ability template of that name; null (logged once per name) for a name no kit has.
    static Engine::GameObject* AbilityTemplate(std::string_view name);

    // Binds the template of every car and ability of the hub that has none (or whose template
    // was destroyed) by its template name; an empty name binds nothing. Returns the number of
    // names that no kit has.
    static int BindMeta(const VL::MetaSystem::Meta& hub);
};
