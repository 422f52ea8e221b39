#pragma once
#include <string>

#include "game/ui_kit/Theme.h"

// The interface kit's pictures, drawn by the program in the theme's colours and registered once
// as sprites (sliced where they stretch; see PictureCanvas.h for how shipped textures of the
// same name take precedence). Pictures meant to be tinted (the star, the rarity frame, the bar's
// fill) are drawn white; the builders tint them with theme colours.
namespace KitPictures {

inline constexpr const char* Panel = "Kit/Panel";              // rounded body, border, soft shadow
inline constexpr const char* Card = "Kit/Card";                // a raised card on a panel
inline constexpr const char* Tab = "Kit/Tab";                  // a tab not chosen
inline constexpr const char* TabActive = "Kit/Tab.Active";     // the chosen tab
inline constexpr const char* BarFrame = "Kit/Bar.Frame";       // a progress bar's frame and track
inline constexpr const char* BarFill = "Kit/Bar.Fill";         // its fill, white
inline constexpr const char* Star = "Kit/Star";                // a star, white with a dark rim
inline constexpr const char* RarityFrame = "Kit/RarityFrame";  // a card's frame, white
inline constexpr const char* LockBadge = "Kit/LockBadge";      // a padlock on a dark disc
inline constexpr const char* Dot = "Kit/Dot";                  // the notification dot
inline constexpr const char* ArrowLeft = "Kit/Arrow.Left";     // a chevron to the previous one, white
inline constexpr const char* ArrowRight = "Kit/Arrow.Right";   // a chevron to the next one, white

// The panel's shadow reaches this far past its body on the left, right and top, and a few
// pixels more below; the panel builder lays the picture over its rect widened by it.
inline constexpr float PanelMarginSide = 10.0f;
inline constexpr float PanelMarginTop = 8.0f;
inline constexpr float PanelMarginBottom = 12.0f;
// A button's picture fills its rect; pressed, the face sits this much lower.
inline constexpr float ButtonPressDepth = 5.0f;

// The kit's pictures have this many pixels per canvas unit (their sprites as many times the
// usual pixels per unit); a texture shipped in place of one must come at this density.
inline constexpr float PictureDensity = 2.0f;

// "Kit/Button.Desired", "Kit/Button.Desired.Pressed", ...
std::string Button(Theme::ButtonKind kind, bool pressed);

// Registers every picture of the kit, each painted when a renderer first asks for its pixels
// (never in a headless run); later calls do nothing.
void EnsureAll();

}  // namespace KitPictures
