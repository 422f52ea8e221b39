/*
 * Exercises small helper classes with plain tests that use no engine fixture. The mail test reads
 * back the links recorded by a fake platform, and the gradient tests send gradients through a
 * serializable record and back again. The last test pins down how the editor helpers answer when
 * run as the game: some throw, others quietly ignore writes. The development flag outlives a
 * single test, so its test puts the build's value back before it ends.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/utils/Development.h"
#include "framework/utils/EditorSettingsHelper.h"
#include "framework/utils/MailHelper.h"
#include "framework/utils/SerializableGradient.h"
#include "framework/utils/StaticTemplate.h"
#include "support/FakePlatform.h"

using VL::Utils::Development;
using VL::Utils::EditorSettingsHelper;
using VL::Utils::GradientMode;
using VL::Utils::MailHelper;
using VL::Utils::SerializableGradient;
using VL::Utils::StaticTemplate;
using VL::Utils::StaticTemplateError;

namespace {

TEST(MailHelperTest, OpensAMailtoLinkWithEscapedSubjectAndBody) {
    struct Case {
        std::string recipient, subject, body, url;
    };
    // Escaping works on UTF-8 bytes, so one ü becomes %C3%BC, and letters, digits and -._~ pass
    // unchanged. The recipient is not escaped: the space in "a b@c" stays. Empty texts still leave
    // "subject=" and "body=" in the link.
    const std::vector<Case> cases = {
        {"support@example.com", "Hi there", "a&b", "mailto:support@example.com?subject=Hi%20there&body=a%26b"},
        {"x@y", "Grüße", "line\nnext", "mailto:x@y?subject=Gr%C3%BC%C3%9Fe&body=line%0Anext"},
        {"x@y", "-._~AZaz09", "?=+/%", "mailto:x@y?subject=-._~AZaz09&body=%3F%3D%2B%2F%25"},
        {"a b@c", "", "", "mailto:a b@c?subject=&body="},
    };
    for (const auto& c : cases) {
        // A new fake for each row starts with an empty list, so comparing with a one-element
        // vector also shows that SendMail opens exactly one link.
        TestSupport::FakePlatform platform;
        MailHelper::SendMail(c.recipient, c.subject, c.body);
        EXPECT_EQ(platform.OpenedUrls(), std::vector<std::string>{c.url});
    }
}

TEST(DevelopmentTest, FlagIsTakenFromTheBuildUntilTheRunSetsIt) {
    // Holds only while nothing in this process has set the flag yet, so a test that changes it
    // must restore it.
    EXPECT_EQ(Development::developmentMode(), Development::IsDevelopmentMode());
    EXPECT_EQ(Development::developmentMode(), Development::developmentMode());
#ifndef NDEBUG
    EXPECT_TRUE(Development::developmentMode());
#endif
    const bool build = Development::IsDevelopmentMode();
    // Trying both values guarantees that one of them differs from the build's flag, whichever
    // build this is.
    for (bool value : {true, false}) {
        Development::SetDevelopmentMode(value);
        EXPECT_EQ(Development::developmentMode(), value);
        EXPECT_EQ(Development::IsDevelopmentMode(), build) << "the build's own flag stays";
    }
    Development::SetDevelopmentMode(build);
}

// A gradient of the shape the engine's colour gradients have.
struct TestGradient {
    struct Color {
        float r, g, b, a;
    };
    struct ColorKey {
        Color color;
        float time;
    };
    struct AlphaKey {
        float alpha;
        float time;
    };
    // A separate enum type from GradientMode, so From and To have to translate the mode in both
    // directions.
    enum class Mode { Blend, Fixed };
    std::vector<ColorKey> colorKeys;
    std::vector<AlphaKey> alphaKeys;
    Mode mode = Mode::Blend;
};

TEST(SerializableGradientTest, CopyGivesBackAnEqualGradient) {
    TestGradient original;
    original.colorKeys = {{{1.0f, 0.0f, 0.0f, 1.0f}, 0.0f}, {{0.0f, 0.5f, 1.0f, 1.0f}, 0.75f}};
    original.alphaKeys = {{1.0f, 0.0f}, {0.25f, 1.0f}};
    original.mode = TestGradient::Mode::Fixed;

    const SerializableGradient record = SerializableGradient::From(original);
    EXPECT_EQ(record.mode, GradientMode::Fixed);
    ASSERT_EQ(record.colorKeys.size(), 2u);
    EXPECT_EQ(record.colorKeys[1].color.g, 0.5f);
    EXPECT_EQ(record.colorKeys[1].time, 0.75f);

    const TestGradient copy = record.To<TestGradient>();
    EXPECT_EQ(copy.mode, TestGradient::Mode::Fixed);
    // TestGradient has no equality operator, so the copy is turned into a record again and the
    // records are compared.
    EXPECT_EQ(SerializableGradient::From(copy), record);

    TestGradient target;
    // The target starts with three alpha keys while the record has two, so equality below shows
    // that To replaces old keys instead of adding to them.
    target.alphaKeys = {{0.0f, 0.0f}, {0.0f, 0.5f}, {0.0f, 1.0f}};
    EXPECT_EQ(&record.To(target), &target);
    EXPECT_EQ(SerializableGradient::From(target), record);
}

TEST(SerializableGradientTest, BuildsTheEnginesGradientThatEvaluatesLikeTheOriginal) {
    Engine::Gradient original;
    original.SetKeys({{Engine::Color(1, 0, 0, 1), 0.0f}, {Engine::Color(0, 1, 0, 1), 0.6f}},
                     {{1.0f, 0.0f}, {0.2f, 1.0f}});
    original.mode = Engine::GradientMode::Fixed;
    const SerializableGradient record = SerializableGradient::From(original);
    EXPECT_EQ(record.mode, GradientMode::Fixed);
    const Engine::Gradient built = record.To();
    EXPECT_EQ(built, original);
    // 0.59 and 0.6 lie just before and exactly on the second colour key, where a shifted key time
    // would change the result.
    for (float t : {0.0f, 0.59f, 0.6f, 1.0f}) EXPECT_EQ(built.Evaluate(t), original.Evaluate(t)) << t;
}

TEST(EditorHelpersTest, DoNothingOrRefuseInTheGame) {
    try {
        StaticTemplate::GetPath<TestGradient>();
        // FAIL records the failure and returns; it throws nothing, so the catch below can't
        // swallow it.
        FAIL() << "no error";
    } catch (const StaticTemplateError& e) {
        EXPECT_STREQ(e.what(), "Unable to use StaticTemplate functionality in build.");
    }
    Engine::GameObject* object = nullptr;
    EXPECT_THROW(StaticTemplate::TryGetTemplate<TestGradient>(object), StaticTemplateError);
    EXPECT_THROW(StaticTemplate::GetScenePath<TestGradient>(), StaticTemplateError);

    EditorSettingsHelper::SetInt("k", 5);
    // The write of 5 left nothing behind, so the caller's default of 3 comes back.
    EXPECT_EQ(EditorSettingsHelper::GetInt("k", 3), 3);
    EXPECT_EQ(EditorSettingsHelper::GetString("k", "d"), "d");
    EXPECT_FALSE(EditorSettingsHelper::HasKey("k"));
}

}  // namespace
