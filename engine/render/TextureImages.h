#pragma once
#include <functional>
#include <cstdint>
#include <string>
#include <vector>

namespace Engine {

struct Sprite;

// A picture the program made itself: width x height pixels of 8-bit red, green, blue and
// alpha (straight, not premultiplied), rows from the top.
struct TextureImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    bool Valid() const {
        return width > 0 && height > 0 && rgba.size() == static_cast<std::size_t>(width) * height * 4;
    }
};

// The pictures made by the program, by texture name. A renderer looks a texture name up here
// before it reads Textures/<name>.png, so a sprite may name either. Main thread only.
class TextureImages {
public:
    // Makes a picture when it is first needed.
    using Producer = std::function<TextureImage()>;

    // Registers (or replaces) the picture of that name; an invalid picture is refused (false).
    static bool Register(const std::string& name, TextureImage image);
    // Registers (or replaces) a picture of that name that `produce` makes the first time Find
    // asks for its pixels (a renderer uploading it), so a picture nothing draws, as in a
    // headless run, is never made. A produced picture that is invalid is withdrawn.
    static bool RegisterLazy(const std::string& name, Producer produce);
    // Registers the picture and a sprite of the same name showing all of it at its pixel size,
    // so images and sprite renderers show it by that name; null (nothing registered) for an
    // invalid picture.
    static const Sprite* RegisterSprite(const std::string& name, TextureImage image);
    // The same for a picture made when first needed, whose size is known beforehand.
    static const Sprite* RegisterLazySprite(const std::string& name, int width, int height, Producer produce);
    // Withdraws the picture of that name (renderers drop what they uploaded of it); nothing
    // for a name without one.
    static void Unregister(const std::string& name);
    // The picture of that name, or null; a picture registered lazily is made now. The pointer
    // stays valid until that name is registered again or withdrawn.
    static const TextureImage* Find(const std::string& name);
    // Whether a picture of that name is registered, made yet or not (making nothing).
    static bool Registered(const std::string& name);
    // A picture of that name was withdrawn and none registered since.
    static bool Withdrawn(const std::string& name);
    // How many times pictures were registered, so a renderer can tell that one it has
    // uploaded was replaced.
    static uint64_t Version();

    // For a renderer's cache of uploaded textures by name: when pictures were registered or
    // withdrawn since `seen`, drops the entries of every registered or withdrawn name (calling
    // `release` on each), so the next look-up uploads the current picture; then brings `seen`
    // up to date.
    template <class Cache, class Release>
    static void ForgetReplaced(Cache& cache, uint64_t& seen, Release release) {
        if (Version() == seen) return;
        seen = Version();
        for (auto it = cache.begin(); it != cache.end();) {
            if (!Registered(it->first) && !Withdrawn(it->first)) {
                ++it;
                continue;
            }
            release(it->second);
            it = cache.erase(it);
        }
    }
};

}  // namespace Engine
