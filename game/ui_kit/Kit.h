#pragma once
#include <optional>
#include <string>
#include <utility>

#include "engine/core/Component.h"
#include "engine/math/Vector2.h"
#include "game/shell/UiBlocks.h"
#include "game/ui_kit/Theme.h"

namespace Engine {
class Button;
class Image;
class RectTransform;
class RichTextLabel;
class Transform;
}  // namespace Engine

// The builders of the meta game's interface: every screen and window lays these parts out and
// wires them; the parts take their colours, faces and sizes from the theme and their pictures
// from KitPictures. Positions are from the parent's centre, sizes in canvas units. A `key`
// makes a label follow a locale key; without one the caller sets the text.
namespace Kit {

enum class TextStyle { Title, Heading, Number, Body, Button, Small };

// The face, size and colour of a style.
const char* FontOf(TextStyle style);
float FontSizeOf(TextStyle style);
Engine::Color ColorOf(TextStyle style);

Engine::RectTransform* Rect(const char* name, Engine::Transform* parent, Engine::Vector2 size, Engine::Vector2 position);
Engine::RichTextLabel* Label(const char* name, Engine::Transform* parent, Engine::Vector2 size, Engine::Vector2 position,
                             TextStyle style, const std::string& key = {});
// A label whose text shrinks, never grows, to fit its rect (KitFitText): for a name or a count
// in a card of a fixed size, where the longest text must still read whole.
Engine::RichTextLabel* FitLabel(const char* name, Engine::Transform* parent, Engine::Vector2 size, Engine::Vector2 position,
                                TextStyle style, const std::string& key = {});
// The same for a label made otherwise; its font size now (or any set later) is its full size.
Engine::RichTextLabel* FitToRect(Engine::RichTextLabel* label);
// A full-screen sheet in the theme's fade colour that takes the taps behind a window.
Engine::Image* Fade(Engine::Transform* parent);
// A rounded panel with a border and a soft shadow; the returned rect is the panel's body, to
// which content is added.
Engine::RectTransform* Panel(const char* name, Engine::Transform* parent, Engine::Vector2 size, Engine::Vector2 position);
// A raised card on a panel.
Engine::Image* Card(const char* name, Engine::Transform* parent, Engine::Vector2 size, Engine::Vector2 position);
// The click of the interface's buttons (UiBlocks): every button the kit makes has it, and a
// builder that makes a button on an object of its own does so with AddButton.
using UiBlocks::AddButton;
using UiBlocks::ClickSample;
using UiBlocks::ClickSound;
// A button of a kind with a label; it shows its pressed picture while held and the disabled
// picture while it is not interactable (KitButtonLook). A Disabled-kind button only looks so: it
// still takes taps, so that a screen can say why it cannot act.
Engine::Button* Button(const char* name, Engine::Transform* parent, Engine::Vector2 size, Engine::Vector2 position,
                       Theme::ButtonKind kind, const std::string& key = {});
// A button with a price: a dark plate on the button's face carries the price label (returned in
// `price`), so a price coloured as short of money reads on every button colour. With a key the
// caption takes the face's upper half and the plate its lower half; without one the plate fills
// the face and the price is the button's only text. Every priced button of the game is this one.
inline constexpr const char* PricePlateName = "PricePlate";
Engine::Button* PricedButton(const char* name, Engine::Transform* parent, Engine::Vector2 size, Engine::Vector2 position,
                             Theme::ButtonKind kind, const std::string& key, Engine::RichTextLabel*& price);
// An icon by its sprite name ("Icons/Gold"), kept square in its rect and tinted.
Engine::Image* Icon(const char* name, Engine::Transform* parent, const std::string& sprite, float size,
                    Engine::Vector2 position, Engine::Color tint = Engine::Color::White());
// A card's frame in the colour of a rarity (0 Normal .. 4 Legendary).
Engine::Image* RarityFrame(const char* name, Engine::Transform* parent, Engine::Vector2 size, Engine::Vector2 position,
                           int rarity);
void SetRarity(Engine::Image* frame, int rarity);
Engine::Image* LockBadge(Engine::Transform* parent, Engine::Vector2 position);
Engine::Image* NotificationDot(Engine::Transform* parent, Engine::Vector2 position);

class KitTab;
class KitProgressBar;
class KitStarRow;
KitTab* Tab(const char* name, Engine::Transform* parent, Engine::Vector2 size, Engine::Vector2 position,
            const std::string& key, bool chosen);
// A progress bar's empty track: the kit's outlined bar frame, under a fill the caller adds.
Engine::Image* BarTrack(const char* name, Engine::Transform* parent, Engine::Vector2 size, Engine::Vector2 position);
KitProgressBar* ProgressBar(const char* name, Engine::Transform* parent, Engine::Vector2 size, Engine::Vector2 position,
                            Engine::Color fill = Theme::Colors().barFill);
KitStarRow* StarRow(const char* name, Engine::Transform* parent, Engine::Vector2 position, int count, int filled);

}  // namespace Kit

// Keeps a kit button's look in step with its state: the kind's picture, the pressed picture
// while held (the label sinks with the face), the disabled picture while the button cannot be
// pressed. Parts are found on its object when needed, so copies of a template work.
class KitButtonLook : public Engine::Component {
public:
    Theme::ButtonKind Kind() const { return m_kind; }
    void SetKind(Theme::ButtonKind kind);
    void LateUpdate() override;
    // Applies the look of the button's current state now.
    void Refresh();

private:
    Theme::ButtonKind m_kind = Theme::ButtonKind::Default;
    // The kind and press whose picture was last shown.
    std::optional<std::pair<Theme::ButtonKind, bool>> m_shown;
    bool m_sunk = false;
};

// A tab: the chosen one is raised in the active colour.
class Kit::KitTab : public Engine::Component {
public:
    bool Chosen() const { return m_chosen; }
    void SetChosen(bool chosen);

private:
    bool m_chosen = false;
};

// A framed progress bar whose fill follows its value.
class Kit::KitProgressBar : public Engine::Component {
public:
    float Value() const { return m_value; }
    // Clamped to 0..1.
    void SetValue(float value);

private:
    float m_value = 0.0f;
};

// A row of stars, the first `filled` of them lit.
class Kit::KitStarRow : public Engine::Component {
public:
    int Filled() const { return m_filled; }
    void SetFilled(int filled);

private:
    int m_filled = 0;
};
