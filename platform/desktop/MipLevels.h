#pragma once
#include <cstdint>
#include <vector>

namespace Desktop {

// The next smaller level of a texture's chain: each pixel the mean of the 2x2 it covers, each
// channel rounded (an odd last row or column is left out, as OpenGL sizes its levels: half,
// rounded down, at least 1). Made here and uploaded as a level of its own: a driver that
// builds the levels by drawing into the texture (glGenerateMipmap on Mesa's software
// rasteriser) takes it for a texture drawn into, and every frame that samples it is then
// split in two.
std::vector<uint8_t> HalvedRgba(const uint8_t* rgba, int width, int height, int& halfWidth, int& halfHeight);

}  // namespace Desktop
