#pragma once
#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/render/TextureImages.h"

namespace Desktop {

// The interface's icons: named "<set>:<icon>" ("game-icons:two-coins"), read from the icon set
// the build fetched (an Iconify JSON file of SVG bodies) and rasterised with SDL2_image's SVG
// loader at the size they are drawn, white with their coverage as alpha, so that an image's
// colour tints them. At the first icon asked for, the set file is scanned once, a piece at a
// time, for where each icon's description lies in it; a description is read from the file when
// its icon is first drawn, so the set's thousands of SVG bodies are never held in memory. A
// missing or damaged set, or an icon the set does not have, gives no picture and one warning
// naming it; the caller draws a placeholder. Main thread only.
class SvgIcons {
public:
    // Whether a texture name names an icon ("<set>:<icon>"); sprite descriptions give one as
    // their "icon".
    static bool IsIconName(const std::string& texture) { return texture.find(':') != std::string::npos; }
    // The one set of the program.
    static SvgIcons& Shared();
    // Where the set is read from: the environment's AL_ICON_SET when set, else the file the build
    // fetched.
    static std::string DefaultSetPath();
    // The size a picture is made at for an icon drawn `pixels` wide: rounded up to a step of 8
    // (of 32 above 128), between 8 and 512, so that one picture serves nearby sizes.
    static int SizeFor(float pixels);

    explicit SvgIcons(std::string setPath);

    // The icon as size x size pixels; an invalid picture when the set or the icon is missing
    // or the SVG cannot be read.
    Engine::TextureImage Rasterise(const std::string& icon, int size);
    // Whether the set was found and read (reads it when not tried yet).
    bool SetLoaded();

private:
    // Where an icon's description (a JSON object) lies in the set file.
    struct Slice {
        uint64_t offset = 0;
        uint32_t bytes = 0;
    };
    bool Load();
    // The icon's SVG document, or empty when the set has no such icon or its description
    // cannot be read.
    std::string Document(const std::string& name) const;
    const Slice* Find(const std::string& name) const;
    void WarnOnce(const std::string& key, const std::string& message);

    std::string m_path;
    std::string m_prefix;
    bool m_tried = false;
    bool m_loaded = false;
    int m_width = 16;
    int m_height = 16;
    // By name, sorted.
    std::vector<std::pair<std::string, Slice>> m_icons;
    std::unordered_map<std::string, std::string> m_aliases;
    std::set<std::string> m_warned;
};

}  // namespace Desktop
