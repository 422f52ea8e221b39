/*
 * Checks LocaleString, which holds a key and resolves its text on reading. A resolved text is kept
 * until the locale or the key changes, which marks the string dirty; the next read then looks the
 * key up again. The fixture makes this visible by counting lookups, so the tests can tell a kept
 * text from a fresh one. Resolving with a caller's own resolver goes past the kept text and leaves
 * it alone.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "LocaleTestSupport.h"
#include "framework/locale_system/LocaleString.h"

using LocaleTestSupport::MakeLocale;
using VL::LocaleSystem::LocaleString;
using VL::LocaleSystem::LocaleSystem;
using VL::LocaleSystem::MutableResolver;
using VL::LocaleSystem::Resolver;

// Each test counts the lookups of every key through a registered resolver that answers none.
class LocaleStringTest : public LocaleTestSupport::LocaleTest {
protected:
    LocaleSystem* StartCounting() {
        const auto english = MakeLocale("en", "", 0, {{"Title", "Garage"}, {"Other", "Road"}, {"Fmt", "$(Count) cars"}});
        german = MakeLocale("de", "", 1, {{"Title", "Werkstatt"}});
        LocaleSystem* system = Start({english, german});
        // Returning nullopt passes the key on to the tables, so the resolver counts without
        // changing a text. It captures this, because the counts live in the fixture.
        system->AddResolver(Resolver([this](const std::string& key, bool&) -> std::optional<std::string> {
            ++lookups[key];
            return std::nullopt;
        }));
        return system;
    }

    // Kept so that a test can switch to this very locale later.
    std::shared_ptr<const VL::LocaleSystem::LocaleData> german;
    std::map<std::string, int> lookups;
};

TEST_F(LocaleStringTest, BeforeTheLocaleSystemStartsAStringHasNoText) {
    const LocaleString string("Title");
    EXPECT_EQ(string.Text(), "");
    EXPECT_FALSE(string.HasText());
    EXPECT_EQ(string.GetState(), LocaleString::State::Dirty);
    EXPECT_EQ(string.Resolve(MutableResolver()), "");
    EXPECT_FALSE(LocaleSystem::Instantiated());

    // The same string must recover once the system runs: the early empty reads left it dirty, so
    // they were not kept as its text.
    StartCounting();
    EXPECT_EQ(string.Text(), "Garage");
    EXPECT_TRUE(string.HasText());
}

TEST_F(LocaleStringTest, AStringIsResolvedOncePerLocale) {
    LocaleSystem* system = StartCounting();
    const LocaleString string("Title");
    EXPECT_EQ(string.Text(), "Garage");
    EXPECT_EQ(string.ToString(), "Garage");
    EXPECT_EQ(static_cast<std::string>(string), "Garage");
    // Three reads through three accessors cost one lookup.
    EXPECT_EQ(lookups["Title"], 1);
    EXPECT_EQ(string.GetState(), LocaleString::State::Resolved);

    LocaleString::NotifyOnLocaleChanged();
    EXPECT_EQ(string.GetState(), LocaleString::State::Dirty);
    EXPECT_EQ(string.Text(), "Garage");
    EXPECT_EQ(lookups["Title"], 2);

    // A switch of the locale reaches every string, copies included.
    const LocaleString copy = string;
    // The count stood at 2. The string and its copy each keep their own text, so after the switch
    // each looks the key up once, which makes 4.
    system->SwitchLocale(german, true);
    EXPECT_EQ(string.Text(), "Werkstatt");
    EXPECT_EQ(copy.Text(), "Werkstatt");
    EXPECT_EQ(lookups["Title"], 4);

    // Its own notification marks only the one string.
    LocaleString own("Title");
    EXPECT_EQ(own.Text(), "Werkstatt");
    own.OnLocaleChanged();
    EXPECT_EQ(own.GetState(), LocaleString::State::Dirty);
    EXPECT_EQ(string.GetState(), LocaleString::State::Resolved);
}

TEST_F(LocaleStringTest, ANewKeyIsResolvedOnTheNextRead) {
    StartCounting();
    LocaleString string("Title");
    EXPECT_EQ(string.Text(), "Garage");
    string.SetKey("Other");
    EXPECT_EQ(string.GetState(), LocaleString::State::Dirty);
    EXPECT_EQ(string.Key(), "Other");
    EXPECT_EQ(string.Text(), "Road");
    // A key found nowhere reads as the key itself, so a missing text shows up on screen.
    string.SetKey("Missing.Key");
    EXPECT_EQ(string.Text(), "Missing.Key");
}

TEST_F(LocaleStringTest, EmptinessIsAboutTheKeyNotTheTable) {
    StartCounting();
    const LocaleString unknown("Not.In.Any.Table");
    const LocaleString empty("");
    const LocaleString none;
    EXPECT_TRUE(LocaleString::IsNullOrEmpty(nullptr));
    EXPECT_TRUE(LocaleString::IsNullOrEmpty(&empty));
    EXPECT_TRUE(LocaleString::IsNullOrEmpty(none));
    EXPECT_FALSE(LocaleString::IsNullOrEmpty(&unknown));
    EXPECT_FALSE(unknown.Empty());
    EXPECT_EQ(unknown.Text(), "Not.In.Any.Table");
}

TEST_F(LocaleStringTest, AStringWithoutAKeyReadsAsTheEmptyKey) {
    StartCounting();
    const LocaleString none;
    EXPECT_EQ(none.Text(), "");
    // Even the empty key goes through the resolvers, which is why one can answer it below.
    EXPECT_EQ(lookups[""], 1);
    EXPECT_EQ(none.Resolve(MutableResolver([](const std::string& key) -> std::optional<std::string> {
                  if (key.empty()) return "answered";
                  return std::nullopt;
              })),
              "answered");
}

TEST_F(LocaleStringTest, ResolveWithAResolverIsNeverKept) {
    StartCounting();
    const LocaleString format("Fmt");
    int count = 3;
    // Captures count by reference, so the change to 4 reaches the next Resolve; a kept text would
    // still say "3 cars".
    const MutableResolver counts([&](const std::string& key) -> std::optional<std::string> {
        if (key == "Count") return std::to_string(count);
        return std::nullopt;
    });
    EXPECT_EQ(format.Resolve(counts), "3 cars");
    count = 4;
    EXPECT_EQ(format.Resolve(counts), "4 cars");
    // The kept text is the one without the caller's values.
    EXPECT_EQ(format.Text(), "Count cars");
    EXPECT_EQ(format.Resolve(counts), "4 cars");
}
