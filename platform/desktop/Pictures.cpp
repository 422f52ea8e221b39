/*
 * Turns a picture name into tightly packed RGBA bytes, from memory or from a PNG, and builds the
 * checker pattern. LoadPicture asks the in-memory pictures first, so one of them hides a file of
 * the same name. Neither function keeps its result: each call copies, decodes or builds the pixels
 * afresh.
 */
#include "platform/desktop/Pictures.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <filesystem>

#include "engine/io/DataFolder.h"
#include "engine/render/TextureImages.h"

namespace Desktop {

bool LoadPicture(const std::string& name, std::vector<uint8_t>& rgba, int& width, int& height) {
    if (name.empty()) return false;
    if (const Engine::TextureImage* image = Engine::TextureImages::Find(name)) {
        rgba = image->rgba;
        width = image->width;
        height = image->height;
        return true;
    }
    // Texture names come from game data: they never leave the textures folder.
    const bool safeName = name.find("..") == std::string::npos && name.front() != '/';
    const auto path = Engine::DataFolder::AssetsPath() / "Resources" / "Textures" / (name + ".png");
    std::error_code ec;
    // With the error code, a filesystem error counts as no file instead of throwing.
    if (!safeName || !std::filesystem::is_regular_file(path, ec)) return false;
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) return false;
    // RGBA32 fixes the byte order in memory, whatever the machine's endianness.
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!converted) return false;
    width = converted->w;
    height = converted->h;
    rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    // Rows are copied one at a time because SDL may pad them: pitch can exceed width * 4, while
    // the result has no gaps.
    for (int y = 0; y < height; ++y)
        std::copy_n(static_cast<const uint8_t*>(converted->pixels) + static_cast<std::ptrdiff_t>(y) * converted->pitch,
                    static_cast<std::size_t>(width) * 4, rgba.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 4);
    SDL_FreeSurface(converted);
    return width > 0 && height > 0;
}

std::vector<uint8_t> CheckerPicture() {
    std::vector<uint8_t> pixels(kCheckerSize * kCheckerSize * 4);
    for (int y = 0; y < kCheckerSize; ++y)
        for (int x = 0; x < kCheckerSize; ++x) {
            // Cells are 4 pixels wide: at (5, 2), 1 + 0 is odd and gives 200, 0, 200; at (5, 6), 1
            // + 1 is even and gives grey 60.
            const bool odd = (x / 4 + y / 4) % 2 != 0;
            uint8_t* p = &pixels[static_cast<std::size_t>((y * kCheckerSize + x) * 4)];
            p[0] = odd ? 200 : 60;
            p[1] = odd ? 0 : 60;
            p[2] = odd ? 200 : 60;
            p[3] = 255;
        }
    return pixels;
}

}  // namespace Desktop
