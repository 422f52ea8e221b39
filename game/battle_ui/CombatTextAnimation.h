#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Vector3.h"

namespace Engine {
class Animator;
class AnimatorController;
class RichTextLabel;
}  // namespace Engine

// The look of a combat text's animator states: "Pop" swells the label and settles it back (a
// new showing or a value added), "Fade" lifts it a little and fades it out once the text is
// freed, "Gone" keeps it invisible until the text returns to its pool, and any other state
// shows it at rest. It reads the animator on its own object (whose controller is
// Game/UI/CombatText) and the text's label, and writes only what changed.
class CombatTextAnimation : public Engine::Component {
public:
    static constexpr const char* ControllerAsset = "Game/UI/CombatText";
    // How much larger the label is at the height of a pop.
    static constexpr float PopGrowth = 0.35f;
    // Canvas units the label rises while it fades.
    static constexpr float FadeRise = 24.0f;

    void Awake() override;
    void LateUpdate() override;

    // Adds an animator with `controller` (the ControllerAsset's, loaded once for all texts) and
    // this component to a text template; nothing without a text or a controller.
    static void AddTo(Engine::Component* text, const std::shared_ptr<const Engine::AnimatorController>& controller);

private:
    Engine::Handle<Engine::Animator> m_animator;
    Engine::Handle<Engine::RichTextLabel> m_label;
    Engine::Vector3 m_restScale{1.0f, 1.0f, 1.0f};
};
