#include "engine/render/TextureImages.h"

#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "engine/ui/Sprite.h"

namespace Engine {
namespace {

// A picture, or the way to make it while it has not been asked for.
struct Entry {
    std::unique_ptr<TextureImage> image;
    TextureImages::Producer produce;
};

struct Table {
    std::unordered_map<std::string, Entry> images;
    std::unordered_set<std::string> withdrawn;
    uint64_t version = 0;
};

Table& Images() {
    static Table table;
    return table;
}

// A sprite of that name showing all of the picture of the same name, at its pixel size.
const Sprite* RegisterWholeSprite(const std::string& name, Vector2 size) {
    Sprite sprite;
    sprite.name = name;
    sprite.size = size;
    sprite.texture = name;
    return SpriteRegistry::Register(sprite);
}

}  // namespace

bool TextureImages::Register(const std::string& name, TextureImage image) {
    if (name.empty() || !image.Valid()) return false;
    Table& table = Images();
    table.images[name] = Entry{std::make_unique<TextureImage>(std::move(image)), {}};
    table.withdrawn.erase(name);
    ++table.version;
    return true;
}

bool TextureImages::RegisterLazy(const std::string& name, Producer produce) {
    if (name.empty() || !produce) return false;
    Table& table = Images();
    table.images[name] = Entry{nullptr, std::move(produce)};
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
    return RegisterWholeSprite(name, size);
}

const Sprite* TextureImages::RegisterLazySprite(const std::string& name, int width, int height, Producer produce) {
    if (width <= 0 || height <= 0 || !RegisterLazy(name, std::move(produce))) return nullptr;
    return RegisterWholeSprite(name, {static_cast<float>(width), static_cast<float>(height)});
}

const TextureImage* TextureImages::Find(const std::string& name) {
    Table& table = Images();
    auto it = table.images.find(name);
    if (it == table.images.end()) return nullptr;
    if (!it->second.image && it->second.produce) {
        // Taken out first: the producer may register or withdraw pictures, which can move the
        // entry or replace it.
        Producer produce = std::move(it->second.produce);
        it->second.produce = {};
        TextureImage made = produce();
        it = table.images.find(name);
        if (it == table.images.end()) return nullptr;
        // Replaced while it was being made: the newer registration stands.
        if (it->second.image || it->second.produce) return it->second.image.get();
        if (!made.Valid()) {
            Unregister(name);
            return nullptr;
        }
        it->second.image = std::make_unique<TextureImage>(std::move(made));
    }
    return it->second.image.get();
}

bool TextureImages::Registered(const std::string& name) { return Images().images.count(name) != 0; }

uint64_t TextureImages::Version() { return Images().version; }

}  // namespace Engine
