#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "game/battle_ui/NotificationManager.h"
#include "game/battle_ui/TargetingVisuals.h"

class CarHUDPortrait;
class CombatText;
class MovementLine;
class NotificationManager;
namespace Engine {
class GameObject;
class Transform;
}  // namespace Engine

// The arena's battle HUD objects: the HUD canvas (made when the scene has none), the bar
// container, the portrait bar with its AbilityManager, the combat-text manager with its ten
// text templates, and the targeting visuals. This component owns the templates it made and puts
// the health-bar and dialogue-marker templates into the battle settings where those are unset.
// When it goes (the arena unloads, with or without a match end) the movement-line registry is
// emptied, so nothing ever reaches a destroyed line.
class BattleHud : public Engine::Component {
public:
    static constexpr const char* HUDCanvasName = "HUDCanvas";
    static constexpr const char* BarContainerName = "BarContainer";
    static constexpr const char* TargetingCircleSprite = "TargetingCircle";
    static constexpr const char* TargetingArrowTexture = "TargetingArrow";
    // The portrait's effect while its special can be cast: a pulsing frame of this width.
    static constexpr const char* ReadyFrameName = "ReadyFrame";
    static constexpr float kReadyFrameWidth = 5.0f;
    // The portrait bar along the screen's bottom: its height and its gap to the bottom edge, in
    // interface units.
    static constexpr float kPortraitBarHeight = 130.0f;
    static constexpr float kPortraitBarInset = 16.0f;

    // Builds every HUD object in the current scene; returns the HUD's own component.
    static BattleHud* Build();

    // Templates built in code, each a template object outside the scene.
    static Engine::GameObject* MakeHealthBarTemplate();
    static Engine::GameObject* MakeDialogueMarkerTemplate();
    static CombatText* MakeDamageTextTemplate(const std::string& name, const std::string& prefix,
                                              const std::string& postfix, float r, float g, float b);
    static CombatText* MakeStatusTextTemplate(const std::string& name, const std::string& word, float r, float g, float b);
    static MovementLine* MakeMovementLineTemplate();
    // The portrait every car template carries; its images are blank squares tinted by the bar.
    static CarHUDPortrait* MakePortraitTemplate(const std::string& carName);

    // The movement-line template of the arena, or null.
    static MovementLine* MovementLineTemplate();

    Engine::Handle<Engine::GameObject> m_healthBarTemplate;
    Engine::Handle<Engine::GameObject> m_dialogueMarkerTemplate;
    Engine::Handle<MovementLine> m_movementLineTemplate;
    Engine::Handle<NotificationManager> m_notifications;
    // Every other template this HUD made (texts, arc), destroyed with it.
    std::vector<Engine::Handle<Engine::GameObject>> m_ownedTemplates;

    void Start() override;
    void OnDestroy() override;

private:
    Engine::Routine FillSettings();
    void FillSettingsNow();
    static inline Engine::Handle<BattleHud> s_instance;
};
