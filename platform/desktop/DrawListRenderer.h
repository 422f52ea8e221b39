#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "engine/render/DrawList.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Rect;
typedef struct _TTF_Font TTF_Font;

namespace Engine {
class Camera;
}

namespace Desktop {

// Renders the engine's draw list with SDL2: rectangles and sprites as textured geometry,
// text through SDL2_ttf with the DejaVu Sans font, clip rects as the renderer's clip.
// Textures are PNG files under <assets>/Resources/Textures/<name>.png; a missing one is drawn
// with a generated checker placeholder and reported once.
class DrawListRenderer {
public:
    explicit DrawListRenderer(SDL_Renderer* renderer);
    ~DrawListRenderer();
    DrawListRenderer(const DrawListRenderer&) = delete;
    DrawListRenderer& operator=(const DrawListRenderer&) = delete;

    // False with a reason when the font cannot be found or opened.
    bool Initialise(std::string& error);
    // Clears to transparent (the world shows through where nothing is drawn) and draws the
    // commands in order.
    void Render(const Engine::DrawList& list);

    // The path of the default font: fontconfig's answer for "DejaVu Sans", else Debian's path.
    static std::string FindDefaultFont();

private:
    struct TextKey {
        std::string text;
        int size;
        uint32_t rgba;
        bool operator<(const TextKey& o) const { return std::tie(text, size, rgba) < std::tie(o.text, o.size, o.rgba); }
    };
    struct CachedText {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
        uint64_t lastUsed = 0;
    };

    // The command with its world corners projected to screen pixels; false when a corner is
    // behind the camera.
    bool ProjectCorners(const Engine::Camera& camera, const Engine::DrawCommand& command, Engine::DrawCommand& out) const;
    void DrawQuad(const Engine::DrawCommand& command, SDL_Texture* texture);
    void DrawNineSlice(const Engine::DrawCommand& command, SDL_Texture* texture);
    void DrawText(const Engine::DrawCommand& command);
    void PushClip(const Engine::DrawCommand& command);
    void PopClip();
    void ApplyClip();
    SDL_Texture* TextureFor(const std::string& name);
    SDL_Texture* Placeholder();
    TTF_Font* Font(int size);
    CachedText* TextTexture(const std::string& text, int size, Engine::Color color);
    float ScreenY(float y) const;
    void EvictText();

    SDL_Renderer* m_renderer;
    std::string m_fontPath;
    std::unordered_map<int, TTF_Font*> m_fonts;
    std::unordered_map<std::string, SDL_Texture*> m_textures;
    uint64_t m_imagesVersion = 0;
    SDL_Texture* m_placeholder = nullptr;
    std::map<TextKey, CachedText> m_text;
    // Clip rects in renderer pixels (x, y, w, h); a rect with no area hides everything.
    struct ClipRect {
        int x, y, w, h;
    };
    std::vector<ClipRect> m_clips;
    uint64_t m_frame = 0;
    int m_height = 0;
    bool m_ttfStarted = false;
    bool m_measurerSet = false;
};

}  // namespace Desktop
