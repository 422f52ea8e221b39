#pragma once
#include <cstdint>

// The header bar's panel modes. They belong to CanvasScreenHUD (which names them as its own
// nested types); they stand in a header of their own so that a screen's configuration can name
// them without the header bar's widgets.
namespace CanvasScreenHUDModes {

// The back panel is shown or not.
enum class BackPanelMode : int32_t { Hidden = 0, Default = 1 };

// What the left panel holds.
enum class LeftPanelMode : int32_t { Hidden = 0, Profile = 1, Back = 2, BackWithDescription = 3, ProfileInactive = 4 };

// Bit flags: bit 0 shows the settings button, bit 1 the hub button; 3 shows both.
enum class RightPanelMode : int32_t { Hidden = 0, Settings = 1, BackToHub = 2 };

// Bit flags: which currency counters are shown.
enum class ResourcesPanelMode : int32_t { None = 0, Gems = 1, Gold = 2, Keys = 4, Boost = 8 };

constexpr RightPanelMode operator|(RightPanelMode a, RightPanelMode b) {
    return static_cast<RightPanelMode>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}
constexpr ResourcesPanelMode operator|(ResourcesPanelMode a, ResourcesPanelMode b) {
    return static_cast<ResourcesPanelMode>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}
// True when every bit of `flag` is set in `mode`.
template <class Mode>
constexpr bool HasFlag(Mode mode, Mode flag) {
    return (static_cast<int32_t>(mode) & static_cast<int32_t>(flag)) == static_cast<int32_t>(flag);
}

}  // namespace CanvasScreenHUDModes
