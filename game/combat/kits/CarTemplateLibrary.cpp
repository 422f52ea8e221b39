/*
 * Turns template names from the progression data into built objects, building each one on demand
 * through the kit list and remembering it by handle. Cars and abilities share one lookup and one
 * cache. BindMeta runs the same lookup over a whole hub and stores the results in its cars and
 * abilities.
 */
#include "game/combat/kits/CarTemplateLibrary.h"

#include <map>
#include <set>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Log.h"
#include "framework/meta_system/Meta.h"
#include "game/battle/CarContainer.h"
#include "game/combat/kits/CarKit.h"
#include "game/progression/MetaAbility.h"
#include "game/progression/MetaCar.h"

namespace {

struct Library {
    // Handles rather than raw pointers, so an entry whose object was destroyed reads as null and
    // leads to a rebuild.
    std::map<std::string, Engine::Handle<Engine::GameObject>, std::less<>> built;
    std::set<std::string, std::less<>> reported;
};

Library& TheLibrary() {
    static Library library;
    return library;
}

// The builder of a car ("car" kind) or ability template of that name, or null.
using Builder = Engine::GameObject* (*)();
Builder FindBuilder(std::string_view name, bool car) {
    for (const CarKit& kit : AllCarKits()) {
        if (car && kit.carTemplate == name) return kit.buildCar;
        if (!car)
            for (const CarKit::Ability& a : kit.abilities)
                if (a.name == name) return a.build;
    }
    return nullptr;
}

Engine::GameObject* Get(std::string_view name, bool car) {
    Library& library = TheLibrary();
    // The prefix keeps the two kinds apart: a car and an ability both named "Bomblin" would get
    // the keys "car:Bomblin" and "ability:Bomblin".
    const std::string key = std::string(car ? "car:" : "ability:") + std::string(name);
    if (auto it = library.built.find(key); it != library.built.end())
        if (Engine::GameObject* t = it->second.Get()) return t;
    Builder build = FindBuilder(name, car);
    Engine::GameObject* made = build ? build() : nullptr;
    if (!made) {
        // insert reports true only for a key not seen before, which limits the log to one line per
        // name. The failure itself is not cached, so a later call searches the kits again.
        if (library.reported.insert(key).second)
            Engine::Log::Error(std::string(car ? "No car kit builds the template \"" : "No car kit builds the ability \"") +
                               std::string(name) + "\".");
        return nullptr;
    }
    library.built[key] = Engine::Handle<Engine::GameObject>(made);
    return made;
}

}  // namespace

CarContainer* CarTemplateLibrary::CarTemplate(std::string_view name) {
    Engine::GameObject* t = Get(name, true);
    return t ? t->GetComponent<CarContainer>() : nullptr;
}

Engine::GameObject* CarTemplateLibrary::AbilityTemplate(std::string_view name) { return Get(name, false); }

int CarTemplateLibrary::BindMeta(const VL::MetaSystem::Meta& hub) {
    int missing = 0;
    for (MetaCar* car : hub.FindObjects<MetaCar>()) {
        // Skipping entries that are already bound makes repeated calls harmless.
        if (car->templateName.empty() || car->template_.Get()) continue;
        CarContainer* t = CarTemplate(car->templateName);
        car->template_ = Engine::Handle<Engine::GameObject>(t ? t->GetGameObject() : nullptr);
        // Counts entries, not distinct names: two cars naming the same unknown template add 2 here
        // but log one error.
        if (!t) ++missing;
    }
    for (MetaAbility* ability : hub.FindObjects<MetaAbility>()) {
        if (ability->templateName.empty() || ability->template_.Get()) continue;
        Engine::GameObject* t = AbilityTemplate(ability->templateName);
        ability->template_ = Engine::Handle<Engine::GameObject>(t);
        if (!t) ++missing;
    }
    return missing;
}
