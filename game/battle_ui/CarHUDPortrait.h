#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/math/Color.h"
#include "engine/tween/Sequence.h"
#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/battle/Car.h"
#include "game/battle/IPausable.h"
#include "game/combat/CarAbility.h"

namespace Engine {
class GameObject;
class Graphic;
class Image;
class Material;
class RectTransform;
}  // namespace Engine

// One ally's skill portrait in the portrait bar: it polls its car every frame (energy and
// health fills, and whether the special can be cast), greys out and back on unscaled time,
// plays the skill-ready sound once per change to castable, casts on a tap, keeps the bar in
// lane order and greys for good when its car dies.
class CarHUDPortrait : public Engine::Component,
                       public Engine::IPointerDownHandler,
                       public Engine::IPointerUpHandler,
                       public Engine::IPointerClickHandler,
                       public IPausable {
public:
    static constexpr const char* ContainerNamedObject = "PortraitContainer";
    static inline bool SortAllyHUDPortraitsFlag = false;
    static constexpr const char* kGrayscaleProperty = "_GrayscaleAmount";

    using CarHudPortraitCastEvent = Engine::Event<CarHUDPortrait*>;

    Engine::Handle<Engine::Image> m_carPortrait;
    Engine::Handle<Engine::Image> m_heroPortrait;
    Engine::Handle<Engine::Image> m_energyFill;
    Engine::Handle<Engine::Image> m_healthFill;
    Engine::Handle<Engine::Image> m_healthFrame;
    Engine::Handle<Engine::Image> m_background;
    Engine::Color m_normalColor{1.0f, 1.0f, 1.0f, 1.0f};
    Engine::Color m_pressedColor{0.78125f, 0.78125f, 0.78125f, 1.0f};
    Engine::Color m_disabledColor{0.5f, 0.5f, 0.5f, 0.8f};
    float m_transitionTime = 0.15f;
    std::vector<Engine::Handle<Engine::Graphic>> m_tintTargets;
    std::vector<Engine::Handle<Engine::GameObject>> m_activateWhenClickable;
    float m_deactivationDelay = 1.5f;
    // The car model whose picture the car image shows. It is drawn when the first portrait of
    // that model is made, not with the template: a battle draws the pictures of the allies it
    // shows, not those of every car the game has. Empty: the image keeps what it has.
    std::string m_carModelName;
    // Raised with the portrait after a tap cast the special.
    CarHudPortraitCastEvent OnCast;

    CarHUDPortrait() = default;
    // A copy carries the template's settings; its cast event starts without listeners.
    CarHUDPortrait(const CarHUDPortrait& other);

    Car* Owner() const { return m_owner.Get(); }
    CarAbility* Ability() const { return m_abilityToCast.Get(); }
    Engine::Image* CarPortrait() const { return m_carPortrait.Get(); }
    Engine::Image* HeroPortrait() const { return m_heroPortrait.Get(); }
    std::optional<bool> IsClickable() const { return m_isClickable; }

    void SetOwnerAndAbility(Car* owner, CarAbility* ability);
    void OnPointerDown(Engine::PointerEventData& eventData) override;
    void OnPointerUp(Engine::PointerEventData& eventData) override;
    void OnPointerClick(Engine::PointerEventData& eventData) override;
    void SetClickable(bool active, float transitionTime);
    void SetPressedColor(bool active);
    void ActivateFXes();
    void DeactivateFXes(bool instant);
    void CompleteAllTweens();
    // Orders the portraits of the scene by lane; within a lane the odd position first, or the
    // even one when any portrait's car stands on the far half (positions 6..11).
    static void SortAllyHUDPortraits();
    void OnCarDestroyed(Car* car);

    bool Pause(bool isComplete) override;
    void Unpause() override;
    bool IsPaused() const override { return m_isPaused; }

    void Awake() override;
    // Shows the picture of m_carModelName on the car image, drawing it the first time.
    void ShowCarPicture();
    // Draws the picture of m_carModelName when it has not been drawn yet; true if it drew.
    bool DrawCarPicture() const;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    Engine::Routine StartBody();
    Engine::Routine DeactivateFXesWithDelay();
    void SetParticlesUnscaled(bool unscaled);
    void PlaySkillReadySound();

    std::vector<Engine::Material*> m_overrideMaterials;
    // The graphic of each material copy, which shows the copy's look as it changes.
    std::vector<Engine::Handle<Engine::Graphic>> m_overrideGraphics;
    Engine::Handle<Car> m_owner;
    Engine::Handle<CarAbility> m_abilityToCast;
    std::optional<bool> m_isClickable;
    Engine::Sequence m_tintTween;
    Engine::Sequence m_revertTintTween;
    Engine::Sequence m_disableTween;
    Engine::Sequence m_enableTween;
    Engine::Sequence m_deathTween;
    Engine::RoutineHandle m_deactivationRoutine;
    bool m_isPaused = false;
    bool m_subscribed = false;
};

// Builds the portrait bar once, for the first wave's allies, and tells the wave routine when it
// stands. One per scene: a second instance destroys itself.
class AbilityManager : public Engine::Component {
public:
    Engine::Handle<Engine::RectTransform> m_portraitContainer;

    static AbilityManager* Instance() { return m_instance.Get(); }
    // True once the bar was built, and also when it could not be for want of a container (so the
    // first wave still starts).
    bool AllyPortraitsInitialized() const { return m_allyPortraitsInitialized; }
    void OnAllyCarsSpawned();
    Engine::Routine CreateAllyPortraits();

    void OnEnable() override;
    void Start() override;

private:
    bool m_allyPortraitsInitialized = false;
    bool m_subscribed = false;
    static inline Engine::Handle<AbilityManager> m_instance;
};
