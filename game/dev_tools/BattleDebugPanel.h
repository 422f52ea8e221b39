#pragma once

namespace Engine {
class GameObject;
class Transform;
}  // namespace Engine

// The arena's debug panel of a development run: a "DEV" button at the top left of the battle's
// interface canvas that shows and hides a column of switches (attacking, damage, damage texts,
// the allies' automatic movement, car rendering, animators, energy and the three-step pause).
// The column starts hidden, so its switches show their labels when first opened.
class BattleDebugPanel {
public:
    static constexpr const char* ObjectName = "DebugPanel";
    static constexpr const char* OpenButtonName = "DebugPanelButton";
    static constexpr const char* OpenButtonText = "DEV";
    static constexpr const char* ColumnName = "DebugPanelColumn";
    static constexpr float FontSize = 20.0f;
    static constexpr float ButtonWidth = 280.0f;
    static constexpr float ButtonHeight = 40.0f;

    // Builds the panel on canvas; returns its root object.
    static Engine::GameObject* Build(Engine::Transform* canvas);
};
