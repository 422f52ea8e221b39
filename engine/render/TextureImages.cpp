#include "engine/render/TextureImages.h"

#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "engine/ui/Sprite.h"

namespace Engine {
namespace {

struct Table {
    std::unordered_map<std::string, std::unique_ptr<TextureImage>> images;
    std::unordered_set<std::string> withdrawn;
    uint64_t version = 0;
};

Table& Images() {
    static Table table;
    return table;
}

}  // namespace

bool TextureImages::Register(const std::string& name, TextureImage image) {
    if (name.empty() || !image.Valid()) return false;
    Table& table = Images();
    table.images[name] = std::make_unique<TextureImage>(std::move(image));
    table.withdrawn.erase(name);
    ++table.version;
    return true;
}

void TextureImages::Unregister(const std::string& name) {
    Table& table = Images();
    if (table.images.erase(name) == 0) return;
    table.withdrawn.insert(name);
    ++table.version;
}

bool TextureImages::Withdrawn(const std::string& name) { return Images().withdrawn.count(name) != 0; }

const Sprite* TextureImages::RegisterSprite(const std::string& name, TextureImage image) {
    const Vector2 size{static_cast<float>(image.width), static_cast<float>(image.height)};
    if (!Register(name, std::move(image))) return nullptr;
    Sprite sprite;
    sprite.name = name;
    sprite.size = size;
    sprite.texture = name;
    return SpriteRegistry::Register(sprite);
}

const TextureImage* TextureImages::Find(const std::string& name) {
    Table& table = Images();
    auto it = table.images.find(name);
    return it == table.images.end() ? nullptr : it->second.get();
}

uint64_t TextureImages::Version() { return Images().version; }

}  // namespace Engine
