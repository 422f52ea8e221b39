#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace Desktop {

// A picture's straight RGBA rows, top first: the program's own picture of that name
// (Engine::TextureImages), else the PNG file <assets>/Resources/Textures/<name>.png. False
// when there is neither, or the name would leave the textures folder.
bool LoadPicture(const std::string& name, std::vector<uint8_t>& rgba, int& width, int& height);

// The 8 x 8 checker both renderers draw in place of a missing picture.
constexpr int kCheckerSize = 8;
std::vector<uint8_t> CheckerPicture();

}  // namespace Desktop
