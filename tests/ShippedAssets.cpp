// Linked into the suites that read the shipped game data: without those data every such test
// would fail in its own way (or worse), so the run stops before the first test, saying where it
// looked for them.
#include <gtest/gtest.h>

#include <string>

#include "engine/io/DataFolder.h"

namespace {

class ShippedAssetsEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        std::string reason;
        if (!Engine::DataFolder::CheckAssetsPath(Engine::DataFolder::AssetsPath(), reason))
            GTEST_FAIL() << "These tests need the game data: " << reason
                         << "; set AL_ASSETS_DIR to the assets folder of a checkout";
    }
};

[[maybe_unused]] ::testing::Environment* const kShippedAssets =
    ::testing::AddGlobalTestEnvironment(new ShippedAssetsEnvironment);

}  // namespace
