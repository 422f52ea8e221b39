/*
 * Boots the scenes into Meta and checks that the purchase manager stands under Singletons with a
 * controller, a local store and five products.
 */
#include <gtest/gtest.h>

#include "ShellTestSupport.h"
#include "framework/purchase_system/LocalStore.h"
#include "framework/purchase_system/PurchaseManager.h"

namespace ShellTests {
namespace {

using VL::PurchaseSystem::PurchaseManager;

TEST_F(ShellTest, TheSyncSceneHoldsThePurchaseManagerReadyToSellTheShippedCatalog) {
    RegisterScenes();
    Boot();
    Settle();
    ASSERT_EQ(ActiveScene(), "Meta");

    ASSERT_TRUE(PurchaseManager::Initialized());
    PurchaseManager* manager = PurchaseManager::Instance();
    EXPECT_EQ(manager->GetTransform()->Parent()->GetGameObject()->Name(), "Singletons");
    ASSERT_NE(manager->Controller(), nullptr);
    EXPECT_NE(dynamic_cast<VL::PurchaseSystem::LocalStore*>(manager->Store().get()), nullptr);
    EXPECT_EQ(manager->Products().size(), 5u);
    // The count alone would miss an entry that is listed without its product behind it.
    for (const auto& [id, data] : manager->Products()) EXPECT_NE(data.product, nullptr) << id;
    // Errors about other systems are let through; just those naming these two words fail the test.
    for (const std::string& error : log.Errors()) {
        EXPECT_EQ(error.find("Purchase"), std::string::npos) << error;
        EXPECT_EQ(error.find("LocalStore"), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace ShellTests
