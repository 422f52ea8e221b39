/*
 * Checks the animated experience card of a car: what it shows on binding, and the tween sequence
 * that takes its bar and level label to the car's present values. The car holds the end state,
 * while the link carries the gain and the start state. A test therefore sets the car, binds the
 * link, calls Step() and only then creates the sequence, whose length or frames it compares with
 * times worked out by hand.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "game/meta_views/MetaCarAnimatedExpView.h"
#include "RewardViewsTestSupport.h"

namespace RewardViewsTests {
namespace {

using VL::MetaSystem::MetaLink;
using VL::MetaSystem::MetaValue;

class MetaCarCardTest : public MetaViewTest {
protected:
    MetaCar* Car() { return Object<MetaCar>("Car_Test"); }
    template <class T>
    T* Child(Engine::Component* view, const char* name) {
        return Engine::RectTransform::Create(name, view->GetTransform())->GetGameObject()->AddComponent<T>();
    }
    MetaCarAnimatedExpView* MakeCard() {
        auto* card = MakeView<MetaCarAnimatedExpView>("Card");
        card->m_ExpBar = Child<Engine::Image>(card, "Bar");
        card->m_LevelText = Child<Engine::RichTextLabel>(card, "Level");
        card->m_ExpGainText = Child<Engine::RichTextLabel>(card, "Gain");
        card->m_LevelUpElement = Child<Engine::Image>(card, "Badge");
        return card;
    }
    // The car now at `level` with `experience` of 20, bound with its start values.
    static MetaLink CardLink(MetaCar* car, int32_t gained, int32_t startLevel, float startProgress) {
        MetaLink link(car, "experience", MetaValue(gained));
        link.Add("startCarLevel", MetaValue(startLevel));
        link.Add("startExperienceProgress", MetaValue(startProgress));
        return link;
    }
    void SetCar(int32_t level, int32_t experience) {
        MetaCar* car = Car();
        car->_carLevel = level;
        car->_experience = experience;
        // With 20 needed per level, an experience of 5 fills the bar to 0.25 and 16 fills it to
        // 0.8.
        car->xpToNextLevel = 20;
    }
    float Fill(MetaCarAnimatedExpView* card) const { return card->m_ExpBar->FillAmount(); }
};

TEST_F(MetaCarCardTest, TheStartStateShowsAtBindingAndEveryLevelUpRaisesTheLabelInTurn) {
    LoadHub();
    MetaCarAnimatedExpView* card = MakeCard();
    StepFrames(2);
    SetCar(5, 5);  // level 5 at 25 %
    ASSERT_TRUE(ContextOf(card)->SetLink(CardLink(Car(), 75, 3, 0.4f)));
    Step();
    EXPECT_TRUE(card->StartValuesSet());
    EXPECT_EQ(card->m_LevelText->Text(), "3");
    EXPECT_FLOAT_EQ(Fill(card), 0.4f);

    Engine::Sequence sequence = card->CreateSequence();
    ASSERT_TRUE(sequence.IsActive());
    EXPECT_EQ(card->m_ExpGainText->Text(), "75");
    // Gain pop 0.2; badge 0.2 with the first fill of 0.6 x 0.5 + 0.01; punch; a full fill;
    // punch; the last fill of 0.25 x 0.5.
    EXPECT_NEAR(sequence.Duration(), 0.2f + 0.31f + 0.2f + 0.5f + 0.2f + 0.125f, 1e-3f);
    // The first fill ends at 0.2 + 0.31 = 0.51, so the label is still 3 at 0.49 and reads 4 at
    // 0.54, with the bar started over. The second fill ends at 0.51 + 0.2 + 0.5 = 1.21, between
    // the next two checks at 1.19 and 1.24. All is over at 1.535, before the last check at 1.74.
    StepSeconds(0.49f);
    EXPECT_EQ(card->m_LevelText->Text(), "3");
    StepSeconds(0.05f);
    EXPECT_EQ(card->m_LevelText->Text(), "4");
    EXPECT_LT(Fill(card), 0.1f);
    StepSeconds(0.65f);
    EXPECT_EQ(card->m_LevelText->Text(), "4");
    StepSeconds(0.05f);
    EXPECT_EQ(card->m_LevelText->Text(), "5");
    StepSeconds(0.5f);
    EXPECT_FALSE(sequence.IsActive());
    EXPECT_NEAR(Fill(card), 0.25f, 1e-4f);
}

TEST_F(MetaCarCardTest, WithoutALevelChangeOnlyTheGainPopsAndTheBarFillsToTheEnd) {
    LoadHub();
    MetaCarAnimatedExpView* card = MakeCard();
    StepFrames(2);
    SetCar(2, 16);  // 80 %
    ContextOf(card)->SetLink(CardLink(Car(), 4, 2, 0.6f));
    Step();
    Engine::Sequence sequence = card->CreateSequence();
    // The gain pop takes 0.2 and the fill from 0.6 to 0.8 takes 0.2 x 0.5 = 0.1; no time is added
    // for a badge, which stays transparent.
    EXPECT_NEAR(sequence.Duration(), 0.2f + 0.2f * 0.5f, 1e-3f);
    EXPECT_FLOAT_EQ(card->m_LevelUpElement->GetColor().a, 0.0f);
}

TEST_F(MetaCarCardTest, AnEndBelowTheStartTakesNoTime) {
    LoadHub();
    MetaCarAnimatedExpView* card = MakeCard();
    StepFrames(2);
    SetCar(2, 4);  // 20 %, below the 60 % it started at
    ContextOf(card)->SetLink(CardLink(Car(), 0, 2, 0.6f));
    Step();
    Engine::Sequence sequence = card->CreateSequence();
    // The distance from 0.6 to 0.2 is negative and counts as no time, leaving just the pop. The
    // bar must still land on 0.2.
    EXPECT_NEAR(sequence.Duration(), 0.2f, 1e-3f);
    StepSeconds(0.3f);
    EXPECT_NEAR(Fill(card), 0.2f, 1e-4f);
}

TEST_F(MetaCarCardTest, NoCarNoSequence) {
    LoadHub();
    MetaCarAnimatedExpView* card = MakeCard();
    StepFrames(2);
    // With nothing bound the card hands back an inactive sequence, so a caller can test
    // IsActive().
    EXPECT_FALSE(card->CreateSequence().IsActive());
}

}  // namespace
}  // namespace RewardViewsTests
