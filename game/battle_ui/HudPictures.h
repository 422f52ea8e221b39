#pragma once
#include <string>

// The battle interface's simple pictures, drawn by the program in white (the images and sprites
// that show them tint them) and registered as a texture and a sprite of the given name, once
// per name, unless the game data ship a texture of that name (Textures/<name>.png), which then
// stays what is shown.
namespace HudPictures {

inline constexpr int RingSize = 128;
inline constexpr int ArrowWidth = 256;
inline constexpr int ArrowHeight = 32;

// A ring soft at its edges, with a faint disc inside (the team ring, the targeting circle).
void EnsureRing(const std::string& name);
// An arrow pointing right along the picture's length: a shaft and a head at the right end.
void EnsureArrow(const std::string& name);
inline constexpr int TriangleSize = 64;
// A solid triangle pointing right, or down, soft at its edges (continue and tap arrows, tails).
void EnsureTriangle(const std::string& name, bool pointingDown = false);

}  // namespace HudPictures
