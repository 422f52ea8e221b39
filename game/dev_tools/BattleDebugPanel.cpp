/*
 * Builds the debug panel's interface tree in code: a root at the canvas's top left that holds an
 * open button and, below it, a column of switches. PanelButton makes each button from an anchored
 * rect, a coloured image and a caption. Column stacks the switches downwards and ties each click
 * to a component placed on the button's own object. Build adds all switches first, then sizes the
 * column and hides it, and leaves the open button to toggle it.
 */
#include "game/dev_tools/BattleDebugPanel.h"

#include <functional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichTextLabel.h"
#include "game/dev_tools/DebugToggleButtons.h"
#include "game/dev_tools/PauseToggle.h"
#include "game/shell/UiBlocks.h"

namespace {

const Engine::Color ButtonColor(0.16f, 0.18f, 0.24f, 0.92f);
const Engine::Color OpenButtonColor(0.85f, 0.22f, 0.2f, 0.95f);
const Engine::Color TextColor(0.95f, 0.95f, 0.95f, 1.0f);
constexpr float Margin = 20.0f;
constexpr float Spacing = 6.0f;
constexpr float OpenButtonWidth = 110.0f;
constexpr float OpenButtonHeight = 60.0f;

// A rect of `size` anchored and pivoted at the top left of its parent, `position` away from it.
Engine::RectTransform* TopLeft(const char* name, Engine::Transform* parent, Engine::Vector2 size, Engine::Vector2 position) {
    Engine::RectTransform* rect = Engine::RectTransform::Create(name, parent);
    // Both anchors are the same point, so the size delta is the rect's real size. With y pointing
    // up, a negative y offset moves the rect down from the parent's top edge.
    rect->SetAnchors({0.0f, 1.0f}, {0.0f, 1.0f});
    rect->SetPivot({0.0f, 1.0f});
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(position);
    return rect;
}

// A flat button with a centred caption filling it.
Engine::Button* PanelButton(const char* name, Engine::Transform* parent, Engine::Vector2 size, Engine::Vector2 position,
                            Engine::Color color, const std::string& text) {
    Engine::RectTransform* rect = TopLeft(name, parent, size, position);
    rect->GetGameObject()->AddComponent<Engine::Image>()->SetColor(color);
    Engine::RectTransform* caption = Engine::RectTransform::Create("Text", rect);
    // Anchors at opposite corners with a zero size delta stretch the caption over the whole
    // button, whatever its size.
    caption->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    caption->SetSizeDelta({0.0f, 0.0f});
    auto* label = caption->GetGameObject()->AddComponent<Engine::RichTextLabel>();
    label->SetFontSize(BattleDebugPanel::FontSize);
    label->SetAlignment(Engine::TextAlignment::Center);
    // The caption covers the button, so it must not take the pointer itself or the clicks would
    // land on the text.
    label->SetRaycastTarget(false);
    label->SetColor(TextColor);
    label->SetText(text);
    return UiBlocks::AddButton(rect->GetGameObject());
}

// One switch of the column: a button whose click calls `click` on its component T.
class Column {
public:
    explicit Column(Engine::Transform* root) : m_root(root) {}

    // Makes the next button, adds a T to it and connects the two. The component is returned so
    // that the caller can set its fields afterwards.
    template <class T>
    T* Add(const char* name, const std::string& text, void (T::*click)()) {
        // Offsets grow by 40 + 6 = 46 for each button, so the first three sit at 0, -46 and -92.
        const Engine::Vector2 position{0.0f, -m_next};
        m_next += BattleDebugPanel::ButtonHeight + Spacing;
        Engine::Button* button =
            PanelButton(name, m_root, {BattleDebugPanel::ButtonWidth, BattleDebugPanel::ButtonHeight}, position, ButtonColor, text);
        T* component = button->GetGameObject()->template AddComponent<T>();
        // The listener holds a handle, not a raw pointer, so a click after the component is gone
        // does nothing.
        button->OnClick().Add([handle = Engine::Handle<T>(component), click] {
            if (T* live = handle.Get()) (live->*click)();
        });
        return component;
    }

