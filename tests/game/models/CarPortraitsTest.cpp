#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "engine/render/TextureImages.h"
#include "engine/ui/Sprite.h"
#include "game/models/CarPortraits.h"
#include "game/models/ChestModel.h"
#include "support/EngineTest.h"

namespace {

class CarPortraitsTest : public TestSupport::EngineTest {};

const Engine::Color kPaint{0.2f, 0.45f, 1.0f, 1.0f};

struct Coverage {
    int opaque = 0;
    int paint = 0;  // opaque pixels whose blue clearly leads: the body in its paint
    bool edgesClear = true;
};

Coverage Measure(const Engine::TextureImage& image) {
    Coverage c;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4];
            const bool edge = x == 0 || y == 0 || x == image.width - 1 || y == image.height - 1;
            if (edge && p[3] != 0) c.edgesClear = false;
            if (p[3] < 250) continue;
            ++c.opaque;
            if (p[2] > p[0] + 40 && p[2] > 90) ++c.paint;
        }
    return c;
}

// Every model's picture shows the car (a good share of the picture, much of it in its paint)
// inside a clear margin, and drawing it again gives the same pixels.
TEST_F(CarPortraitsTest, EveryModelIsDrawnInItsPaintInsideAClearMargin) {
    for (CarModel model : kAllCarModels) {
        SCOPED_TRACE(CarModelName(model));
        const Engine::TextureImage image = CarPortraits::Draw(model, kPaint);
        ASSERT_TRUE(image.Valid());
        EXPECT_EQ(image.width, CarPortraits::Width);
        EXPECT_EQ(image.height, CarPortraits::Height);
        const Coverage c = Measure(image);
        const int all = image.width * image.height;
        EXPECT_GT(c.opaque, all / 6);
        EXPECT_LT(c.opaque, all * 9 / 10);
        EXPECT_GT(c.paint, c.opaque / 12);
        EXPECT_TRUE(c.edgesClear);
        EXPECT_EQ(CarPortraits::Draw(model, kPaint).rgba, image.rgba);
        if (const char* dir = std::getenv("AL_PORTRAIT_DUMP")) {
            std::ofstream out(std::string(dir) + "/" + CarModelName(model) + ".rgba", std::ios::binary);
            out.write(reinterpret_cast<const char*>(image.rgba.data()), static_cast<std::streamsize>(image.rgba.size()));
        }
    }
}

// FNV-1a over a picture's bytes.
uint64_t Digest(const Engine::TextureImage& image) {
    uint64_t hash = 14695981039346656037ull;
    for (uint8_t byte : image.rgba) hash = (hash ^ byte) * 1099511628211ull;
    return hash;
}

// The pictures are drawn a band of rows at a time: every model, at the portraits' size and at
// sizes whose rows do not fill the last band (one row, a single column, odd sizes), and the
// chest shut and open, give exactly the bytes the whole picture drawn at once gave.
TEST_F(CarPortraitsTest, PicturesDrawnInBandsKeepEveryByte) {
    const struct {
        CarModel model;
        int width, height;
        uint64_t digest;
    } cases[] = {
        {CarModel::Bomblin, 192, 144, 0x51a206e3cc45ad69ull},
        {CarModel::Ironstride, 192, 144, 0xcc9f12ff55e0797cull},
        {CarModel::Reradaduvuv, 192, 144, 0x33387b03be7a914eull},
        {CarModel::VoduZired, 192, 144, 0x8629b93ff98d0c71ull},
        {CarModel::Knightress, 192, 144, 0x5e2c114132b184e4ull},
        {CarModel::Necrotos, 192, 144, 0x9107ed978f48afe0ull},
        {CarModel::Verove, 192, 144, 0xa825db5002705794ull},
        {CarModel::Tanking, 192, 144, 0x06681c6b8cfc9dbbull},
        {CarModel::Ballista, 192, 144, 0xaa4d540fb62d0c96ull},
        {CarModel::Catapult, 192, 144, 0x5367cfcb9f4ec357ull},
        {CarModel::Ironstride, 1, 1, 0x49fd9058ca33061full},
        {CarModel::Ironstride, 1, 37, 0xee08a186ae13f2afull},
        {CarModel::Ironstride, 37, 1, 0xdd84e1e3990826b1ull},
        {CarModel::Ironstride, 193, 145, 0xc7c6c3e4e14ce267ull},
        {CarModel::Ironstride, 50, 17, 0x42c0c5cc18df5677ull},
        {CarModel::Ironstride, 64, 200, 0x292634c5075e4e5full}
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(CarModelName(c.model)) + " " + std::to_string(c.width) + "x" + std::to_string(c.height));
        const Engine::TextureImage image = CarPortraits::Draw(c.model, kPaint, c.width, c.height);
        ASSERT_TRUE(image.Valid());
        EXPECT_EQ(Digest(image), c.digest);
    }
    EXPECT_EQ(Digest(ChestModel::DrawPicture(false)), 0x99d1d91308796ddeull);
    EXPECT_EQ(Digest(ChestModel::DrawPicture(true)), 0xd2ed5170ab2e84dcull);
}

