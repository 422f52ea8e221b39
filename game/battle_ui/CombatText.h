#pragma once
#include <any>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/animation/Animator.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichTextLabel.h"
#include "framework/utils/ObjectPool.h"
#include "framework/utils/PooledObject.h"
#include "game/battle/Car.h"

namespace Engine {
class Animator;
class Camera;
class Canvas;
class RectTransform;
class RichTextLabel;
class Transform;
}  // namespace Engine

// A pooled number or word floating over a car on the HUD canvas. It is shown by the
// notification manager, frees itself once its value has rested for m_maxTimeBetweenValueChanges
// (playing its fade-out) and returns to its pool 2 seconds later. All its times are game
// (scaled) seconds, so no text expires while the match is paused.
class CombatText : public VL::Utils::PooledObject {
public:
    static constexpr const char* s_HUDCanvasNamedObject = "HUDCanvas";
    // Game seconds a freed text keeps fading before it goes back to its pool.
    static constexpr float kReturnDelay = 2.0f;

    float m_maxTimeBetweenValueChanges = 0.5f;
    Engine::Handle<Engine::RichTextLabel> m_text;
    Engine::Vector2 m_spawnOffset{15.0f, 15.0f};
    Engine::Handle<Engine::Animator> m_animator;
    std::vector<std::string> m_onSpawnTriggers{"OnValueChanged"};
    bool m_animateOnValueChanged = true;
    std::vector<std::string> m_onValueChangedTriggers{"OnValueChanged"};
    bool m_animateOnFree = true;
    std::vector<std::string> m_onFreeTriggers{"OnFree"};


    // Refused with "Can't initialize objects in pool!" when the text's object is not active.
    // Draws the random offset: two draws of Rand, x first. `value` is not used here.
    void Initialize(Car* car, const std::any& value, Engine::Transform* parent, std::function<void()> onFree);

    // The battle settings' hideCarHUD: every text goes straight back to its pool.
    static bool HudHidden();
    Car* Owner() const { return m_owner.Get(); }
    bool IsFree() const { return m_isFree; }
    bool IsInitialized() const { return m_initialized; }
    Engine::Vector2 CurrentSpawnOffset() const { return m_currentSpawnOffset; }
    // The row of the text among the texts its car shows at once: row n sits n row heights
    // above the car, so texts of different kinds never cover each other. The manager picks it
    // before Initialize; it goes back to 0 in the pool.
    int StackRow() const { return m_stackRow; }
    void SetStackRow(int row) { m_stackRow = row; }
    // The label's height plus the room its random offset may take above and below it.
    float RowHeight() const;
    // Where the text is drawn: the label's extent (its text's size at its present scale and
    // rise) in the container's space, whose origin is the canvas's centre; none without a label
    // or while the layout holds the text back.
    std::optional<Engine::Rect> ShownRect() const;
    // The extent the label would have with the given layout shift and size, held back or not.
    std::optional<Engine::Rect> ExtentAt(Engine::Vector2 shift, float scale) const;
    // The shift the manager's layout added to the place over the car (zero until it moves the
    // text), and the move itself: the text is drawn at its place over the car plus the shift.
    Engine::Vector2 LayoutShift() const { return m_layoutShift; }
    void SetLayoutShift(Engine::Vector2 shift);
    // The size the layout gives the text, a share of its own (1 until the layout shrinks it to
    // fit beside its car); it goes back to 1 in the pool.
    float LayoutScale() const { return m_layoutScale; }
    void SetLayoutScale(float scale);
    // A text the layout finds no clear place for near its car is held back: it is not drawn
    // until a later frame finds it one. It is released in the pool.
    bool IsHeld() const { return m_held; }
    void SetHeld(bool held);
    float TextAlpha() const;
    void SetTextAlpha(float alpha);
    float TimeSinceSpawn() const;
    float TimeSinceLastValueChange() const;
    float TimeSinceFree() const;
    const std::any& Value() const { return m_value; }
    void SetValue(std::any value);
    void SetColor(std::optional<Engine::Color> textColour, std::optional<Engine::Color> outlineColour = std::nullopt);

    virtual void AddValue(const std::any&) {}
    virtual void OnValueChanged();
    virtual void SetTextValue(const std::any& current);
    virtual void UpdatePosition();
    // Once per showing: calls and drops the free callback and plays the free triggers.
    virtual void Free();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

protected:
    void OnReturnToPool() override;
    void NoteValueChange();
    void SetTriggers(const std::vector<std::string>& triggers, bool set);

    Engine::Handle<Engine::RectTransform> m_layoutRect;
    Engine::Handle<Engine::Camera> m_camera;
    Engine::Handle<Car> m_owner;
    Engine::Handle<Engine::Canvas> m_hudCanvas;
    Engine::Handle<Engine::RectTransform> m_hudCanvasRT;
    double m_spawnTime = 0.0;
    double m_lastValueChangedTime = 0.0;
    double m_freeTime = 0.0;
    Engine::Vector3 m_textStartScale{1.0f, 1.0f, 1.0f};
    // The text's own local scale, as made.
    Engine::Vector3 m_restScale{1.0f, 1.0f, 1.0f};
    bool m_isFree = false;
    std::function<void()> m_onFree;
    std::any m_value;
    Engine::Vector2 m_currentSpawnOffset{0.0f, 0.0f};
    bool m_initialized = false;
    int m_stackRow = 0;
    // The anchored position over the car that UpdatePosition last found, and the layout's shift.
    Engine::Vector2 m_placeOverCar{0.0f, 0.0f};
    Engine::Vector2 m_layoutShift{0.0f, 0.0f};
    float m_layoutScale = 1.0f;
    bool m_held = false;
};

// A number that adds up the notifications of its kind while it is live.
class DamageCombatText : public CombatText {
public:
    bool m_sumValues = true;
    // Fixed point with the given decimals after the F, rounded ("F0": no decimals).
    std::string m_formatString = "F0";
    std::string m_prefix;
    std::string m_postfix;

    float DamageValue() const { return m_damage; }
    void SetDamageValue(float value);
    // The label's text for a number: prefix, number in m_formatString, postfix.
    std::string Format(float value) const;

    void AddValue(const std::any& value) override;
    void SetTextValue(const std::any& current) override;
    void OnDisable() override;

private:
    float m_damage = 0.0f;
};

// A word from its template (stun, charm, immune); it shows once per showing.
class StatusCombatText : public CombatText {
public:
    void SetStatusValue();
    void SetTextValue(const std::any&) override {}
};
