#pragma once
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "framework/locale_system/LocaleString.h"
#include "game/meta_views/MetaTypedViews.h"

class MetaAbility;
class MetaCar;
namespace Engine {
class Button;
class GameObject;
class Image;
class RichTextLabel;
struct Sprite;
}  // namespace Engine

// The ability slots of the bound car: per slot (the lists are indexed by ability slot) the
// ability's icon, greyed while the ability is locked, a marker for an empty slot and one for
// an unlocked ability, the level text, and a button that opens the ability window. Slots
// beyond the car's abilities show their template sprite, the empty marker, no level and a
// button that cannot be pressed. The view hears the level of each of the car's abilities and
// redraws at once when one changes.
class MetaCarAbilitiesView : public MetaCarView {
public:
    std::vector<Engine::Handle<Engine::Image>> m_Abilities;
    std::vector<Engine::Handle<Engine::Button>> m_AbilitiesButton;
    std::vector<Engine::Handle<Engine::GameObject>> m_AbilitiesLocked;
    std::vector<Engine::Handle<Engine::GameObject>> m_AbilitiesUnlocked;
    std::vector<Engine::Handle<Engine::RichTextLabel>> m_AbilitiesLevel;
    // Empty: the level as a number; else resolved with the ability's keys.
    VL::LocaleSystem::LocaleString m_AbilitiesLevelFormat;

    // Opens the ability window for slot `index` when the bound car has an ability there.
    void OnClick(int index);
    // The abilities whose level the view listens to now.
    const std::vector<Engine::Handle<MetaAbility>>& RegisteredCallbacks() const { return m_RegisteredCallbacks; }

    // Takes the listeners away and gives the slot images their own sprites and materials back.
    void OnDestroy() override;

protected:
    void OnInitialize() override;
    void OnObjectChanged() override;
    void OnChanged() override;
    void OnObjectReset() override;

private:
    void SetAbilityLevelCallbacksFor(const std::vector<Engine::Handle<MetaAbility>>* abilities);
    void OnAbilityLevelChanged(VL::MetaSystem::MetaObject& object, const std::string& property);
    void UpdateAbilities();

    // The slot images' template sprites, taken at the first redraw.
    std::vector<const Engine::Sprite*> m_AbilitiesDefault;
    bool m_DefaultsTaken = false;
    std::vector<Engine::Handle<MetaAbility>> m_RegisteredCallbacks;
};
