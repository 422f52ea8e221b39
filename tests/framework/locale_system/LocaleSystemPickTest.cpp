/*
 * Checks how the locale system chooses a locale for a language and region. MatchScore rates each
 * offer from 0, an exact match, to 3, another language; the lowest score wins, then the lowest
 * priority, then the earlier place in the list. A table of cases drives PickBestLocale, a second
 * test pins the scores themselves, and the last one sees the same choice made at the start from
 * the device's codes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LocaleTestSupport.h"

using LocaleTestSupport::MakeDevelopmentLocale;
using LocaleTestSupport::MakeLocale;
using VL::LocaleSystem::LocaleData;
using VL::LocaleSystem::LocaleSystem;

namespace {

struct Offer {
    const char* language;  // nullptr: the development locale
    const char* region;
    int32_t priority;
};

struct PickCase {
    const char* name;
    std::vector<Offer> offers;
    const char* language;
    const char* region;
    int expected;  // index into offers, -1 for none
};

// For example, when en_FR is asked, en_US with priority 3 and en_GB with priority 2 both score 2
// for another region, so the lower priority picks index 1. With "EN" and "en_en" offered for
// en_EN, the first scores 3 and the second 2, as case counts.
const PickCase kPickCases[] = {
    {"an exact match beats a lower priority", {{"en", "EN", 5}, {"en", "", 1}, {"de", "", 0}}, "en", "EN", 0},
    {"among other languages the lower priority wins", {{"de", "", 1}, {"fr", "", 0}}, "en", "EN", 1},
    {"no locales", {}, "en", "EN", -1},
    {"the language alone beats another region", {{"en", "US", 0}, {"en", "", 1}}, "en", "EN", 1},
    {"without a region the locale without one fits", {{"en", "US", 0}, {"en", "", 1}}, "en", "", 1},
    {"the asked region", {{"en", "US", 0}, {"en", "GB", 0}}, "en", "GB", 1},
    {"two other regions: the earlier", {{"en", "US", 0}, {"en", "GB", 0}}, "en", "FR", 0},
    {"two other regions: the lower priority", {{"en", "US", 3}, {"en", "GB", 2}}, "en", "FR", 1},
    {"equal locales: the earlier", {{"en", "", 3}, {"en", "", 3}}, "en", "EN", 0},
    {"codes are compared exactly", {{"EN", "", 0}, {"en", "en", 1}}, "en", "EN", 1},
    {"the development locale is last among strangers", {{nullptr, "", 0}, {"fr", "", 7}}, "en", "EN", 1},
    {"the development locale when it is alone", {{nullptr, "", 0}}, "en", "EN", 0},
    {"the development locale by its code", {{"fr", "", 0}, {nullptr, "", 0}}, "dev", "", 1},
};

std::shared_ptr<const LocaleData> Make(const Offer& offer) {
    if (!offer.language) return MakeDevelopmentLocale();
    return MakeLocale(offer.language, offer.region, offer.priority);
}

}  // namespace

class LocaleSystemPickTest : public LocaleTestSupport::LocaleTest {};

TEST_F(LocaleSystemPickTest, PickBestLocaleTakesTheLowestScoreThenPriorityThenListOrder) {
    LocaleSystem* system = Start({});
    for (const PickCase& c : kPickCases) {
        std::vector<std::shared_ptr<const LocaleData>> locales;
        for (const Offer& offer : c.offers) locales.push_back(Make(offer));
        // Replaces the list of the case before, so one started system serves the whole table. The
        // local vector stays for the comparison by pointer, which can tell two locales with equal
        // contents apart.
        system->SetLocales(locales);
        const auto picked = system->PickBestLocale(c.language, c.region);
        if (c.expected < 0)
            EXPECT_EQ(picked, nullptr) << c.name;
        else
            EXPECT_EQ(picked, locales[static_cast<std::size_t>(c.expected)]) << c.name;
    }
}

TEST_F(LocaleSystemPickTest, MatchScoresOfTheDeviceCodesEnAndEN) {
    struct Case {
        std::shared_ptr<const LocaleData> locale;
        int32_t score;
    };
    // "de" with region "EN" scores 3 like any stranger: a matching region counts for nothing when
    // the language differs.
    const Case cases[] = {
        {MakeLocale("en", "EN", 0), 0}, {MakeLocale("en", "", 0), 1}, {MakeLocale("en", "US", 0), 2},
        {MakeLocale("de", "EN", 0), 3}, {MakeDevelopmentLocale(), 3},
    };
    for (const Case& c : cases) EXPECT_EQ(LocaleSystem::MatchScore(*c.locale, "en", "EN"), c.score) << c.locale->LocaleCode();
    // Without a region asked.
    EXPECT_EQ(LocaleSystem::MatchScore(*MakeLocale("en", "", 0), "en", ""), 0);
    // When no region is asked, a locale that has one counts as another region, so it scores 2 and
    // not 1.
    EXPECT_EQ(LocaleSystem::MatchScore(*MakeLocale("en", "EN", 0), "en", ""), 2);
}

TEST_F(LocaleSystemPickTest, TheStartMatchesTheDeviceWhenNothingIsStored) {
    // Set before Start, which makes the choice. The scores are 0, 1 and 3, so en_EN wins although
    // its priority number 5 is the worst of the three.
    device = {"en", "EN", ""};
    LocaleSystem* system = Start({MakeLocale("en", "EN", 5), MakeLocale("en", "", 1), MakeLocale("de", "", 0)});
    EXPECT_EQ(system->CurrentLocale()->LocaleCode(), "en_EN");
}
