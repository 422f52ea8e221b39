/*
 * Checks what GameAnalyticsProvider makes of the manager's events: design names joined by colons,
 * prices in whole minor units, and resource and progression calls. Its special rule is that a
 * design event carries at most one number, so event data is split into one event per numeric
 * entry. The recording service builds most of its lines with the log service's own static
 * formatters, which ties the expected texts to the log's format. Start-up configures the service
 * with keys chosen by the build before anything else is sent.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/io/AtomicFile.h"
#include "framework/analytics/GameAnalyticsProvider.h"
#include "AnalyticsTestSupport.h"

namespace AnalyticsTests {
namespace {

using Strings = std::vector<std::string>;

// Records every service call as the log service's line.
class RecordingGameAnalytics final : public IGameAnalyticsService {
public:
    Strings calls;
    void Configure(const std::string& platform, const std::string& gameKey, const std::string& secretKey,
                   const std::string& build) override {
        // Writes the keys out so that a test can see which pair was chosen; the log service's own
        // Configure line leaves them out.
        calls.push_back("Configure " + platform + " " + gameKey + " " + secretKey + " " + build);
    }
    void SetCustomUserId(const std::string& userId) override { calls.push_back("UserId " + userId); }
    void SetCustomDimension(int index, const std::string& value) override {
        // The index is not padded here, giving "Dimension1", whereas the log file has
        // "Dimension01".
        calls.push_back("Dimension" + std::to_string(index) + " " + value);
    }
    void DesignEvent(const std::string& name, std::optional<double> value) override {
        calls.push_back(GameAnalyticsLogService::DesignLine(name, value));
    }
    void BusinessEvent(const std::string& currency, int32_t amount, const std::string& itemType,
                       const std::string& itemId, const std::string& cartType, const std::optional<std::string>& receipt,
                       const std::optional<std::string>& signature) override {
        // BusinessLine is told only whether a receipt exists; its text and signature are appended
        // here. The parentheses round the conditional are needed because + binds more tightly than
        // ?:.
        calls.push_back(GameAnalyticsLogService::BusinessLine(currency, amount, itemType, itemId, cartType,
                                                              receipt.has_value()) +
                        (receipt ? " " + *receipt + " " + signature.value_or("<none>") : std::string()));
    }
    void ResourceEvent(GAResourceFlow flow, const std::string& resource, float amount, const std::string& itemType,
                       const std::string& itemId) override {
        calls.push_back(GameAnalyticsLogService::ResourceLine(flow, resource, amount, itemType, itemId));
    }
    void ProgressionEvent(GAProgressionStatus status, const std::optional<std::string>& p1,
                          const std::optional<std::string>& p2, const std::optional<std::string>& p3,
                          std::optional<int32_t> score) override {
        calls.push_back(GameAnalyticsLogService::ProgressionLine(status, p1, p2, p3, score));
    }
};

class GameAnalyticsProviderTest : public AnalyticsTest {
protected:
    void Start() {
        StartManager([&](Engine::GameObject* o) {
            auto* provider = Engine::GameObject::Create("GA", o->GetTransform())->AddComponent<GameAnalyticsProvider>();
            provider->production.Allowed = provider->development.Allowed = true;
            // The two pairs differ, so the recorded Configure line tells which one the provider
            // took.
            provider->productionKeys = {"prodGame", "prodSecret"};
            provider->developmentKeys = {"devGame", "devSecret"};
            provider->service = service;
        });
    }
    std::shared_ptr<RecordingGameAnalytics> service = std::make_shared<RecordingGameAnalytics>();
};

TEST_F(GameAnalyticsProviderTest, StartUpConfiguresTheServiceAndSetsTheDimensions) {
    Start();
    // Asks the manager which mode applies instead of assuming one, so the test holds in production
    // and development builds alike.
    const bool production = AnalyticsManager::Instance()->settings().production();
    // The order matters: configuration, then user and dimensions, and the first event last, so
    // that it is sent with all of them in place.
    EXPECT_EQ(service->calls, (Strings{production ? "Configure Linux prodGame prodSecret 1.2.3"
                                                  : "Configure Linux devGame devSecret 1.2.3",
                                       std::string("UserId ") + kUserId, "Dimension1 Valid", "Dimension2 1.2.3",
                                       "Design User:Install"}));
}

// `expected` may hold several lines, because one design call with data can become several events.
struct MappingCase {
    const char* description;
    std::function<void()> send;
    Strings expected;
};

TEST_F(GameAnalyticsProviderTest, EventsMapToTheServicesCalls) {
    Start();
    // One number and one word: the number becomes an event value, the word is skipped.
    static const EventData carData{{"Grinds", 4}, {"Model", std::string("Tank")}};
    // Numbers, and strings that read as finite numbers, count as numeric: A, B, E and F are sent,
    // with "1e2" as 100. The bool, the empty value and "nan" are skipped, so seven entries make
    // four events.
    static const EventData numbers{{"A", 1.5f}, {"B", std::string("2")}, {"C", true}, {"D", std::monostate{}},
                                   {"E", int64_t{-3}}, {"F", std::string("1e2")}, {"G", std::string("nan")}};
    // Nothing numeric at all: the event must still be sent once, without a value, and not vanish.
    static const EventData words{{"Model", std::string("Tank")}};
    // The entry's key joins the first path element, and its number becomes the value: Car,
    // Unlocked with Grinds 4 gives "Car_Grinds:Unlocked 4". Empty elements are skipped, so "Shop",
    // "", "Open" with A gives Shop_A:Open. Level ups and milestones take the same route, hence
    // LevelUp_Grinds:Level012.
    const MappingCase cases[] = {
        {"numeric data splits, words are skipped",
         [] { AnalyticsManager::Design({"Car", "Unlocked"}, &carData); },
         {"Design Car_Grinds:Unlocked 4"}},
        {"one event per numeric entry in order",
         [] { AnalyticsManager::Design({"Shop", "", "Open"}, &numbers); },
         {"Design Shop_A:Open 1.5", "Design Shop_B:Open 2", "Design Shop_E:Open -3", "Design Shop_F:Open 100"}},
        {"no numeric entry sends the plain event", [] { AnalyticsManager::Design({"Car", "Seen"}, &words); },
         {"Design Car:Seen"}},
        {"one element without data is that element alone", [] { AnalyticsManager::Design({"Lonely"}, nullptr); },
         {"Design Lonely"}},
        {"involved", [] { AnalyticsManager::Involved(""); }, {"Design User:Involved"}},
        {"involved with a name", [] { AnalyticsManager::Involved("Tutorial"); }, {"Design User:Involved:Tutorial"}},
        {"level up is a design event", [] { AnalyticsManager::LevelUp(7, nullptr); }, {"Design LevelUp:Level007"}},
        {"level up with data splits", [] { AnalyticsManager::LevelUp(12, &carData); },
         {"Design LevelUp_Grinds:Level012 4"}},
        {"milestone started", [] { AnalyticsManager::Milestone(AnalyticsMilestone::Started, "Stage", "", "2", nullptr); },
         {"Design MilestoneStarted:Stage:2"}},
        {"milestone beaten with data", [] { AnalyticsManager::Milestone(AnalyticsMilestone::Beaten, "Stage", &carData); },
         {"Design MilestoneBeaten_Grinds:Stage 4"}},
        {"business without receipt, price rounded",
         [] { AnalyticsManager::Business("Pack", "Gems", "Shop", StoreProduct("EUR", "0.99", "")); },
         {"Business EUR 99 Pack Gems Shop"}},
        {"business with receipt",
         [] {
             // Payload is a JSON string inside the receipt's JSON; its two members come through as
             // the receipt d and the signature s. The price 4.99 becomes 499.
             AnalyticsManager::Business("Pack", "Gems", "Shop",
                                        StoreProduct("USD", "4.99", R"({"Payload":"{\"json\":\"d\",\"signature\":\"s\"}"})"));
         },
         {"Business USD 499 Pack Gems Shop with receipt d s"}},
        {"resource sink", [] { AnalyticsManager::ResourceSink("Gold", 5.0f, "Car", "Tank"); },
         {"Resource Sink Gold 5 Car Tank"}},
        {"resource source", [] { AnalyticsManager::ResourceSource("Gems", 2.5f, "Chest", "Big"); },
         {"Resource Source Gems 2.5 Chest Big"}},
        {"progression of one", [] { AnalyticsManager::Progression(AnalyticsProgression::Start, "C1"); },
         {"Progression Start C1 <none> <none>"}},
        {"progression of three with score",
         [] { AnalyticsManager::Progression(AnalyticsProgression::Fail, "C1", "S2", "X", 40); },
         {"Progression Fail C1 S2 X score 40"}},
        {"flush sends nothing", [] { AnalyticsManager::FlushEvents(); }, {}},
    };
    for (const MappingCase& c : cases) {
        // Without this the start-up lines, and then each row's lines, would be compared again in
        // the next row.
        service->calls.clear();
        c.send();
        EXPECT_EQ(service->calls, c.expected) << c.description;
    }
}

// Needs no fixture, because MinorUnits is a static function of the price alone.
TEST(GameAnalyticsPrices, MinorUnitsAreExactAndRoundedNotTruncated) {
    // 0.29 times 100 in doubles is slightly under 29, so truncating would give 28. Halves round
    // up: 0.995 is 99.5 units and gives 100, while 0.994 gives 99. 21474836.47 is exactly the
    // largest int32_t, and a price beyond it is held at that limit instead of wrapping round.
    const std::pair<const char*, int32_t> prices[] = {
        {"0.99", 99},   {"1.15", 115},  {"4.99", 499},     {"19.99", 1999},    {"0", 0},
        {"0.29", 29},   {"1999.99", 199999}, {"2", 200},   {"2.5", 250},       {"0.995", 100},
        {"0.994", 99},  {"0.000001", 0}, {"21474836.47", 2147483647},
        {"999999999999.999999", std::numeric_limits<int32_t>::max()}};
    // value() throws if a price can't be parsed, so a bad row fails the test instead of being
    // compared as some number.
    for (const auto& [price, minor] : prices)
        EXPECT_EQ(GameAnalyticsProvider::MinorUnits(VL::PurchaseSystem::Decimal::Parse(price).value()), minor) << price;
}

TEST_F(GameAnalyticsProviderTest, WithoutAServiceTheCallsGoToALogInTheDataFolderWithoutKeys) {
    StartManager([&](Engine::GameObject* o) {
        auto* provider = Engine::GameObject::Create("GA", o->GetTransform())->AddComponent<GameAnalyticsProvider>();
        provider->production.Allowed = provider->development.Allowed = true;
        // The chained assignment gives both modes the same keys, so the check that they stay out
        // of the file covers whichever mode is active.
        provider->productionKeys = provider->developmentKeys = {"gameKeyX", "secretKeyY"};
    });
    AnalyticsManager::Design({"Car", "Unlocked"}, nullptr);
    auto text = Engine::ReadFile(dir.Path() / GameAnalyticsLogService::FileName, 1 << 20);
    ASSERT_TRUE(text);
    // The Configure line holds just the platform and the version, neither key. The dimensions show
    // the log's two-digit index.
    EXPECT_EQ(*text, std::string("Configure Linux 1.2.3\nUserId ") + kUserId +
                         "\nDimension01 Valid\nDimension02 1.2.3\nDesign User:Install\nDesign Car:Unlocked\n");
}

}  // namespace
}  // namespace AnalyticsTests
