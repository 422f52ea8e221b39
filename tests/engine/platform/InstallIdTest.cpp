#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/io/DataFolder.h"
#include "engine/platform/InstallId.h"
#include "support/TempDir.h"

namespace {

class InstallIdTest : public ::testing::Test {
protected:
    void SetUp() override { Engine::DataFolder::SetPersistentDataPath(dir.Path() / "data"); }
    void TearDown() override { Engine::DataFolder::SetPersistentDataPath({}); }
    std::string Kept() const {
        std::ifstream file(dir.Path() / "data" / "install_id");
        std::string text;
        std::getline(file, text);
        return text;
    }
    TestSupport::TempDir dir;
};

TEST_F(InstallIdTest, MadeOnceAndKeptInTheDataFolder) {
    const std::string id = Engine::GetInstallId();
    ASSERT_EQ(id.size(), 32u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(Kept(), id);
    EXPECT_EQ(Engine::GetInstallId(), id);
}

TEST_F(InstallIdTest, AKeptIdIsReadBackAndADamagedOneReplaced) {
    std::filesystem::create_directories(dir.Path() / "data");
    std::ofstream(dir.Path() / "data" / "install_id") << "0123456789abcdef0123456789abcdef\n";
    EXPECT_EQ(Engine::GetInstallId(), "0123456789abcdef0123456789abcdef");

    TestSupport::TempDir other;
    Engine::DataFolder::SetPersistentDataPath(other.Path());
    std::ofstream(other.Path() / "install_id") << "not an id; rm -rf /";
    const std::string fresh = Engine::GetInstallId();
    EXPECT_EQ(fresh.size(), 32u);
    EXPECT_NE(fresh, "0123456789abcdef0123456789abcdef");
    std::ifstream kept(other.Path() / "install_id");
    std::string text;
    std::getline(kept, text);
    EXPECT_EQ(text, fresh);
}

}  // namespace
