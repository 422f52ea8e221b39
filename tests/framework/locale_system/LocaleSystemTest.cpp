/*
 * Checks how a running LocaleSystem turns keys and texts with $(...) placeholders into finished
 * strings, and how it picks, switches and stores its locale. A lookup goes from the resolver
 * passed with the call to the registered resolvers and then to the table; the text found is
 * expanded by the same route until a depth or a count limit ends it. Results are compared together
 * with the warnings gathered in log, because hitting a limit shows up in both. The later tests
 * follow the life of a manager: a locale is chosen at the start, stored in the preferences, and a
 * change is passed on to strings and label texts.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "LocaleTestSupport.h"
#include "engine/ui/RichTextLabel.h"
#include "framework/locale_system/LocaleString.h"
#include "framework/locale_system/LocaleSystem.h"
#include "framework/locale_system/LocaleText.h"

using LocaleTestSupport::Entries;
using LocaleTestSupport::MakeLocale;
using VL::LocaleSystem::LocaleSystem;
using VL::LocaleSystem::MutableResolver;
using VL::LocaleSystem::Resolver;

namespace {

// The entries build on each other: "$(Greeting)" becomes "$(A) $(B)", then "Hi $(B)! Hero", then
// "Hi Hero! Hero". Unfinished has no closing bracket, so its tail cannot be read as a placeholder.
const Entries kTable = {
    {"A", "Hi $(B)!"},
    {"B", "Hero"},
    {"Greeting", "$(A) $(B)"},
    {"Empty", ""},
    {"Unfinished", "x $(B"},
};

// One text for ResolveText and its exact result over kTable; changing an entry of that table can
// change several rows.
struct ExpansionCase {
    const char* text;
    const char* expected;
};

// A key ends at the first closing bracket, an unknown key leaves its bare name, and "$(" without a
// closing bracket is copied as it stands. "$($(B))" shows the first two rules: the key read is
// "$(B", which is unknown and stands for itself, and the last ")" is plain text. The outcome
// "$(B)" is not scanned again, or it would turn into "Hero".
const ExpansionCase kExpansionCases[] = {
    {"plain text", "plain text"},
    {"", ""},
    {"$(B)", "Hero"},
    {"$(A)", "Hi Hero!"},
    {"$(Greeting)", "Hi Hero! Hero"},
    {"$(B)$(B)", "HeroHero"},
    {"$(B) and $(A)", "Hero and Hi Hero!"},
    {"$(C) x", "C x"},
    {"a $(b", "a $(b"},
    {"$(B) $(b", "Hero $(b"},
    {"$()", ""},
    {"[$(Empty)]", "[]"},
    {"$(Unfinished)", "x $(B"},
    {"$($(B))", "$(B)"},
    {"x)$(B)", "x)Hero"},
    {")($", ")($"},
    {"$(b)", "b"},
    {"$$(B)", "$Hero"},
};

}  // namespace

// TEST_F takes the suite name from the class, so an empty subclass is enough to give these tests
// their own suite on the shared set-up.
class LocaleSystemTest : public LocaleTestSupport::LocaleTest {};

TEST_F(LocaleSystemTest, ResolveTextExpandsEveryPlaceholderOfTheText) {
    LocaleSystem* system = StartWith(kTable);
    for (const ExpansionCase& c : kExpansionCases) EXPECT_EQ(system->ResolveText(c.text), c.expected) << c.text;
    // Unknown keys and unclosed placeholders are ordinary input: several rows contain them and
    // none may log a warning.
    EXPECT_TRUE(log.Warnings().empty());
}

// The three lookups treat the same input differently. FindKeyValue gives the raw table text,
// ResolveKey expands the text of a known key but returns an unknown one untouched, and Resolve
// falls back to expanding its argument. So "Missing $(B)" keeps its placeholder in ResolveKey,
// while Resolve makes "Dear Hero" of "Dear $(B)".
TEST_F(LocaleSystemTest, ResolveKeyExpandsAKnownKeyAndGivesAnUnknownOneBack) {
    LocaleSystem* system = StartWith(kTable);
    EXPECT_EQ(system->ResolveKey("A"), "Hi Hero!");
    EXPECT_EQ(system->ResolveKey("Greeting"), "Hi Hero! Hero");
    EXPECT_EQ(system->ResolveKey("Missing $(B)"), "Missing $(B)");
    EXPECT_EQ(system->ResolveKey("b"), "b");
    EXPECT_EQ(system->ResolveKey(""), "");
    EXPECT_EQ(system->FindKeyValue("A"), "Hi $(B)!");
    // Keys are case-sensitive, and a missing one gives nullopt here instead of its own name, so a
    // caller can tell the two apart.
    EXPECT_EQ(system->FindKeyValue("a"), std::nullopt);
    // A key is the text itself when known, else the argument is expanded as a text.
    EXPECT_EQ(system->Resolve("A"), "Hi Hero!");
    EXPECT_EQ(system->Resolve("Dear $(B)"), "Dear Hero");
    EXPECT_EQ(system->Resolve("nobody"), "nobody");
}

// All four sources know K, only first knows R, only second knows S and only the table knows T, so
// each answer shows which source gave it.
TEST_F(LocaleSystemTest, TheCallersResolverWinsOverTheRegisteredOnesWhichWinOverTheTable) {
    LocaleSystem* system = StartWith({{"K", "table"}, {"T", "table only"}});
    std::vector<bool> flagsSeen;
    const Resolver first([&](const std::string& key, bool& isMutable) -> std::optional<std::string> {
        // The flag is recorded as it arrives, before the next line sets it; a true left over from
        // an earlier call would be caught here.
        flagsSeen.push_back(isMutable);
        isMutable = true;
        if (key == "K" || key == "R") return "first";
        return std::nullopt;
    });
    const Resolver second([](const std::string& key, bool&) -> std::optional<std::string> {
        if (key == "K" || key == "S") return "second";
        return std::nullopt;
    });
    const MutableResolver caller([](const std::string& key) -> std::optional<std::string> {
        if (key == "K") return "caller";
        // This value has placeholders of its own, one answered by the table and one by second, so
        // expanding it needs the complete chain of sources.
        if (key == "Name") return "$(T), $(S)";
        return std::nullopt;
    });
    // The order of registration is the order of rank: both resolvers answer K, and the one added
    // earlier wins.
    system->AddResolver(first);
    system->AddResolver(second);

    EXPECT_EQ(system->ResolveKey("K", caller), "caller");
    EXPECT_EQ(system->ResolveKey("K"), "first");
    EXPECT_EQ(system->ResolveKey("S"), "second");
    EXPECT_EQ(system->ResolveKey("T", caller), "table only");
    // The caller's values are expanded with the same sources.
    EXPECT_EQ(system->ResolveText("<$(Name)>", caller), "<table only, second>");
    // The output flag is reset before every call.
    EXPECT_FALSE(flagsSeen.empty());
    for (bool seen : flagsSeen) EXPECT_FALSE(seen);

    // With each removal K falls to the next source, from first to second to the table, while R
    // loses its only source and stands for itself.
    system->RemResolver(first);
    EXPECT_EQ(system->ResolveKey("K"), "second");
    system->RemResolver(second);
    EXPECT_EQ(system->ResolveKey("K"), "table");
    EXPECT_EQ(system->ResolveKey("R"), "R");
}

// A copy of a resolver counts as equal to its source, so adding it again changes nothing; an empty
// resolver is not registered at all.
TEST_F(LocaleSystemTest, AResolverIsRegisteredOnceAndRemovedByAnEqualOne) {
    LocaleSystem* system = StartWith({});
    const Resolver resolver([](const std::string&, bool&) -> std::optional<std::string> { return "x"; });
    system->AddResolver(resolver);
    system->AddResolver(Resolver(resolver));
    system->AddResolver(Resolver());
    ASSERT_EQ(system->Resolvers().size(), 1u);
    // This one returns the same "x" but was built separately, so it equals no registered resolver
    // and removes nothing.
    system->RemResolver(Resolver([](const std::string&, bool&) -> std::optional<std::string> { return "x"; }));
    EXPECT_EQ(system->Resolvers().size(), 1u);
    system->RemResolver(resolver);
    EXPECT_TRUE(system->Resolvers().empty());
    // Removing a resolver that is already gone has no effect.
    system->RemResolver(resolver);
    EXPECT_TRUE(system->Resolvers().empty());
}

TEST_F(LocaleSystemTest, ExpansionStopsAtSixteenLevelsWithAWarning) {
    const std::string kWarning = "LocaleSystem: placeholders nested deeper than 16 levels are left unexpanded";
    // A chain of keys L0 -> L1 -> ... ; the last one holds "end".
    auto chain = [](int links) {
        Entries entries;
        // For 18 links this gives L0 to L17, each pointing to the next, and L18 with the final
        // text: one link more than can be followed from L0.
        for (int i = 0; i < links; ++i) entries.push_back({"L" + std::to_string(i), "$(L" + std::to_string(i + 1) + ")"});
        entries.push_back({"L" + std::to_string(links), "end"});
        return entries;
    };
    LocaleSystem* system = StartWith(chain(18));
    // The key's own text is level 0; the texts of levels 1 to 16 are expanded, one of level 17 stays.
    EXPECT_EQ(system->ResolveKey("L1"), "end");
    EXPECT_TRUE(log.Warnings().empty());
    // From L0 the text of L17, "$(L18)", sits at level 17 and is left alone. From L1 it sits at
    // level 16 and is still expanded.
    EXPECT_EQ(system->ResolveKey("L0"), "$(L18)");
    EXPECT_EQ(log.Warnings(), std::vector<std::string>{kWarning});
    log.Clear();
    // Here the given text itself is level 0, so L1's text is already level 1 and L17's is level
    // 17. The same L1 that resolves fully as a key therefore stops short inside a text, and only
    // "$(L2)" reaches the end.
    EXPECT_EQ(system->ResolveText("$(L1)"), "$(L18)");
    EXPECT_EQ(system->ResolveText("$(L2)"), "end");
    EXPECT_EQ(log.Warnings(), std::vector<std::string>{kWarning});
}

TEST_F(LocaleSystemTest, ATextThatRefersBackToItselfEnds) {
    const std::string kWarning = "LocaleSystem: placeholders nested deeper than 16 levels are left unexpanded";
    LocaleSystem* system = StartWith({{"Self", "x$(Self)"}, {"Ping", "p$(Pong)"}, {"Pong", "q$(Ping)"}});
    // The texts of levels 0 to 17 each add one x, which makes 18, and the placeholder of the last
    // one stays.
    EXPECT_EQ(system->ResolveKey("Self"), std::string(18, 'x') + "$(Self)");
    // The given text is level 0, and Ping and Pong alternate from level 1 to level 17. That makes
    // 17 letters with p at both ends, and the placeholder left over is the one in Ping's text.
    EXPECT_EQ(system->ResolveText("$(Ping)"), "pqpqpqpqpqpqpqpqp$(Pong)");
    // A player's name that holds a placeholder of itself, answered by the caller's resolver.
    const MutableResolver names([](const std::string& key) -> std::optional<std::string> {
        if (key == "Name") return "$(Name)";
        return std::nullopt;
    });
    // Each level replaces the placeholder with itself, so the text comes out as it went in, yet
    // the depth limit is reached and warned about.
    EXPECT_EQ(system->ResolveText("Hi $(Name)", names), "Hi $(Name)");
    // One warning per call, however many branches hit the limit.
    EXPECT_EQ(log.Warnings(), std::vector<std::string>(3, kWarning));
}

// The depth limit alone does not keep the work small when each value holds several placeholders,
// so a second limit counts the expansions of one call.
TEST_F(LocaleSystemTest, OneCallExpandsABoundedNumberOfPlaceholders) {
    LocaleSystem* system = StartWith({});
    int lookups = 0;
    // Every level doubles the placeholders: left alone, 2^17 lookups.
    const MutableResolver doubling([&](const std::string& key) -> std::optional<std::string> {
        ++lookups;
        if (key == "W") return "$(W)$(W)";
        return std::nullopt;
    });
    const std::string result = system->ResolveText("$(W)", doubling);
    // The caller's resolver is asked first for each placeholder, so its calls count the expansions
    // exactly.
    EXPECT_EQ(lookups, LocaleSystem::MaxExpansionsPerCall);
    EXPECT_EQ(lookups, 4096);
    EXPECT_NE(result.find("$(W)"), std::string::npos);
    // Both limits are hit in this call and each warns once. The depth warning comes first because
    // the first descent reaches level 17 after 17 lookups, long before the 4096th.
    EXPECT_EQ(log.Warnings(),
              (std::vector<std::string>{
                  "LocaleSystem: placeholders nested deeper than 16 levels are left unexpanded",
                  "LocaleSystem: more than 4096 placeholders in one text; the rest are left unexpanded"}));
    // The limit is per call: the next call starts afresh.
    lookups = 0;
    EXPECT_EQ(system->ResolveText("$(V)", doubling), "V");
    EXPECT_EQ(lookups, 1);
}

// Random texts of placeholder pieces and key letters, over tables whose texts are random too
// (and so refer to each other and to themselves), never crash and never do more than a bounded
// amount of work: the lookups of one call (each one asks the caller's resolver first) and the
// length of its result are bounded by the limits.
TEST_F(LocaleSystemTest, RandomTextsAlwaysExpandWithBoundedWork) {
    LocaleSystem* system = StartWith({});
    // The fixed seed repeats the same draws in each run. The standard fixes the output of
    // std::mt19937 but not that of its distributions, so the plain remainders below keep the texts
    // equal across standard libraries.
    std::mt19937 random(20261218u);
    const std::vector<std::string> pieces = {"$(", ")", "A", "B", "C", "$", "(", " ", "AB"};
    auto randomText = [&](int maxPieces) {
        std::string text;
        // The added one makes maxPieces itself a possible count, so a text has 0 to maxPieces
        // pieces.
        const int count = static_cast<int>(random() % static_cast<unsigned>(maxPieces + 1));
        for (int i = 0; i < count; ++i) text += pieces[random() % pieces.size()];
        return text;
    };
    int lookups = 0;
    std::string callerValue;
    const MutableResolver caller([&](const std::string& key) -> std::optional<std::string> {
        ++lookups;
        // C is not a key of the tables below, so only the caller can answer it, with a text that
        // may refer back to A, B, AB or C.
        if (key == "C") return callerValue;
        return std::nullopt;
    });
    constexpr int kMaxPieces = 24;
    // The longest text a table or the resolver can give: every piece at its longest.
    constexpr std::size_t kMaxValueLength = 2 * kMaxPieces;
    for (int round = 0; round < 200; ++round) {
        // The elements of a braced list are evaluated from left to right, so the three texts are
        // drawn in a fixed order.
        system->SwitchLocale(
            MakeLocale("en", "", 0, {{"A", randomText(kMaxPieces)}, {"B", randomText(kMaxPieces)}, {"AB", randomText(kMaxPieces)}}),
            false);
        callerValue = randomText(kMaxPieces);
        const std::string text = randomText(kMaxPieces);
        // Each expansion adds at most one value of 48 characters, so a result can exceed its text
        // by no more than 4096 * 48 = 196608.
        const std::size_t bound = text.size() + LocaleSystem::MaxExpansionsPerCall * kMaxValueLength;

        lookups = 0;
        EXPECT_LE(system->ResolveText(text, caller).size(), bound) << text;
        EXPECT_LE(lookups, LocaleSystem::MaxExpansionsPerCall) << text;
        lookups = 0;
        // Looking up the key itself is not counted as a placeholder, which allows one more lookup
        // and one more value than ResolveText.
        EXPECT_LE(system->ResolveKey(text, caller).size(), bound + kMaxValueLength) << text;
        EXPECT_LE(lookups, LocaleSystem::MaxExpansionsPerCall + 1) << text;
        lookups = 0;
        // Resolve first tries the whole text as a key and then expands it, so it needs the same
        // extra allowance.
        EXPECT_LE(system->Resolve(text, caller).size(), bound + kMaxValueLength) << text;
        EXPECT_LE(lookups, LocaleSystem::MaxExpansionsPerCall + 1) << text;
        log.Clear();
    }
}

TEST_F(LocaleSystemTest, SwitchingLocalesReplacesTheTableAndStoresTheChoice) {
    const auto english = MakeLocale("en", "", 0, {{"K", "english"}, {"E", "only english"}});
    const auto french = MakeLocale("fr", "FR", 1, {{"K", "français"}});
    LocaleSystem* system = Start({english, french});
    ASSERT_EQ(system->CurrentLocale(), english);
    int raised = 0;
    // The handler is added after the start, so the announcement made by the start itself is not
    // counted.
    system->LocaleChanged().Add([&] { ++raised; });

    // Switching to the locale already in use raises no event, even when one is asked for.
    system->SwitchLocale(english, true);
    EXPECT_EQ(raised, 0);

    system->SwitchLocale(french, true);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(system->CurrentLocale(), french);
    EXPECT_EQ(system->ResolveKey("K"), "français");
    // The old table is dropped, not used as a fallback: E exists only in English and now stands
    // for itself.
    EXPECT_EQ(system->ResolveKey("E"), "E");
    // The stored code joins language and region with an underscore.
    EXPECT_EQ(Engine::Preferences::GetString(LocaleSystem::LocalePlayerPrefKey), "fr_FR");

    // The false silences only the event; the table and the stored choice change all the same.
    system->SwitchLocale(english, false);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(system->ResolveKey("K"), "english");
    EXPECT_EQ(Engine::Preferences::GetString(LocaleSystem::LocalePlayerPrefKey), "en");
    // The choice is stored, not yet written to disk.
    EXPECT_FALSE(std::filesystem::exists(Engine::Preferences::Instance().FilePath()));

    // The setter only stores the reference; the table stays.
    system->SetCurrentLocale(french);
    EXPECT_EQ(system->ResolveKey("K"), "english");
}

TEST_F(LocaleSystemTest, ATableWithARepeatedKeyKeepsTheFirstTextAndWarns) {
    LocaleSystem* system = StartWith({{"K", "first"}, {"Other", "other"}, {"K", "second"}, {"K", "third"}});
    EXPECT_EQ(system->ResolveKey("K"), "first");
    EXPECT_EQ(system->ResolveKey("Other"), "other");
    EXPECT_EQ(system->ConstantKeys().size(), 2u);
    const std::string kWarning = "Locale en: the key \"K\" appears more than once; its first text is kept";
    // Each repeat is reported, so three entries for K give two identical warnings.
    EXPECT_EQ(log.Warnings(), (std::vector<std::string>{kWarning, kWarning}));
}

// A manager without any locale still counts as initialised, but it has no choice to store.
TEST_F(LocaleSystemTest, WithoutLocalesEveryKeyStandsForItself) {
    LocaleSystem* system = Start({});
    EXPECT_TRUE(LocaleSystem::Initialized());
    EXPECT_EQ(system->CurrentLocale(), nullptr);
    EXPECT_EQ(system->ResolveKey("Shell.Loading"), "Shell.Loading");
    EXPECT_EQ(system->ResolveText("$(X) y"), "X y");
    EXPECT_FALSE(Engine::Preferences::HasKey(LocaleSystem::LocalePlayerPrefKey));
}

// SetLocales is not called here, so the expectations depend on the shipped data: another locale or
// a new English text for "Shell.Loading" changes them.
TEST_F(LocaleSystemTest, WithoutGivenLocalesTheShippedTablesAreUsed) {
    LocaleSystem* system = nullptr;
    {
        Engine::DeferActivation defer;
        system = Engine::GameObject::Create("LocaleSystem")->AddComponent<LocaleSystem>();
    }
    ASSERT_EQ(system->Locales().size(), 2u);
    ASSERT_NE(system->CurrentLocale(), nullptr);
    EXPECT_EQ(system->CurrentLocale()->LocaleCode(), "en");
    EXPECT_EQ(system->ResolveKey("Shell.Loading"), "Loading");
    EXPECT_TRUE(log.Warnings().empty());
    EXPECT_TRUE(log.Errors().empty());
}

// Start-up: the stored choice is taken before any matching, and what is chosen is stored.
TEST_F(LocaleSystemTest, TheStoredChoiceSticksAcrossStarts) {
    struct Case {
        const char* stored;  // nullptr: nothing stored
        const char* deviceLanguage;
        const char* chosen;
    };
    const Case cases[] = {
        {nullptr, "en", "en"},
        {nullptr, "de", "de_AT"},
        {"fr", "en", "fr"},
        {"de_AT", "en", "de_AT"},
        // Exact comparison: another spelling is no choice.
        {"FR", "en", "en"},
        {"xx", "de", "de_AT"},
        {"", "de", "de_AT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(none)");
        Engine::Preferences::DeleteAll();
        if (c.stored) Engine::Preferences::SetString(LocaleSystem::LocalePlayerPrefKey, c.stored);
        // The region is AT in each row, so "de" finds de_AT, while "en" has no entry for that
        // region and takes the plain one.
        device = {c.deviceLanguage, "AT", ""};
        // Platform asks its provider once and keeps the answer, so the provider is set anew each
        // round to make the changed device visible. The returned provider can be dropped because
        // the fixture already holds the one to put back.
        VL::Utils::Platform::SetLanguageProvider([this] { return std::optional<Engine::LocaleCodes>(device); });

        LocaleSystem* system = Start({MakeLocale("en", "", 0), MakeLocale("fr", "", 1), MakeLocale("de", "AT", 2)});
        ASSERT_NE(system->CurrentLocale(), nullptr);
        EXPECT_EQ(system->CurrentLocale()->LocaleCode(), c.chosen);
        EXPECT_EQ(Engine::Preferences::GetString(LocaleSystem::LocalePlayerPrefKey), c.chosen);
        // The next start is a new manager.
        Engine::Object::DestroyImmediate(system->GetGameObject());
        ASSERT_FALSE(LocaleSystem::Instantiated());
    }

    // A first start stores its match; a later start on a device of another language keeps it.
    Engine::Preferences::DeleteAll();
    device = {"de", "AT", ""};
    VL::Utils::Platform::SetLanguageProvider([this] { return std::optional<Engine::LocaleCodes>(device); });
    LocaleSystem* first = Start({MakeLocale("en", "", 0), MakeLocale("de", "AT", 2)});
    ASSERT_EQ(first->CurrentLocale()->LocaleCode(), "de_AT");
    Engine::Object::DestroyImmediate(first->GetGameObject());
    // The preferences are not cleared between the two starts, so the stored de_AT outranks the
    // device's new language.
    device = {"en", "EN", ""};
    VL::Utils::Platform::SetLanguageProvider([this] { return std::optional<Engine::LocaleCodes>(device); });
    LocaleSystem* second = Start({MakeLocale("en", "", 0), MakeLocale("de", "AT", 2)});
    EXPECT_EQ(second->CurrentLocale()->LocaleCode(), "de_AT");
}

TEST_F(LocaleSystemTest, TheStartAnnouncesTheLocaleOnceItIsInitialised) {
    // Created before any manager exists, this string has to pick up its text later without being
    // built again.
    const VL::LocaleSystem::LocaleString before("K");
    EXPECT_EQ(before.Text(), "");
    bool initializedWhenRaised = false;
    int raised = 0;
    LocaleSystem* system = nullptr;
    {
        // Activation waits for the end of this scope, so the tables and the handler are in place
        // before the manager initialises and raises its event.
        Engine::DeferActivation defer;
        system = Engine::GameObject::Create("LocaleSystem")->AddComponent<LocaleSystem>();
        system->SetLocales({MakeLocale("en", "", 0, {{"K", "text"}})});
        system->LocaleChanged().Add([&] {
            ++raised;
            initializedWhenRaised = LocaleSystem::Initialized();
        });
    }
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(initializedWhenRaised);
    EXPECT_EQ(before.Text(), "text");
}

TEST_F(LocaleSystemTest, ALocaleChangeTellsTheEventThenTheStringsThenTheTexts) {
    const auto english = MakeLocale("en", "", 0, {{"K", "english"}});
    const auto german = MakeLocale("de", "", 1, {{"K", "deutsch"}});
    LocaleSystem* system = Start({english, german});
    const VL::LocaleSystem::LocaleString string("K");
    // Reading the text also brings the string into its resolved state; otherwise it would already
    // be dirty when the event comes.
    ASSERT_EQ(string.Text(), "english");

    std::vector<std::string> order;
    // Both callbacks look only at the state, because calling Text() would resolve the string and
    // disturb the order being observed.
    system->LocaleChanged().Add([&] {
        order.push_back(string.GetState() == VL::LocaleSystem::LocaleString::State::Dirty ? "event: string dirty"
                                                                                        : "event: string resolved");
    });
    Engine::GameObject* object = Engine::GameObject::Create("Label");
    object->AddComponent<Engine::RichTextLabel>();
    auto* text = object->AddComponent<VL::LocaleSystem::LocaleText>();
    text->SetResolver(MutableResolver([&](const std::string&) -> std::optional<std::string> {
        order.push_back(string.GetState() == VL::LocaleSystem::LocaleString::State::Dirty ? "text: string dirty"
                                                                                        : "text: string resolved");
        return std::nullopt;
    }));
    // Setting the resolver resolved the text at once and left an entry that does not belong to the
    // switch.
    order.clear();

    system->SwitchLocale(german, true);
    // During the event the string still holds its old text. It is marked dirty before the label
    // texts resolve, so a text that draws on a LocaleString gets the new language.
    EXPECT_EQ(order, (std::vector<std::string>{"event: string resolved", "text: string dirty"}));
    EXPECT_EQ(string.Text(), "deutsch");
}
