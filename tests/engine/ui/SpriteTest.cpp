/*
 * Checks how sprite descriptions, JSON files under the assets folder's Resources/Sprites, become
 * registry entries, and what is logged when one cannot. The fixture points the program-wide assets
 * path at a temporary folder; a test writes descriptions there, asks SpriteRegistry for them by
 * name and reads the sprite or the error log. The fixture does not empty the registry, so the
 * tests keep to names of their own, beginning with SpriteTest_.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/io/DataFolder.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RichTextLabel.h"
#include "engine/ui/Sprite.h"
#include "support/EngineTest.h"
#include "support/TempDir.h"

using namespace Engine;

namespace {

class SpriteTest : public TestSupport::EngineTest {
public:
    void SetUp() override {
        // Kept before it is replaced, so that TearDown can put it back; otherwise later tests
        // would look for their files in this test's folder.
        m_oldAssets = DataFolder::AssetsPath();
        DataFolder::SetAssetsPath(assets.Path());
        std::filesystem::create_directories(assets.Path() / "Resources" / "Sprites");
    }
    void TearDown() override { DataFolder::SetAssetsPath(m_oldAssets); }
    void Write(const std::string& name, const std::string& text) {
        // The stream is a temporary, closed at the end of this statement, so the text is written
        // out before the test asks for the sprite.
        std::ofstream(assets.Path() / "Resources" / "Sprites" / (name + ".json")) << text;
    }
    TestSupport::TempDir assets;

private:
    std::filesystem::path m_oldAssets;
};

TEST_F(SpriteTest, LoadsDescriptionsByNameAndRejectsDamagedOnes) {
    Write("SpriteTest_Coin", R"({"size": [64, 32], "border": [1, 2, 3, 4], "pixelsPerUnit": 200, "texture": "atlas"})");
    Write("SpriteTest_Bad", R"({"size": [-1, 32]})");
    Write("SpriteTest_Broken", R"({"size": [)");
    const Sprite* coin = SpriteRegistry::Load("SpriteTest_Coin");
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->size, Vector2(64, 32));
    EXPECT_EQ(coin->border, Vector4(1, 2, 3, 4));
    EXPECT_FLOAT_EQ(coin->pixelsPerUnit, 200.0f);
    EXPECT_EQ(coin->texture, "atlas");
    // The same address from a second Load and from Find shows that one entry is kept and handed
    // out again.
    EXPECT_EQ(SpriteRegistry::Load("SpriteTest_Coin"), coin);
    EXPECT_EQ(SpriteRegistry::Find("SpriteTest_Coin"), coin);

    EXPECT_EQ(SpriteRegistry::Load("SpriteTest_Bad"), nullptr);
    EXPECT_EQ(SpriteRegistry::Load("SpriteTest_Missing"), nullptr);
    EXPECT_EQ(log.Errors()[0], "Sprite 'SpriteTest_Bad' has a damaged description");
    EXPECT_EQ(log.Errors()[1], "Sprite 'SpriteTest_Missing' not found");
    // Emptied so that the count below covers the broken file alone; the wording of that error is
    // left open.
    log.Clear();
    EXPECT_EQ(SpriteRegistry::Load("SpriteTest_Broken"), nullptr);
    EXPECT_EQ(log.Errors().size(), 1u);
}

TEST_F(SpriteTest, ADescriptionMayNameAnIconOfAnIconSetAsItsTexture) {
    Write("SpriteTest_Icon", R"({"size": [64, 64], "icon": "game-icons:two-coins"})");
    Write("SpriteTest_NoSet", R"({"size": [64, 64], "icon": "two-coins"})");
    Write("SpriteTest_NotText", R"({"size": [64, 64], "icon": 3})");
    const Sprite* icon = SpriteRegistry::Load("SpriteTest_Icon");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->texture, "game-icons:two-coins");
    EXPECT_EQ(SpriteRegistry::Load("SpriteTest_NoSet"), nullptr) << "an icon is named with its set";
    EXPECT_EQ(SpriteRegistry::Load("SpriteTest_NotText"), nullptr);
    EXPECT_EQ(log.Errors().size(), 2u);
}

// A text's inline sprite is drawn from the registry: a label reads the description of each one
// it names when its text is set, and one with no description is left for whoever draws it.
TEST_F(SpriteTest, ALabelReadsTheDescriptionsOfTheSpritesItsTextNames) {
    Write("SpriteTest_Inline", R"({"size": [64, 64], "icon": "game-icons:key"})");
    auto* label = GameObject::Create("Label")->AddComponent<RichTextLabel>();
    label->SetText("Open: <sprite name=SpriteTest_Inline>1 <sprite name=SpriteTest_Undescribed>");
    // Find rather than Load: the test itself loads nothing, so the entry has to come from SetText.
    const Sprite* inline_ = SpriteRegistry::Find("SpriteTest_Inline");
    ASSERT_NE(inline_, nullptr);
    EXPECT_EQ(inline_->texture, "game-icons:key");
    EXPECT_EQ(SpriteRegistry::Find("SpriteTest_Undescribed"), nullptr);
    EXPECT_TRUE(log.Errors().empty()) << "a sprite drawn on demand is not an error";
}

TEST_F(SpriteTest, LoadIfDescribedIsQuietOnlyAboutANameWithoutADescription) {
    Write("SpriteTest_Described", R"({"size": [16, 16]})");
    Write("SpriteTest_Damaged", R"({"size": [16]})");
    const Sprite* described = SpriteRegistry::LoadIfDescribed("SpriteTest_Described");
    ASSERT_NE(described, nullptr);
    EXPECT_EQ(described->size, Vector2(16, 16));
    EXPECT_EQ(SpriteRegistry::LoadIfDescribed("SpriteTest_Described"), described);
    EXPECT_EQ(SpriteRegistry::LoadIfDescribed("SpriteTest_Nowhere"), nullptr);
    EXPECT_TRUE(log.Errors().empty());
    EXPECT_EQ(SpriteRegistry::LoadIfDescribed("SpriteTest_Damaged"), nullptr);
    // Comparing the whole list shows that the name without a description added no error before
    // this one.
    EXPECT_EQ(log.Errors(), std::vector<std::string>{"Sprite 'SpriteTest_Damaged' has a damaged description"});
}

TEST_F(SpriteTest, RegisteringANameAgainUpdatesTheSpriteInPlace) {
    Sprite s;
    s.name = "SpriteTest_Reg";
    s.size = Vector2(10, 10);
    // The pointer is kept across the second Register: whoever holds it must see the size go from
    // 10 x 10 to 20 x 20 without asking again.
    const Sprite* first = SpriteRegistry::Register(s);
    s.size = Vector2(20, 20);
    EXPECT_EQ(SpriteRegistry::Register(s), first);
    EXPECT_EQ(first->size, Vector2(20, 20));
}

}  // namespace
