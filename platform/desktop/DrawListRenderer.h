#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/render/TextureImages.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Rect;
typedef struct _TTF_Font TTF_Font;

namespace Engine {
class Camera;
}

namespace Desktop {

// Renders the engine's draw list with SDL2: rectangles and sprites as textured geometry,
// text through SDL2_ttf, clip rects as the renderer's clip. A label's material names its face,
// as a text's font material does: "Display" (and copies of it, "Display ...") is League Spartan
// Bold, any other Roboto Medium, each DejaVu Sans when its font is not installed. Textures are the program's pictures (TextureImages) or PNG files under
// <assets>/Resources/Textures/<name>.png; an icon ("<set>:<icon>") is rasterised by SvgIcons at
// the size it is drawn. A missing one is drawn with a generated checker placeholder and
// reported once.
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
    // The font file of a face ("Display", "Text"); the default font when the face's font is not
    // installed.
    static std::string FindFont(const std::string& face);

private:
    struct TextKey {
        std::string text;
        std::string face;
        int size;
        uint32_t rgba;
        bool operator<(const TextKey& o) const {
            return std::tie(text, face, size, rgba) < std::tie(o.text, o.face, o.size, o.rgba);
        }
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
    // The icon drawn `pixels` wide, rasterised at the nearest size step and kept per size.
    SDL_Texture* IconTexture(const std::string& icon, float pixels);
    // A sprite command's texture: its texture, else its sprite's name; an icon at its size.
    SDL_Texture* SpriteTexture(const std::string& name, float pixels);
    SDL_Texture* Upload(const Engine::TextureImage& image);
    SDL_Texture* Placeholder();
    // The font of the face a text's material names, at a size.
    TTF_Font* Font(const std::string& material, int size);
    CachedText* TextTexture(const std::string& text, const std::string& face, int size, Engine::Color color);
    float ScreenY(float y) const;
    void EvictText();

    SDL_Renderer* m_renderer;
    std::string m_fontPath;
    // Font files by face, and the fonts opened by face and size.
    std::unordered_map<std::string, std::string> m_facePaths;
    std::map<std::pair<std::string, int>, TTF_Font*> m_fonts;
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
