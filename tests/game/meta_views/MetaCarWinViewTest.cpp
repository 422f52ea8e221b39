#include <gtest/gtest.h>

#include <string>

#include "engine/ui/Image.h"
#include "game/meta_views/MetaCarWinView.h"
#include "RewardViewsTestSupport.h"

namespace RewardViewsTests {
namespace {

class MetaCarWinViewTest : public MetaViewTest {
protected:
    MetaCar* Car() { return Object<MetaCar>("Car_Test"); }
    template <class T>
    T* Child(Engine::Component* view, const char* name) {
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
    car->xpToNextLevel = 20;
    car->_experience = 5;
    ASSERT_TRUE(ContextOf(card)->SetObject(car));
    Step();
    EXPECT_FLOAT_EQ(card->m_expBarFill->FillAmount(), 0.25f);
    EXPECT_FALSE(card->m_levelUpBar->GetGameObject()->ActiveSelf());
    EXPECT_EQ(card->m_carLevelText->Text(), std::to_string(car->carLevel()));

    car->SetCarLevel(car->carLevel() + 1);
    Step();
    EXPECT_TRUE(card->m_levelUpBar->GetGameObject()->ActiveSelf());
    EXPECT_EQ(card->m_carLevelText->Text(), "<color=green>" + std::to_string(car->carLevel()) + "</color>");

    car->xpToNextLevel = 0;
    EXPECT_FLOAT_EQ(MetaCarWinView::ExpFill(*car), 1.0f);
}

}  // namespace
}  // namespace RewardViewsTests
