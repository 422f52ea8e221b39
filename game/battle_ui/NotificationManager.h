#pragma once
#include <any>
#include <array>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/math/Rect.h"
#include "framework/utils/Singleton.h"
#include "game/battle/BattleServices.h"
#include "game/battle_ui/CombatText.h"

class Car;
class CombatText;
class SliderStatBar;
namespace Engine {
class Camera;
class GameObject;
class MeshRenderer;
struct ScreenProjection;
class RectTransform;
class Transform;
}

// The arena's combat texts: each notification becomes a pooled text over its car, at most one
// live text per car and kind. A number text that is notified again while live adds the value;
// any other kind shows once per showing. It is the battle's combat-text service once initialised.
// Since the texts are laid out around the cars' health bars, it places those bars too, once a
// frame: inside the free band of the screen and clear of each other.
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
    // A canvas over the fight (the battle tutorial's tap bubble) whose shown graphics no text
    // covers while the canvas is enabled; may be unset.
    Engine::Handle<Engine::GameObject> m_keptClear;
    // The least room between two texts, in canvas units.
    static constexpr float kTextGap = 4.0f;
    // How far the layout looks for a clear place: rows of half a text's height above and below,
    // columns of half a text's width to each side.
    static constexpr int kRowTries = 10;
    static constexpr int kSideTries = 4;
    // A text stays near its car: no farther than this from the car's picture or its bar, in
    // canvas units.
    static constexpr float kNearReach = 24.0f;
    // The sizes a text tries, its own first, when no place near its car is clear.
    static constexpr std::array<float, 3> kTextScales{1.0f, 0.8f, 0.65f};
    // The least room between a health bar and the wave counter above it, and between the bars of
    // two cars side by side, in canvas units.
    static constexpr float kBarGap = 4.0f;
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

    // Places the cars' health bars, then moves the shown texts (live or fading, oldest first) so
    // that each stays inside the canvas outside the covered bands, near its car, and covers no
    // text placed before it, no car's picture, no health bar and nothing the kept-clear canvas
    // shows: a text keeps its place of the last frame while that is clear, else takes
    // the nearest clear place around its place over the car at its own size, else at a smaller
    // size; with none it is held back (not drawn) until a later frame finds one. Runs once a
    // frame before the interface's layout, and when a new text is shown.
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
    // A car's picture (the screen bounds of its opaque meshes) and its shown slider bar with the
    // bar's screen rect, as the layout last saw them, in screen pixels.
    struct CarOnScreen {
        Car* car = nullptr;
        std::optional<Engine::Rect> body;
        SliderStatBar* bar = nullptr;
        std::optional<Engine::Rect> barRect;
    };
    // The living cars of the battle with their pictures and bars, each bar placed over its car
    // with this frame's camera, as wide as the cars beside it leave room for (and moved aside
    // where even its narrowest meets another), and moved down under the wave counter (whose
    // lowest screen y is ceiling) while its car is in view.
    const std::vector<CarOnScreen>& LayOutBars(const Engine::Camera* camera, std::optional<float> ceiling);
    // The screen bounds of the car's opaque meshes (its body, not its ring, smoke or bar).
    std::optional<Engine::Rect> BodyOnScreen(const Engine::ScreenProjection& screen, const Car& car);
    // The mesh renderers under a car's body, gathered again only when what lies under it changed.
    const std::vector<Engine::Handle<const Engine::MeshRenderer>>& MeshesUnder(const Engine::GameObject& body);
    struct BodyMeshes {
        Engine::Handle<const Engine::GameObject> body;
        uint64_t version = 0;
        std::vector<Engine::Handle<const Engine::MeshRenderer>> meshes;
    };
    std::vector<BodyMeshes> m_bodies;
    // Adds what the kept-clear canvas draws while it shows, in the container's space.
    void AddKeptClearRects(const Engine::RectTransform& area, std::vector<Engine::Rect>& out) const;

    // The lowest row that none of the car's shown texts (live or fading) under the container
    // holds, `except` aside.
    int FreeRow(const Car* car, const Engine::Transform* container, const CombatText* except) const;

    // Moves the shown texts as LayOutTexts says, or only the one given, the others standing
    // where they are; the cars' bars are placed first when asked, else the cars' pictures and
    // bars of the last placing stand.
    void PlaceTexts(bool placeBars, const CombatText* only);
    // The cars' pictures and bars, and each car's box around both, as the last placing of the
    // bars saw them, in the container's space; a car gone since matches no text's owner.
    std::vector<Engine::Rect> m_carRects;
    std::vector<std::pair<Engine::Handle<Car>, Engine::Rect>> m_carReach;
    // Kept between frames so that a frame's layout allocates nothing; the cars and bars are
    // emptied once the frame's texts are placed.
    std::vector<CarOnScreen> m_cars;
    std::vector<Engine::Rect> m_obstacles, m_placed;
    int m_layoutHook = 0;
    TextMap m_physical, m_physicalCrit, m_physicalMiss, m_special, m_specialCrit, m_specialMiss, m_heal, m_stun,
        m_charm, m_immune;
};
