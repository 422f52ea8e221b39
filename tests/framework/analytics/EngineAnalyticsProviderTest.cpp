/*
 * Runs the analytics manager with one EngineAnalyticsProvider attached and compares the text lines
 * that reach a recording service. An event goes from a static AnalyticsManager call through the
 * provider to the service interface, where the log service turns it into a line. Test and provider
 * share the same recording service, so the lines of the start-up are already there when a test
 * body goes on, and have to be expected, counted or cleared. One test sets no service and reads
 * the log file written in its place.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/io/AtomicFile.h"
#include "framework/analytics/EngineAnalyticsProvider.h"
#include "AnalyticsTestSupport.h"

namespace AnalyticsTests {
namespace {

using Strings = std::vector<std::string>;

// Records every call as the log service writes it, and what the log leaves out.
class RecordingEngineAnalytics final : public IEngineAnalyticsService {
public:
    // One line per call, in call order; the sink given to `log` appends here.
    Strings calls;
    void SetUserId(const std::string& userId) override { log.SetUserId(userId); }
    void SetEnabled(bool enabled) override { log.SetEnabled(enabled); }
    void FlushEvents() override { log.FlushEvents(); }
    void CustomEvent(const std::string& name, DataPtr data) override { log.CustomEvent(name, data); }
    void Transaction(const std::string& productId, const VL::PurchaseSystem::Decimal& amount,
                     const std::string& currency, const std::optional<std::string>& receipt,
                     const std::optional<std::string>& signature, bool usingIAPService) override {
        log.Transaction(productId, amount, currency, receipt, signature, usingIAPService);
        if (receipt) calls.back() += " " + *receipt + " " + signature.value_or("<none>");
    }

private:
    // The sink captures `this`, so a copy of this object would write its lines into the original.
    // The fixture therefore hands it round by shared_ptr.
    EngineAnalyticsLogService log{[this](const std::string& line) { calls.push_back(line); }};
};

class EngineAnalyticsProviderTest : public AnalyticsTest {
protected:
    // The service is assigned in the callback, as the component is created, so that the calls made
    // during start-up are recorded too.
    void Start(bool allowed) {
        StartManager([&](Engine::GameObject* o) {
            auto* provider =
                Engine::GameObject::Create("EngineAnalytics", o->GetTransform())->AddComponent<EngineAnalyticsProvider>();
            // Both flags get the same value, so the outcome does not depend on which of the two
            // the build consults.
            provider->production.Allowed = provider->development.Allowed = allowed;
            provider->service = service;
        });
    }
    std::shared_ptr<RecordingEngineAnalytics> service = std::make_shared<RecordingEngineAnalytics>();
};

// The whole list is compared, so order counts: the user is set before the first event and the
// flush comes last. VersionXY is the version cut to two parts, 1.2 from 1.2.3.
TEST_F(EngineAnalyticsProviderTest, StartUpSetsTheUserAndSendsTheUserEventsWithTheVersionData) {
    Start(true);
    EXPECT_EQ(service->calls, (Strings{std::string("UserId ") + kUserId,
                                       "CustomEvent User{Valid(True), Version(1.2.3), VersionXY(1.2)}",
                                       "CustomEvent User:Install{Valid(True), Version(1.2.3), VersionXY(1.2)}", "Flush"}));
}

// A refusal is not silent here: the service still gets two calls, one replacing the user id and
// one switching it off.
TEST_F(EngineAnalyticsProviderTest, ARefusedProviderSwitchesTheEnginesAnalyticsOffAndClearsTheUser) {
    Start(false);
    EXPECT_EQ(service->calls, (Strings{"UserId 00000000000000000000000000000000", "Enabled False"}));
    EXPECT_TRUE(AnalyticsManager::Instance()->Providers().empty());
    AnalyticsManager::Design({"Car"}, nullptr);
    // The Design call finds no provider in the manager's list, so the count stays at the two
    // start-up calls.
    EXPECT_EQ(service->calls.size(), 2u);
}

// One row: `send` fires a single manager call, `expected` is the complete list of lines it may
// cause. An empty list means the event must not reach the service.
struct MappingCase {
    const char* description;
    std::function<void()> send;
    Strings expected;
};

TEST_F(EngineAnalyticsProviderTest, EventsMapToCustomEventsAndTransactions) {
    Start(true);
    // Static, so that the lambdas below can take its address without a capture.
    static const EventData data{{"Grinds", 4}, {"Model", std::string("Tank")}};
    // The level is padded to three digits, 7 giving Level007. Empty path elements vanish together
    // with their colon: "Car", "", "Unlocked", "Tank" becomes Car:Unlocked:Tank. The price stays a
    // decimal with its digits as given, so 0.990 keeps its last zero, which a float would lose.
    const MappingCase cases[] = {
        {"flush", [] { AnalyticsManager::FlushEvents(); }, {"Flush"}},
        {"involved", [] { AnalyticsManager::Involved(""); }, {"CustomEvent User:Involved"}},
        {"involved with a name", [] { AnalyticsManager::Involved("Meta"); }, {"CustomEvent User:Involved:Meta"}},
        {"level up as a design event", [] { AnalyticsManager::LevelUp(7, &data); },
         {"CustomEvent LevelUp:Level007{Grinds(4), Model(Tank)}"}},
        {"milestone started skips empty elements",
         [] { AnalyticsManager::Milestone(AnalyticsMilestone::Started, "Stage", "", "2", &data); },
         {"CustomEvent MilestoneStarted:Stage:2{Grinds(4), Model(Tank)}"}},
        {"milestone beaten", [] { AnalyticsManager::Milestone(AnalyticsMilestone::Beaten, "Stage", nullptr); },
         {"CustomEvent MilestoneBeaten:Stage"}},
        {"design by path name", [] { AnalyticsManager::Design({"Car", "", "Unlocked", "Tank"}, &data); },
         {"CustomEvent Car:Unlocked:Tank{Grinds(4), Model(Tank)}"}},
        {"transaction with the exact price",
         [] { AnalyticsManager::Business("Pack", "Gems", "Shop", StoreProduct("EUR", "0.990", "")); },
         {"Transaction Gems 0.990 EUR from the store"}},
        {"transaction with receipt",
         [] {
             // The receipt is JSON within JSON: Payload is a string that must be parsed again to
             // give "json" and "signature". They arrive as the receipt d and the signature s, the
             // last two words of the expected line.
             AnalyticsManager::Business("Pack", "Gems", "Shop",
                                        StoreProduct("USD", "4.99", R"({"Payload":"{\"json\":\"d\",\"signature\":\"s\"}"})"));
         },
         {"Transaction Gems 4.99 USD with receipt from the store d s"}},
        {"progression sends nothing", [] { AnalyticsManager::Progression(AnalyticsProgression::Start, "C"); }, {}},
        {"resource sends nothing", [] { AnalyticsManager::ResourceSource("Gold", 1.0f, "a", "b"); }, {}},
    };
    for (const MappingCase& c : cases) {
        // Drops the start-up lines in the first round and the previous row's lines in later ones,
        // since the comparison covers the whole list.
        service->calls.clear();
        c.send();
        EXPECT_EQ(service->calls, c.expected) << c.description;
    }
}

// `service` is left unset, which makes the provider fall back to the log service and its file.
TEST_F(EngineAnalyticsProviderTest, WithoutAServiceTheCallsGoToALogInTheDataFolder) {
    StartManager([&](Engine::GameObject* o) {
        auto* provider =
            Engine::GameObject::Create("EngineAnalytics", o->GetTransform())->AddComponent<EngineAnalyticsProvider>();
        provider->production.Allowed = provider->development.Allowed = true;
    });
    AnalyticsManager::Business("Pack", "Gems", "Shop",
                               StoreProduct("USD", "4.99", R"({"Payload":"{\"json\":\"d\",\"signature\":\"s\"}"})"));
    auto text = Engine::ReadFile(dir.Path() / EngineAnalyticsLogService::FileName, 1 << 20);
    ASSERT_TRUE(text);
    // The complete file is compared, so the receipt d and signature s of the purchase would show
    // up as a difference. Each line, the last included, ends in a newline.
    EXPECT_EQ(*text, std::string("UserId ") + kUserId +
                         "\nCustomEvent User{Valid(True), Version(1.2.3), VersionXY(1.2)}"
                         "\nCustomEvent User:Install{Valid(True), Version(1.2.3), VersionXY(1.2)}"
                         "\nFlush\nTransaction Gems 4.99 USD with receipt from the store\n")
        << "receipts and signatures stay out of the log";
}

}  // namespace
}  // namespace AnalyticsTests
