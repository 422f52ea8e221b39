/*
 * Checks how an AudioSample is read from JSON, how it picks a pitch and a clip, and how samples
 * load from the shipped resources. The picking tests seed Rand with a known value and compare the
 * result and the state left behind with ReferenceDraws, so an additional or missing draw fails
 * even when the picked value looks right. Damaged JSON runs as a table of cases, and the loading
 * tests also check what reached the log.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include <nlohmann/json.hpp>

#include "AudioTestSupport.h"

namespace AudioTests {
namespace {

using VL::Utils::Rand;

TEST_F(AudioTest, SampleDefaultsAreThoseOfAnUntouchedAsset) {
    std::string error;
    auto sample = AudioSample::FromJson(nlohmann::json::object(), error);
    ASSERT_TRUE(sample) << error;
    EXPECT_FALSE(sample->IsMuted());
    EXPECT_FALSE(sample->IsLooped());
    EXPECT_EQ(sample->Volume(), 1.0f);
    EXPECT_EQ(sample->m_MinPitch, 0.95f);
    EXPECT_EQ(sample->m_MaxPitch, 1.05f);
    EXPECT_TRUE(sample->m_Sources.empty());
}

TEST_F(AudioTest, PitchIsDrawnOnceAcrossTheRange) {
    AudioSample sample;
    sample.m_MinPitch = 0.5f;
    sample.m_MaxPitch = 1.5f;
    const ReferenceDraws reference(4242);
    Rand::SetSeed(4242);
    // Seed 4242 gives the state 4242 * 16807 = 71295294, a value of about 0.0332, so the pitch is
    // about 0.533.
    EXPECT_EQ(sample.PickPitch(), 0.5f + 1.0f * reference.Value(1));
    EXPECT_EQ(Rand::seed(), reference.StateAfter(1));
}

TEST_F(AudioTest, ClipKeysAreDrawnOnlyForPresentClipsAndTiesGoToTheEarlier) {
    AudioSample none;
    none.m_Sources = {nullptr, nullptr};
    Rand::SetSeed(4242);
    EXPECT_EQ(none.PickClip(), nullptr);
    EXPECT_EQ(Rand::seed(), 4242);

    AudioSample same;
    auto clip = Clip("only");
    same.m_Sources = {nullptr, clip, clip};
    // Three entries with one null must leave the state two draws on, not three: the null entry
    // uses up no random number.
    EXPECT_EQ(same.PickClip(), clip);
    EXPECT_EQ(Rand::seed(), ReferenceDraws(4242).StateAfter(2));
}

struct DamagedCase {
    const char* json;
    const char* error;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// DamagedCase.
void PrintTo(const DamagedCase& c, std::ostream* os) { *os << c.json; }

class DamagedSampleTest : public AudioTest, public ::testing::WithParamInterface<DamagedCase> {};

// Each text must be well-formed JSON, since parse would throw on broken syntax before FromJson
// sees it.
const DamagedCase kDamaged[] = {
    {R"([1, 2])", "a sample must be a JSON object"},
    {R"({"mute": 1})", "\"mute\" must be true or false"},
    {R"({"loop": "yes"})", "\"loop\" must be true or false"},
    {R"({"volume": 1.5})", "\"volume\" must be a number from 0 to 1"},
    {R"({"volume": "loud"})", "\"volume\" must be a number from 0 to 1"},
    {R"({"minPitch": -0.1})", "\"minPitch\" must be a number from 0 to 100"},
    {R"({"maxPitch": 1e9})", "\"maxPitch\" must be a number from 0 to 100"},
    {R"({"sources": "Audio/Click"})", "\"sources\" must be a list of clip paths"},
    {R"({"sources": ["Audio/Click", 3]})", "every entry of \"sources\" must be a clip path or null"},
};

TEST_P(DamagedSampleTest, IsRefusedWithItsReason) {
    std::string error;
    EXPECT_EQ(AudioSample::FromJson(nlohmann::json::parse(GetParam().json), error), nullptr);
    EXPECT_EQ(error, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(Samples, DamagedSampleTest, ::testing::ValuesIn(kDamaged));

TEST_F(AudioTest, ShippedSamplesLoadWithEveryClipAndAreShared) {
    const char* paths[] = {"Audio/Samples/Click",     "Audio/Samples/Cancel",    "Audio/Samples/FadeClick",
                           "Audio/Samples/Shot",      "Audio/Samples/Explosion", "Audio/Samples/MusicMeta",
                           "Audio/Samples/MusicBattle"};
    for (const char* path : paths) {
        AudioSamplePtr sample = AudioSample::Load(path);
        ASSERT_TRUE(sample) << path;
        ASSERT_FALSE(sample->m_Sources.empty()) << path;
        for (const auto& clip : sample->m_Sources) {
            ASSERT_TRUE(clip) << path;
            EXPECT_GT(clip->Length(), 0.0f) << path;
            EXPECT_FALSE(clip->File().empty()) << path;
        }
        // The first pointer is still held here, so this shows sharing while a sample is in use.
        EXPECT_EQ(AudioSample::Load(path), sample) << path;
    }
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(AudioTest, MissingSampleIsAWarningAndNull) {
    EXPECT_EQ(AudioSample::Load("Audio/Samples/NoSuchSound"), nullptr);
    // Compared before the next load, so the list holds the missing sample's warning alone; the
    // path that leaves the folder is logged as an error instead.
    EXPECT_EQ(log.Warnings(), std::vector<std::string>{"Audio sample \"Audio/Samples/NoSuchSound\" was not found."});
    EXPECT_EQ(AudioSample::Load("../outside"), nullptr);
    EXPECT_EQ(log.Errors().size(), 1u);
}

}  // namespace
}  // namespace AudioTests
