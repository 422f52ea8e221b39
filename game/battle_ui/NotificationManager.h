#pragma once
#include <any>
#include <unordered_map>

#include "engine/core/Handle.h"
#include "framework/utils/Singleton.h"
#include "game/battle/BattleServices.h"
#include "game/battle_ui/CombatText.h"

class Car;
class CombatText;
namespace Engine {
class GameObject;
class RectTransform;
class Transform;
}

// The arena's combat texts: each notification becomes a pooled text over its car, at most one
// live text per car and kind. A number text that is notified again while live adds the value;
// any other kind shows once per showing. It is the battle's combat-text service once initialised.
class NotificationManager : public VL::Utils::SceneSingleton<NotificationManager>, public ICombatTexts {
public:
    using TextMap = std::unordered_map<Car*, Engine::Handle<CombatText>>;

    NotificationManager() = default;
    NotificationManager(const NotificationManager& other);

    Engine::Handle<Engine::GameObject> m_notificationContainer;
    // The interface's bars over the fight along the screen's bottom and top: no text is drawn
    // below the top of the first nor above the bottom of the second. Either may be unset.
    Engine::Handle<Engine::RectTransform> m_bottomBar;
    Engine::Handle<Engine::RectTransform> m_topBar;
    // The least room between two texts, in canvas units.
    static constexpr float kTextGap = 4.0f;
    // How far the layout looks for a clear place: rows of half a text's height above and below,
    // columns of a text's width to each side.
    static constexpr int kRowTries = 10;
    static constexpr int kSideTries = 2;
    Engine::Handle<CombatText> m_physicalTemplate, m_physicalCritTemplate, m_specialTemplate, m_specialCritTemplate,
        m_healTemplate, m_physicalMissTemplate, m_specialMissTemplate, m_stunTemplate, m_charmTemplate,
        m_immuneTemplate;

    void PhysicalDamage(Car* car, float value) override { ShowText(car, value, &m_physical, m_physicalTemplate); }
    void PhysicalCritDamage(Car* car, float value) override {
        ShowText(car, value, &m_physicalCrit, m_physicalCritTemplate);
    }
    void PhysicalMiss(Car* car, float value) override { ShowText(car, value, &m_physicalMiss, m_physicalMissTemplate); }
    void SpecialDamage(Car* car, float value) override { ShowText(car, value, &m_special, m_specialTemplate); }
    void SpecialCritDamage(Car* car, float value) override {
        ShowText(car, value, &m_specialCrit, m_specialCritTemplate);
    }
    void SpecialMiss(Car* car, float value) override { ShowText(car, value, &m_specialMiss, m_specialMissTemplate); }
    // A negative heal shows 0.
    void Heal(Car* car, float value) override { ShowText(car, value < 0.0f ? 0.0f : value, &m_heal, m_healTemplate); }
    void Stun(Car* car) override { ShowText(car, {}, &m_stun, m_stunTemplate); }
    void Charm(Car* car) override { ShowText(car, {}, &m_charm, m_charmTemplate); }
    void Immune(Car* car) override { ShowText(car, {}, &m_immune, m_immuneTemplate); }

    // "No car!" / "No container!" warnings and nothing shown without either. A text that went
    // straight back to its pool (hideCarHUD) is not registered, so no two cars share one text.
    void ShowText(Car* car, const std::any& value, TextMap* map, const Engine::Handle<CombatText>& textTemplate);
    // Removes the car's entry; false without car or map, or when it had none.
    bool RemoveFromContainer(Car* car, TextMap* map);
    // The live text of a car in a map, or null.
    CombatText* LiveText(Car* car, const TextMap& map) const;

    // Moves the shown texts (live or fading, oldest first) so that each stays inside the canvas
    // outside the covered bands and covers none placed before it: a text keeps its shift of the
    // last frame while that is clear, else takes the nearest clear place above or below its
    // place over the car, else beside it. Runs once a frame before the interface's layout, and
    // when a new text is shown.
    void LayOutTexts();

    const TextMap& Physical() const { return m_physical; }
    const TextMap& PhysicalCrit() const { return m_physicalCrit; }
    const TextMap& Stuns() const { return m_stun; }
    const TextMap& Heals() const { return m_heal; }

protected:
    Engine::Routine OnInitialize() override;
    void OnAfterInitialize() override;
    void OnFinalize() override;

private:
    // The lowest row that none of the car's shown texts (live or fading) under the container
    // holds, `except` aside.
    int FreeRow(const Car* car, const Engine::Transform* container, const CombatText* except) const;

    int m_layoutHook = 0;
    TextMap m_physical, m_physicalCrit, m_physicalMiss, m_special, m_specialCrit, m_specialMiss, m_heal, m_stun,
        m_charm, m_immune;
};
