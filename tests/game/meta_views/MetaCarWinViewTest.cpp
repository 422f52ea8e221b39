/*
 * Checks the card that shows a car after a win: its experience bar, its level-up mark and its
 * portrait. Each test attaches the needed images and labels as children of the card, binds a car
 * through the card's context and reads the widgets after a step. The pure calculations, ExpFill
 * and PortraitOf, are also called directly for their edge cases.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "game/meta_views/MetaCarWinView.h"
#include "RewardViewsTestSupport.h"

namespace RewardViewsTests {
namespace {

class MetaCarWinViewTest : public MetaViewTest {
protected:
    MetaCar* Car() { return Object<MetaCar>("Car_Test"); }
    template <class T>
    T* Child(Engine::Component* view, const char* name) {
        // Makes a named child under the view's transform and returns the new component on it,
        // ready to be put into one of the view's fields.
        return Engine::RectTransform::Create(name, view->GetTransform())->GetGameObject()->AddComponent<T>();
    }
};

TEST_F(MetaCarWinViewTest, TheWinCardFillsByFractionFullAtTheCapAndTurnsGreenOnALevelUp) {
    LoadHub();
    auto* card = MakeView<MetaCarWinView>("WinCard");
    card->m_expBarFill = Child<Engine::Image>(card, "Fill");
    card->m_levelUpBar = Child<Engine::Image>(card, "LevelUp");
    card->m_carLevelText = Child<Engine::RichTextLabel>(card, "Level");
    StepFrames(2);
    MetaCar* car = Car();
    // The values are set before binding, so the first drawing shows 5 / 20 = 0.25.
    car->xpToNextLevel = 20;
    car->_experience = 5;
    ASSERT_TRUE(ContextOf(card)->SetObject(car));
    Step();
    EXPECT_FLOAT_EQ(card->m_expBarFill->FillAmount(), 0.25f);
    EXPECT_FALSE(card->m_levelUpBar->GetGameObject()->ActiveSelf());
    EXPECT_EQ(card->m_carLevelText->Text(), std::to_string(car->carLevel()));

    // The level rises while the card stays bound, which is what it takes for a level-up; just
    // binding a car showed none above.
    car->SetCarLevel(car->carLevel() + 1);
    Step();
    EXPECT_TRUE(card->m_levelUpBar->GetGameObject()->ActiveSelf());
    EXPECT_EQ(card->m_carLevelText->Text(), "<color=green>" + std::to_string(car->carLevel()) + "</color>");

    // A car with no further experience to gain has a zero divisor, and the fill is then defined as
    // full.
    car->xpToNextLevel = 0;
    EXPECT_FLOAT_EQ(MetaCarWinView::ExpFill(*car), 1.0f);
}

// A car without an icon of its own shows the picture drawn from its model, not a blank image;
// a car of no known model leaves the image as it was.
TEST_F(MetaCarWinViewTest, ThePortraitIsTheCarsModelPictureWhenItHasNoIcon) {
    // The car must be written before the hub is loaded for the load to pick it up.
    WriteMeta("Car_Ballista", "MetaCar", {{"firstStarLevel", 1}});
    LoadHub();
    auto* card = MakeView<MetaCarWinView>("WinCard");
    card->m_portrait = Child<Engine::Image>(card, "Portrait");
    StepFrames(2);
    ASSERT_TRUE(ContextOf(card)->SetObject(Object<MetaCar>("Car_Ballista")));
    Step();
    const Engine::Sprite* picture = card->m_portrait->GetSprite();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture, Engine::SpriteRegistry::Find("CarPortrait_Ballista"));

    // The second car is accepted, yet PortraitOf yields null for it, so the card keeps the sprite
    // of the first.
    ASSERT_TRUE(ContextOf(card)->SetObject(Car()));
    Step();
    EXPECT_EQ(card->m_portrait->GetSprite(), picture);
    EXPECT_EQ(MetaCarWinView::PortraitOf(*Car()), nullptr);
}

}  // namespace
}  // namespace RewardViewsTests
