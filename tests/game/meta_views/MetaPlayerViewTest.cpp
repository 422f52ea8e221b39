/*
 * Drives the player badge, the key timer and the avatar tile through frames and reads back their
 * texts, widths, colours and material values. The badge tests build the view, bind the local
 * player and then change experience, name or avatar, letting frames pass so that the view can
 * react and its animations can run. Experience in flight is held back from the bar until it lands.
 * The key timer depends on two clocks, the game time in now and the frame time of StepSeconds,
 * which the tests move separately.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/tween/Tween.h"
#include "game/meta_views/MetaPlayerView.h"
#include "game/meta_views/MetaKeyTimerView.h"
#include "game/meta_views/MetaAvatarView.h"
#include "framework/utils/Helpers.h"
#include "RewardViewsTestSupport.h"

namespace RewardViewsTests {
namespace {

using VL::MetaSystem::DateTime;
using VL::MetaSystem::TimeSpan;

// Levels 1..5 at 0, 100, 250, 450, 700 experience (the progression tests' balance).
class MetaPlayerViewTest : public MetaViewTest {
protected:
    // Builds a badge and binds the local player. The avatar image has to be passed in with its own
    // sprite and tint already set, since the badge returns to those when no avatar is chosen. A
    // failed ASSERT ends this helper but not the calling test.
    void Build(Engine::Image* avatar = nullptr) {
        LoadHub();
        view = MakeView<MetaPlayerView>("Badge");
        view->m_AvatarImage = avatar;
        view->m_levelText = Engine::RectTransform::Create("Level", view->GetTransform())->GetGameObject()->AddComponent<Engine::RichTextLabel>();
        view->m_nameText = Engine::RectTransform::Create("Name", view->GetTransform())->GetGameObject()->AddComponent<Engine::RichTextLabel>();
        // The full bar is 200 wide, so a width divided by 200 is the share of the level gained.
        bar = MakeRect("Bar", {200.0f, 10.0f}, {}, view->GetTransform());
        view->m_ExpBarTransform = bar;
        view->m_ChangeAnimTransform = view->GetTransform();
        view->m_FlightTemplate = MakeFlightTemplate(1);
        view->m_FlightTarget = MakeRect("FlightTarget", {10.0f, 10.0f}, {}, view->GetTransform());
        StepFrames(2);
        ASSERT_TRUE(ContextOf(view)->SetObject(MetaPlayer::local()));
        Step();
    }
    // Adds to the total experience; the level and the share of the bar follow from that total.
    void GainExp(int32_t amount) { MetaResource::exp()->SetCount(MetaResource::exp()->count() + amount); }
    std::string Level() const { return view->m_levelText->Text(); }
    float Width() const { return bar->GetRect().width; }

    MetaPlayerView* view = nullptr;
    Engine::RectTransform* bar = nullptr;
};

TEST_F(MetaPlayerViewTest, BindingSetsBarAndLevelAtOnceAndRefusesAnythingButAPlayer) {
    Build();
    EXPECT_EQ(Level(), "1");
    EXPECT_FLOAT_EQ(Width(), 0.0f);
    EXPECT_EQ(view->m_nameText->Text(), MetaPlayer::local()->playerName());
    // A refused object leaves the earlier binding in place, as the last check shows.
    EXPECT_FALSE(ContextOf(view)->SetObject(nullptr));
    EXPECT_FALSE(ContextOf(view)->SetObject(MetaResource::gold()));
    EXPECT_EQ(view->GetObject(), MetaPlayer::local());
}

// A name of 10,000 letters (a locale's initial name, say) is fitted with a few measures of the
// text, not one per letter cut off: shrunk, then cut with an ellipsis at the longest run of
// whole letters that fits, never inside a letter's UTF-8 bytes.
TEST_F(MetaPlayerViewTest, AVeryLongNameIsFittedWithAFewMeasuresAndCutBetweenWholeLetters) {
    Build();
    int measures = 0;
    // The measurer is shared by all labels and holds a reference to a local variable, so it has to
    // be removed before the test ends. No ASSERT stands between setting and removing it, because
    // an early return would leave the reference dangling.
    Engine::RichTextLabel::SetTextMeasurer([&measures](const Engine::RichTextLabel& label) {
        ++measures;
        float letters = 0.0f;
        for (char c : label.LaidOutText()) letters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        return Engine::Vector2(letters * label.FontSize() * 0.5f, 1.2f * label.FontSize());
    });
    Engine::RichTextLabel* label = view->m_nameText.Get();
    label->GetRectTransform()->SetSizeDelta({201.0f, 40.0f});
    // The line's own size: the one a name that fits is shown at.
    MetaPlayer::local()->SetPlayerName("a");
    Step();
    const float own = label->FontSize();
    std::string name;
    // Letters at even places take two bytes and the others one, so 10,000 letters make 15,000
    // bytes and a cut by bytes could fall inside a letter.
    for (int i = 0; i < 10000; ++i) name += i % 2 ? "a" : "\u00e9";
    MetaPlayer::local()->SetPlayerName(name);
    // Starts the count anew, so that the measures for the short name are left out.
    measures = 0;
    Step();
    const std::string shown = label->Text();
    const float room = label->GetRectTransform()->GetRect().width;
    Engine::RichTextLabel::SetTextMeasurer(nullptr);
    EXPECT_LE(measures, 64) << "one measure per letter cut would be thousands";
    ASSERT_TRUE(shown.ends_with("\u2026")) << shown;
    // The ellipsis takes three bytes in UTF-8.
    const std::string kept = shown.substr(0, shown.size() - 3);
    EXPECT_TRUE(name.starts_with(kept));
    // Looks at the first byte that was cut off: if it continued a letter, the cut would have split
    // that letter.
    EXPECT_NE(static_cast<unsigned char>(name[kept.size()]) & 0xC0, 0x80) << "cut inside a letter";
    // Shrunk as far as the line shrinks, half the size a letter: the most letters that fit with
    // the ellipsis, every other one (the first) two bytes long.
    const float size = own * PlayerNameLine::kSmallestShare;
    EXPECT_FLOAT_EQ(label->FontSize(), size);
    EXPECT_FLOAT_EQ(room, 201.0f);
    // Finds the largest count that still leaves room for the ellipsis. The 2 stands for the
    // ellipsis and the next letter to try. With a size of 20, for example, a letter is 10 wide and
    // 20 of them fit into 201, so the loop stops at 19 letters plus the ellipsis.
    std::size_t letters = 0;
    while (static_cast<float>(letters + 2) * size * 0.5f <= room) ++letters;
    // Guards the comparison below against passing on a name cut down to almost nothing.
    ASSERT_GT(letters, 2u);
    // Turns letters into bytes: five letters hold three of two bytes, which gives 5 + 3 = 8.
    EXPECT_EQ(kept, name.substr(0, letters + (letters + 1) / 2)) << letters << " letters";
}

// The badge's own picture is a tinted star; a chosen avatar's picture (here a car's portrait)
// is drawn as it is, and choosing none brings the star back.
TEST_F(MetaPlayerViewTest, TheBadgeShowsTheChosenAvatarsPictureUntinted) {
    const Engine::Sprite* star = Engine::SpriteRegistry::Register({"Icons/Star", {64.0f, 64.0f}});
    const Engine::Color gold(1.0f, 0.8f, 0.2f, 1.0f);
    auto* avatarImage = Engine::RectTransform::Create("Avatar")->GetGameObject()->AddComponent<Engine::Image>();
    avatarImage->SetSprite(star);
    avatarImage->SetColor(gold);
    // Sprite and tint are set before this call, so the badge finds them as its own look.
    Build(avatarImage);
    EXPECT_EQ(avatarImage->GetSprite(), star);

    auto* avatar = Object<MetaAvatar>("Avatar_Basic");
    ASSERT_NE(avatar, nullptr);
    avatar->sprite = "CarPortrait_Ballista";
    MetaPlayer::local()->SetAvatar(Engine::Handle<MetaAvatar>(avatar));
    Step();
    ASSERT_NE(avatarImage->GetSprite(), nullptr);
    EXPECT_EQ(avatarImage->GetSprite()->name, "CarPortrait_Ballista");
    EXPECT_EQ(avatarImage->GetColor(), Engine::Color::White());

    // An empty handle stands for no chosen avatar.
    MetaPlayer::local()->SetAvatar({});
    Step();
    EXPECT_EQ(avatarImage->GetSprite(), star);
    EXPECT_EQ(avatarImage->GetColor(), gold);
}

// The gain is 50 of the 100 experience between levels 1 and 2, so the bar ends at half of 200. It
// is still on its way after 0.1 seconds and has arrived after 0.3.
TEST_F(MetaPlayerViewTest, AGainWithinALevelAnimatesTheBarAndKeepsTheLabel) {
    Build();
    GainExp(50);
    Step();
    EXPECT_TRUE(view->IsAnimating());
    StepSeconds(0.1f);
    EXPECT_GT(Width(), 0.0f);
    EXPECT_LT(Width(), 100.0f);
    EXPECT_EQ(Level(), "1");
    StepSeconds(0.2f);
    EXPECT_FALSE(view->IsAnimating());
    EXPECT_NEAR(Width(), 100.0f, 0.01f);
    EXPECT_EQ(Level(), "1");
}

TEST_F(MetaPlayerViewTest, AGainAcrossLevelsFillsSwitchesTheLabelPunchesAndRefills) {
    Build();
    GainExp(300);  // to level 3 and 50 of 200
    Step();
    StepSeconds(0.25f);
    EXPECT_EQ(Level(), "3");
    StepSeconds(0.5f);
    EXPECT_FALSE(view->IsAnimating());
    // Level 3 starts at 250 and level 4 at 450, so a total of 300 is 50 of 200, a quarter of the
    // bar.
    EXPECT_NEAR(Width(), 0.25f * 200.0f, 0.01f);
    // Build made the badge's own transform the one to punch, so its scale must be back at 1 when
    // the animation is over.
    EXPECT_NEAR(view->GetTransform()->LocalScale().x, 1.0f, 1e-4f);
}

TEST_F(MetaPlayerViewTest, ExperienceInFlightHoldsTheBadgeUntilItLands) {
    Build();
    Engine::RectTransform* source = MakeRect("Chest", {10.0f, 10.0f});
    const auto link = CountLink(MetaResource::exp(), 30);
    ASSERT_TRUE(view->SupportsFlight(link));
    EXPECT_FALSE(view->SupportsFlight(CountLink(MetaResource::gold(), 30)));
    // The flight is created before the gain, so its 30 are already pending when the count changes
    // and the bar has nothing to show yet.
    Engine::Sequence flight = MetaFlightManager::CreateFlight(link, source);
    ASSERT_TRUE(flight.IsActive());
    GainExp(30);
    StepSeconds(0.5f);
    EXPECT_EQ(view->ExpPending(), 30);
    EXPECT_EQ(view->ExpLast(), 0);
    EXPECT_FLOAT_EQ(Width(), 0.0f);
    StepSeconds(0.6f);
    EXPECT_EQ(view->ExpPending(), 0);
    EXPECT_EQ(view->ExpLast(), 30);
    // After landing, 30 of the 100 experience to level 2 fill 60 of the 200.
    EXPECT_NEAR(Width(), 60.0f, 0.01f);
}

TEST_F(MetaPlayerViewTest, ABadgeDestroyedWithAFlightUnderWayIsNeverCalledBack) {
    Build();
    Engine::Sequence flight = MetaFlightManager::CreateFlight(CountLink(MetaResource::exp(), 30), MakeRect("S", {1, 1}));
    ASSERT_TRUE(flight.IsActive());
    Engine::Object::DestroyImmediate(view->GetGameObject());
    EXPECT_TRUE(MetaFlightManager::Targets().empty());
    // Lets time run on after the badge is gone. There is no check after it: a call into the
    // destroyed view would have to show up while these frames run.
    StepSeconds(1.0f);
}

struct SpanCase {
    int64_t seconds;
    const char* text;
};

class KeyTimerFormatTest : public ::testing::TestWithParam<SpanCase> {};

TEST_P(KeyTimerFormatTest, MinutesAndSecondsPaddedToTwoDigitsWithMinutesUncapped) {
    EXPECT_EQ(MetaKeyTimerView::FormatSpan(TimeSpan::FromSeconds(GetParam().seconds)), GetParam().text);
}

// The value 75 * 60 + 5 shows that minutes go past 59 without turning into hours, and 59 and 600
// lie on either side of the step to two-digit minutes.
INSTANTIATE_TEST_SUITE_P(Table, KeyTimerFormatTest,
                         ::testing::Values(SpanCase{299, "04:59"}, SpanCase{75 * 60 + 5, "75:05"}, SpanCase{0, "00:00"},
                                           SpanCase{59, "00:59"}, SpanCase{600, "10:00"}));

class MetaKeyTimerViewTest : public MetaViewTest {
protected:
    void Build() {
        LoadHub();
        view = MakeView<MetaKeyTimerView>("Timer");
        view->m_timerRect = MakeRect("Rect", {50.0f, 20.0f}, {}, view->GetTransform());
        view->m_timerText = view->m_timerRect->GetGameObject()->AddComponent<Engine::RichTextLabel>();
        StepFrames(2);
        ASSERT_TRUE(ContextOf(view)->SetObject(MetaResource::keys()));
        Step();
    }
    // The timer is hidden by switching off the object of its rect, which also carries the text.
    bool Shown() const { return view->m_timerRect->GetGameObject()->ActiveSelf(); }
    MetaKeyTimerView* view = nullptr;
};

TEST_F(MetaKeyTimerViewTest, HiddenAtTheLimitShownWhileAKeyRegenerates) {
    Build();
    EXPECT_FALSE(Shown());  // a new game is full
    MetaKey* keys = MetaResource::keys();
    keys->SetCount(5);
    // The last key came 301 seconds ago and the text says 299 seconds are left, so a key takes 600
    // seconds here.
    keys->SetLastKeyTime(DateTime{now.ticks - (5 * 60 + 1) * TimeSpan::TicksPerSecond});
    Step();
    EXPECT_TRUE(Shown());
    EXPECT_EQ(view->m_timerText->Text(), "04:59");
    // Without any change the text follows the clock about once a second.
    now = DateTime{now.ticks + 2 * TimeSpan::TicksPerSecond};
    // Moving now does not refresh the text by itself. After 0.5 seconds of frames the old text
    // still stands; after 1.1 in total it has caught up by the two seconds.
    StepSeconds(0.5f);
    EXPECT_EQ(view->m_timerText->Text(), "04:59");
    StepSeconds(0.6f);
    EXPECT_EQ(view->m_timerText->Text(), "04:57");
    // Filling the keys up to the limit hides the timer again.
    keys->SetCount(keys->limit());
    Step();
    EXPECT_FALSE(Shown());
}

class MetaAvatarViewTest : public MetaViewTest {};

TEST_F(MetaAvatarViewTest, ALockedAvatarIsGreyedAtBindingAndNullIsRefused) {
    LoadHub();
    auto* view = MakeView<MetaAvatarView>("Tile");
    view->m_AvatarImage = view->GetGameObject()->AddComponent<Engine::Image>();
    StepFrames(2);
    auto* locked = Object<MetaAvatar>("Avatar_Tank");
    ASSERT_NE(locked, nullptr);
    ASSERT_FALSE(locked->unlocked());
    ASSERT_TRUE(ContextOf(view)->SetObject(locked));
    Step();
    EXPECT_FLOAT_EQ(Utils::Helpers::GetImageMaterialFloat(view->m_AvatarImage, MetaAvatarView::EffectAmountProperty), 1.0f);
    locked->SetUnlocked(true);
    Step();
    // Unlocking the bound avatar leaves it grey, because the effect is set when an avatar is
    // bound; the next binding brings it to 0.
    EXPECT_FLOAT_EQ(Utils::Helpers::GetImageMaterialFloat(view->m_AvatarImage, MetaAvatarView::EffectAmountProperty), 1.0f);
    ASSERT_TRUE(ContextOf(view)->SetObject(Object<MetaAvatar>("Avatar_Basic")));
    Step();
    EXPECT_FLOAT_EQ(Utils::Helpers::GetImageMaterialFloat(view->m_AvatarImage, MetaAvatarView::EffectAmountProperty), 0.0f);
    EXPECT_FALSE(ContextOf(view)->SetObject(nullptr));
    EXPECT_EQ(view->GetObject(), Object<MetaAvatar>("Avatar_Basic"));
}

}  // namespace
}  // namespace RewardViewsTests
