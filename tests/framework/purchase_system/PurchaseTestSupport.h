#pragma once
#include <memory>
#include <string>
#include <vector>

#include "../utils/ManagerTestSupport.h"
#include "engine/core/GameObject.h"
#include "framework/purchase_system/PurchaseManager.h"
#include "support/FakeStore.h"

namespace PurchaseTestSupport {

using VL::PurchaseSystem::PurchaseManager;
using Journal = std::vector<std::string>;

// A manager test over a scriptable store selling "gems" and "gold" (in that catalog order).
class PurchaseTest : public TestSupport::ManagerTest {
protected:
    // Creates the manager over `store`; it initialises (and configures the store) before this
    // returns, while the store answers only when told to.
    PurchaseManager* Start() {
        Engine::DeferActivation defer;
        manager = Engine::GameObject::Create("PurchaseManager")->AddComponent<PurchaseManager>();
        manager->SetStore(store);
        return manager;
    }

    std::unique_ptr<TestSupport::FakePurchaseHandler> MakeHandler(const std::string& id) {
        return std::make_unique<TestSupport::FakePurchaseHandler>(id, store->journal);
    }

    const Journal& journal() const { return *store->journal; }

    std::shared_ptr<TestSupport::FakeStore> store =
        std::make_shared<TestSupport::FakeStore>(std::vector<std::string>{"gems", "gold"});
    PurchaseManager* manager = nullptr;
};

}  // namespace PurchaseTestSupport
