#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "game/meta_ui/CanvasScreen.h"

class MetaResource;
struct Cheat;
namespace Engine {
class GameObject;
class Transform;
}  // namespace Engine

// The developer's page of the meta game: buttons that change the progression model directly
// (currencies, cars, stages, items) and reset parts of it or the whole saved state. It is
// reached from the header bar's cheats button and builds its buttons once, when the screen
// manager initialises it, in the order resources, cars, progression, items, resets.
//
// Only a development run builds them: outside one the page stays empty, so release play never
// grants or resets progress through it.
class CanvasScreenCheats : public CanvasScreen {
public:
    // Where the buttons go, in creation order.
    Engine::Handle<Engine::Transform> m_Root;
    // The button copied for each cheat: a button with a rich-text label below it (a localised
    // text there is switched off in each copy so that it keeps the cheat's label).
    Engine::Handle<Engine::GameObject> m_Template;
    // The currencies offered, each with every amount of m_ResourceCounts (negative ones take away).
    std::vector<Engine::Handle<MetaResource>> m_Resources;
    std::vector<int32_t> m_ResourceCounts;

    // A copy of m_Template under m_Root, active, whose button runs `action` and whose first
    // rich-text label reads `label`; null without a root or a template.
    Engine::GameObject* AddCheat(const std::string& label, std::function<void()> action);

    void OnInitialize() override;

private:
    void BuildResourceCheats();
    void BuildCarCheats();
    void BuildProgressionCheats();
    void BuildItemsCheats();
    void BuildResetCheats();
    void AddAll(std::vector<Cheat> cheats);
};