TEST_F(CarPortraitsTest, EnsureRegistersOneSpriteAndTextureOfTheSameNamePerModel) {
    const Engine::Sprite* sprite = CarPortraits::Ensure(CarModel::Verove, kPaint);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->name, "CarPortrait_Verove");
    EXPECT_EQ(sprite->texture, sprite->name);
    EXPECT_FLOAT_EQ(sprite->size.x, static_cast<float>(CarPortraits::Width));
    const Engine::TextureImage* image = Engine::TextureImages::Find(sprite->name);
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(image->Valid());
    const uint64_t version = Engine::TextureImages::Version();
    EXPECT_EQ(CarPortraits::Ensure(CarModel::Verove, {1.0f, 0.0f, 0.0f, 1.0f}), sprite);
    EXPECT_EQ(Engine::TextureImages::Version(), version);
}

// A variant (the enemies' paint) is a picture of its own beside the plain one, in its own paint,
// so a car can show as an ally and as an enemy at once.
TEST_F(CarPortraitsTest, AVariantIsItsOwnPictureInItsOwnPaint) {
    const Engine::Sprite* ally = CarPortraits::Ensure(CarModel::Ballista, kPaint);
    const Engine::Sprite* enemy = CarPortraits::Ensure(CarModel::Ballista, {1.0f, 0.25f, 0.2f, 1.0f}, "Enemy");
    ASSERT_NE(ally, nullptr);
    ASSERT_NE(enemy, nullptr);
    EXPECT_NE(ally, enemy);
    EXPECT_EQ(enemy->name, "CarPortrait_Ballista.Enemy");
    EXPECT_EQ(CarPortraits::Ensure(CarModel::Ballista, kPaint, "Enemy"), enemy);
    const auto reddish = [](const Engine::TextureImage& image) {
        int n = 0;
        for (std::size_t p = 0; p + 3 < image.rgba.size(); p += 4)
            if (image.rgba[p + 3] >= 250 && image.rgba[p] > image.rgba[p + 2] + 60) ++n;
        return n;
    };
    const Engine::TextureImage* allyImage = Engine::TextureImages::Find(ally->name);
    const Engine::TextureImage* enemyImage = Engine::TextureImages::Find(enemy->name);
    ASSERT_TRUE(allyImage && enemyImage);
    EXPECT_GT(reddish(*enemyImage), reddish(*allyImage) + 200);
}

TEST_F(CarPortraitsTest, InvalidPicturesAreRefused) {
    Engine::TextureImage wrong;
    wrong.width = 4;
    wrong.height = 4;
    wrong.rgba.assign(10, 0);
    EXPECT_FALSE(Engine::TextureImages::Register("Broken", wrong));
    EXPECT_EQ(Engine::TextureImages::Find("Broken"), nullptr);
    wrong.rgba.assign(64, 255);
    EXPECT_FALSE(Engine::TextureImages::Register("", wrong));
    EXPECT_TRUE(Engine::TextureImages::Register("Small", wrong));
    EXPECT_NE(Engine::TextureImages::Find("Small"), nullptr);
}

}  // namespace
