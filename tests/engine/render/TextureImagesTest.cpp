/*
 * Checks the store of named pictures whose pixels are made only on demand. A test registers a
 * producer under a name, asks for the picture with Find, which runs the producer, and then looks
 * at what the store holds. The store is reached through static calls and shared by the tests, so a
 * name that still holds a picture is unregistered at the end.
 */
#include <gtest/gtest.h>

#include "engine/render/TextureImages.h"
#include "engine/ui/Sprite.h"

namespace {

using Engine::TextureImage;
using Engine::TextureImages;

// Four bytes per pixel, so Square(2, 9) holds 16 bytes of 9, and reading one byte is enough to
// tell which picture came back.
TextureImage Square(int side, uint8_t value) {
    TextureImage image;
    image.width = image.height = side;
    image.rgba.assign(static_cast<std::size_t>(side) * side * 4, value);
    return image;
}

// A picture registered lazily is made once, when its pixels are first asked for, and not at all
// while nothing asks (a headless run uploads nothing).
TEST(TextureImagesTest, ALazyPictureIsMadeOnceWhenFirstAskedFor) {
    int made = 0;
    const Engine::Sprite* sprite = TextureImages::RegisterLazySprite("Lazy/Once", 4, 4, [&made] {
        ++made;
        return Square(4, 7);
    });
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->texture, "Lazy/Once");
    EXPECT_FLOAT_EQ(sprite->size.x, 4.0f);
    EXPECT_TRUE(TextureImages::Registered("Lazy/Once"));
    EXPECT_EQ(made, 0);
    const TextureImage* image = TextureImages::Find("Lazy/Once");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->rgba[0], 7);
    EXPECT_EQ(TextureImages::Find("Lazy/Once"), image);
    EXPECT_EQ(made, 1);
    TextureImages::Unregister("Lazy/Once");
}

TEST(TextureImagesTest, ALazyPictureThatComesOutInvalidIsWithdrawn) {
    ASSERT_TRUE(TextureImages::RegisterLazy("Lazy/Broken", [] { return TextureImage{}; }));
    // Read after the registration, so the rise checked below comes from Find withdrawing the name.
    const uint64_t version = TextureImages::Version();
    EXPECT_EQ(TextureImages::Find("Lazy/Broken"), nullptr);
    EXPECT_FALSE(TextureImages::Registered("Lazy/Broken"));
    EXPECT_TRUE(TextureImages::Withdrawn("Lazy/Broken"));
    EXPECT_GT(TextureImages::Version(), version) << "a renderer drops what it had of that name";
    EXPECT_FALSE(TextureImages::RegisterLazy("Lazy/None", {}));
    // A width of zero is refused at registration, though the producer would give a valid picture.
    EXPECT_EQ(TextureImages::RegisterLazySprite("Lazy/Empty", 0, 4, [] { return Square(1, 0); }), nullptr);
}

// A producer that registers the same name anew while it runs: the newer picture stands.
TEST(TextureImagesTest, APictureReplacedWhileItIsMadeKeepsTheReplacement) {
    ASSERT_TRUE(TextureImages::RegisterLazy("Lazy/Replaced", [] {
        TextureImages::Register("Lazy/Replaced", Square(2, 9));
        return Square(2, 1);
    }));
    const TextureImage* image = TextureImages::Find("Lazy/Replaced");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->rgba[0], 9);
    TextureImages::Unregister("Lazy/Replaced");
}

}  // namespace
