#pragma once

namespace Engine {
class RectTransform;
}

// A sheet showing every part of the interface kit at once (panels, the four kinds of button and
// a pressed one, tabs, a progress bar, a star row, the five rarity frames, the lock badge, the
// notification dot, the type styles and every icon), for pictures of the kit and for checking it.
namespace KitSheet {

// A full-screen canvas holding the sheet, in the scene being built or the active one; the sheet
// keeps `top` canvas units at the top clear, for a header bar drawn over it.
Engine::RectTransform* Build(float top = 0.0f);

}  // namespace KitSheet