    // Includes the gap after the last button: ten buttons give 460, of which the final 6 is empty.
    float Height() const { return m_next; }

private:
    Engine::Transform* m_root;
    float m_next = 0.0f;
};

}  // namespace

Engine::GameObject* BattleDebugPanel::Build(Engine::Transform* canvas) {
    // The root is only as high as the open button; the column hangs below its lower edge.
    Engine::RectTransform* root = TopLeft(ObjectName, canvas, {ButtonWidth, OpenButtonHeight}, {Margin, -Margin});
    Engine::Button* open = PanelButton(OpenButtonName, root, {OpenButtonWidth, OpenButtonHeight}, {0.0f, 0.0f},
                                       OpenButtonColor, OpenButtonText);

    // Starts 60 + 6 = 66 below the root's top. The height is 0 for now because it depends on how
    // many switches are added.
    Engine::RectTransform* columnRect =
        TopLeft(ColumnName, root, {ButtonWidth, 0.0f}, {0.0f, -(OpenButtonHeight + Spacing)});
    Column column(columnRect);
    // The order of these calls is the order of the buttons from top to bottom.
    column.Add<AttackToggleButton>("AttackToggle", "Attacking", &AttackToggleButton::ToggleAttacking);
    column.Add<DamageToggleButton>("DamageToggle", "Damage", &DamageToggleButton::ToggleDamage);
    column.Add<DamageTextToggleButton>("DamageTextToggle", "Damage text",
                                       &DamageTextToggleButton::ToggleDamageTextNotifications);
    // This switch also gets its texts and colours for both states. The disabled colour is the same
    // tint at alpha 0.6 instead of 0.92, so it looks fainter.
    auto* movement = column.Add<CarAllyAutoMovementToggleButton>("AllyAutoMovementToggle", "Ally auto movement",
                                                                 &CarAllyAutoMovementToggleButton::ToggleAutoMovement);
    movement->m_updateText = true;
    movement->m_enabledText = "Ally auto movement enabled";
    movement->m_disabledText = "Ally auto movement disabled";
    movement->m_enabledColor = ButtonColor;
    movement->m_disabledColor = ButtonColor.WithAlpha(0.6f);
    column.Add<CarRenderingToggleButton>("CarRenderingToggle", "Car rendering", &CarRenderingToggleButton::ToggleRendering);
    column.Add<AnimatorsToggleButton>("AnimatorsToggle", "Toggle animators", &AnimatorsToggleButton::ToggleAnimators);
    // The three energy buttons share one component type, each with its own instance; the method
    // passed in decides what the click does.
    column.Add<LoadEnergyButton>("AlliesEnergyButton", "Allies full energy", &LoadEnergyButton::GiveAlliesFullEnergy);
    column.Add<LoadEnergyButton>("EnemiesEnergyButton", "Enemies full energy", &LoadEnergyButton::GiveEnemiesFullEnergy);
    column.Add<LoadEnergyButton>("InfiniteEnergyButton", "Infinite energy", &LoadEnergyButton::ToggleInfiniteEnergy);
    column.Add<PauseToggle>("PauseToggle", PauseToggle::RunningLabel, &PauseToggle::TogglePause);
    // Must follow the last Add, since Height grows with each one.
    columnRect->SetSizeDelta({ButtonWidth, column.Height()});
    columnRect->GetGameObject()->SetActive(false);

    // The open button is the column's sibling under the root, so hiding the column leaves it
    // clickable. The column's own active flag is the only state of the toggle.
    open->OnClick().Add([column = Engine::Handle<Engine::GameObject>(columnRect->GetGameObject())] {
        if (Engine::GameObject* live = column.Get()) live->SetActive(!live->ActiveSelf());
    });
    return root->GetGameObject();
}
