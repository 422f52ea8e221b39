#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/io/DataFolder.h"
#include "engine/ui/Sprite.h"

namespace {

// Every shipped ability names its icon, and the icon is described as one of the icon set, so
// that the vehicle screen and the ability window show a picture rather than a blank square.
TEST(AbilityIconsTest, EveryShippedAbilityHasADescribedIcon) {
    const std::filesystem::path folder = Engine::DataFolder::AssetsPath() / "Resources" / "Meta" / "Abilities";
    ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
    int abilities = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".json") continue;
        ++abilities;
        const std::string name = entry.path().stem().string();
        std::ifstream in(entry.path());
        const nlohmann::json asset = nlohmann::json::parse(in, nullptr, false);
        ASSERT_FALSE(asset.is_discarded()) << name;
        const std::string icon = asset["fields"].value("displayIcon", std::string());
        ASSERT_FALSE(icon.empty()) << name;
        const Engine::Sprite* sprite = Engine::SpriteRegistry::LoadIfDescribed(icon);
        ASSERT_NE(sprite, nullptr) << name << ": " << icon;
        EXPECT_NE(sprite->texture.find(':'), std::string::npos) << name << ": an icon of the set, not " << sprite->texture;
    }
    EXPECT_GT(abilities, 0);
}

}  // namespace
