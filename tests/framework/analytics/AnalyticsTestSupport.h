#pragma once
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/io/DataFolder.h"
#include "engine/io/Preferences.h"
#include "engine/platform/InstallId.h"
#include "framework/analytics/AnalyticsManager.h"
#include "framework/analytics/DebugProvider.h"
#include "support/FakeDevice.h"
#include "support/TempDir.h"
#include "../utils/ManagerTestSupport.h"

namespace AnalyticsTests {

using namespace VL::Analytics;

inline constexpr const char* kUserId = "0123456789abcdef0123456789abcdef";

// The calls a service fake received, each with the thread that made it.
struct ThreadedCalls {
    std::vector<std::string> calls;
    std::vector<std::thread::id> threads;

    void Add(const std::string& call) {
        calls.push_back(call);
        threads.push_back(std::this_thread::get_id());
    }
    // Whether every call came from the calling (main) thread.
    bool AllOnThisThread() const {
        for (std::thread::id id : threads)
            if (id != std::this_thread::get_id()) return false;
        return true;
    }
};

// Runs `work` on a thread of its own and waits for it, as an outside service signals.
inline void RunOnAnotherThread(const std::function<void()>& work) {
    std::thread worker(work);
    worker.join();
}

// A store product as the purchase system delivers it: ISO code, exact price text, receipt.
inline VL::PurchaseSystem::Product StoreProduct(const std::string& currency, const std::string& price,
                                                const std::string& receipt) {
    VL::PurchaseSystem::Product product;
    product.metadata.isoCurrencyCode = currency;
    product.metadata.localizedPrice = VL::PurchaseSystem::Decimal::Parse(price).value();
    product.metadata.localizedPriceString = price + " " + currency;
    product.receipt = receipt;
    return product;
}

// A provider that writes each call it receives as one line into a shared list, prefixed with
// its name, and accepts the start-up when `accept` is set.
class RecordingProvider : public AnalyticsProvider {
public:
    std::vector<std::string>* calls = nullptr;
    std::string name = "P";
    bool accept = true;
    AnalyticsSettings received;

    bool Initialize(const AnalyticsSettings& settings) override {
        received = settings;
        Add("Initialize");
        return accept;
    }
    void FlushEvents() override { Add("FlushEvents"); }
    void OnUser() override { Add("OnUser"); }
    void OnInstall() override { Add("OnInstall"); }
    void OnInvolved(const std::string& n) override { Add("OnInvolved " + n); }
    void OnLevelUp(int32_t level, DataPtr data) override {
        Add("OnLevelUp " + std::to_string(level) + DebugProvider::DataText(data));
    }
    void EventBusiness(const std::string& currency, const VL::PurchaseSystem::Decimal& price, const std::string& itemType,
                       const std::string& itemId, const std::string& cartType, const std::optional<std::string>& receipt,
                       const std::optional<std::string>& signature) override {
        Add("EventBusiness " + currency + " " + price.ToString() + " " + itemType + " " + itemId + " " + cartType +
            " " + receipt.value_or("<none>") + " " + signature.value_or("<none>"));
    }
    void EventResource(AnalyticsResource op, const std::string& resource, float amount, const std::string& itemType,
                       const std::string& itemId) override {
        Add(std::string("EventResource ") + ResourceName(op) + " " + resource + " " + ValueText(amount) + " " +
            itemType + " " + itemId);
    }
    void EventProgression(AnalyticsProgression op, const AnalyticsPath& path, std::optional<int32_t> score) override {
        Add(std::string("EventProgression ") + ProgressionName(op) + " " + Join(path) +
            (score ? " score " + std::to_string(*score) : ""));
    }
    void EventMilestone(AnalyticsMilestone op, const AnalyticsPath& path, DataPtr data) override {
        Add(std::string("EventMilestone ") + (op == AnalyticsMilestone::Started ? "Started" : "Beaten") + " " +
            Join(path) + DebugProvider::DataText(data));
    }
    void EventDesign(const AnalyticsPath& path, DataPtr data) override {
        Add("EventDesign " + Join(path) + DebugProvider::DataText(data));
    }

    static std::string Join(const AnalyticsPath& path) {
        std::string out = "[";
        for (std::size_t i = 0; i < path.size(); ++i) out += (i ? "," : "") + path[i];
        return out + "]";
    }

private:
    void Add(const std::string& call) {
        if (calls) calls->push_back(name + " " + call);
    }
};

// A fresh engine whose data folder and preferences lie in a temporary folder, with a fixed
// install id and a device of version 1.2.3.
class AnalyticsTest : public TestSupport::ManagerTest {
protected:
    void SetUp() override {
        ManagerTest::SetUp();
        UseFolder(dir.Path());
    }
    void TearDown() override {
        Engine::DataFolder::SetPersistentDataPath({});
        Engine::SetInstallIdForTesting("");
        ManagerTest::TearDown();
    }

    static void UseFolder(const std::filesystem::path& folder) {
        Engine::DataFolder::SetPersistentDataPath(folder);
        Engine::Preferences::ResetForTests(folder);
        Engine::SetInstallIdForTesting(kUserId);
    }

    // A provider of the given name on a child of `parent`, allowed in both kinds of build.
    RecordingProvider* AddRecorder(Engine::GameObject* parent, const std::string& name, bool accept = true) {
        Engine::GameObject* child = Engine::GameObject::Create(name, parent->GetTransform());
        auto* provider = child->AddComponent<RecordingProvider>();
        provider->calls = &calls;
        provider->name = name;
        provider->accept = accept;
        return provider;
    }

    // The manager, woken on an object that already carries `build`'s providers.
    template <class Build>
    AnalyticsManager* StartManager(Build&& build) {
        Engine::GameObject* object = Engine::GameObject::Create("Analytics");
        build(object);
        return object->AddComponent<AnalyticsManager>();
    }

    TestSupport::TempDir dir;
    TestSupport::FakeDevice device;
    std::vector<std::string> calls;
};

}  // namespace AnalyticsTests
