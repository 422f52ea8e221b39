/*
 * Checks a car's HUD in the arena: its health bar, its team indicator and the marker over the car
 * that speaks in a dialogue. The fixtures put a bar template into the settings and only then build
 * the arena, so the cars placed afterwards get their bars from it. The tests change the car's
 * status or health, or emit battle and dialogue events, and look at what the HUD shows. One
 * fixture uses a slider bar kept in a shared container, the other a ring attached to the car's
 * model.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "framework/utils/ObjectPool.h"
#include "game/battle_ui/BattleHud.h"
#include "game/battle_ui/CarHUD.h"
#include "game/battle_ui/StatBar.h"

#include "HudTestSupport.h"
#include "tests/game/support/KitBattleSupport.h"

namespace HudTests {
namespace {

class CarHUDTest : public HudFixture {
protected:
    // The templates must be in the settings before the arena is built and the first car is placed,
    // since the HUDs are made from them.
    void SetUp() override {
        settings.healthBarTemplate.object = BattleHud::MakeHealthBarTemplate();
        settings.dialogueMarkerTemplate.object = BattleHud::MakeDialogueMarkerTemplate();
        BuildHudArena();
    }
    // The hook is static, and the functions the tests put into it refer to their local variables.
    // It has to be cleared before another test could call it.
    void TearDown() override { CarHUD::DialogueCarToMark = nullptr; }

    static Engine::SpriteRenderer* SpriteOf(Car* car) {
        return IndicatorOf(car)->GetComponent<Engine::SpriteRenderer>();
    }
    // The cast is unchecked and holds only because this fixture's template is a slider bar. The
    // value is the share of the maximum health, from 0 to 1.
    static float SliderValue(Car* car) {
        return static_cast<SliderStatBar*>(HudOf(car)->HealthBar())->Value();
    }

    // Two cars, a and b, and a dialogue line naming each.
    struct TwoSpeakers {
        KitTest::FakeMetaCar first, second;
        Car* a = nullptr;
        Car* b = nullptr;
        int lineA = 0, lineB = 0;
        // Only the addresses matter: they tell the two lines apart and are not read as entries by
        // the test's hook. They point into this same struct, so a copy would still refer to the
        // original's numbers; pass it by reference.
        DialogueEntry* entryA = reinterpret_cast<DialogueEntry*>(&lineA);
        DialogueEntry* entryB = reinterpret_cast<DialogueEntry*>(&lineB);
    };
    void PlaceTwoSpeakers(TwoSpeakers& cars) {
        cars.a = PlaceHudCar({.metaCar = &cars.first});
        cars.b = PlaceHudCar({.metaCar = &cars.second});
        // The hook keeps a reference to the struct, which must live as long as lines are started.
        // Any entry other than the first car's line counts as the second car's.
        CarHUD::DialogueCarToMark = [&cars](const DialogueEntry* e) -> const IMetaCarData* {
            return e == cars.entryA ? &cars.first : &cars.second;
        };
    }
};

TEST_F(CarHUDTest, StartMakesOneNamedBarUnderTheBarContainerInTheTeamColour) {
    Car* ally = PlaceHudCar({});
    Car* enemy = PlaceHudCar({.ally = false});
    StatBar* bar = HudOf(ally)->HealthBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetGameObject()->Name(), "Health Bar - " + ally->Container()->GetGameObject()->Name());
    EXPECT_EQ(bar->GetTransform()->Parent(), barContainer);
    EXPECT_TRUE(bar->IsVisible());
    auto* allyBar = static_cast<SliderStatBar*>(bar);
    auto* enemyBar = static_cast<SliderStatBar*>(HudOf(enemy)->HealthBar());
    EXPECT_EQ(allyBar->m_foreground->GetColor(), settings.healthBarAllyColor);
    EXPECT_EQ(enemyBar->m_foreground->GetColor(), settings.healthBarEnemyColor);
    EXPECT_EQ(SpriteOf(ally)->GetColor(), settings.teamIndicatorAllyColor);
    EXPECT_EQ(SpriteOf(enemy)->GetColor(), settings.teamIndicatorEnemyColor);
}

TEST_F(CarHUDTest, RefreshRuleShowsTheBarOnlyWhenAllThreePermissionsAllowIt) {
    struct Row {
        bool showHealthBars, ownPermission, hudHidden;
    };
    // All eight combinations of the three switches. Only the first, with bars on, own permission
    // given and HUD not hidden, may show the bar.
    const Row rows[] = {{true, true, false},  {true, true, true},  {true, false, false}, {true, false, true},
                        {false, true, false}, {false, true, true}, {false, false, false}, {false, false, true}};
    Car* car = PlaceHudCar({});
    CarHUD* hud = HudOf(car);
    for (const bool startVisible : {true, false}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string("bars ") + (row.showHealthBars ? "on" : "off") + ", own " +
                         (row.ownPermission ? "yes" : "no") + ", hidden " + (row.hudHidden ? "yes" : "no") +
                         ", visible before " + (startVisible ? "yes" : "no"));
            // Every row starts from the same state with everything allowed. The bar is then hidden
            // by hand in the second pass, so each row is tried from a visible and from a hidden
            // bar and the rule cannot depend on what was shown before.
            settingsManager->Data()->showHealthBars = true;
            hud->SetShowHealthBar(true);
            car->SetISHUDHidden(false);
            if (!startVisible) hud->HealthBar()->Hide();

            settingsManager->Data()->showHealthBars = row.showHealthBars;
            hud->SetShowHealthBar(row.ownPermission);
            car->SetISHUDHidden(row.hudHidden);
            // Applies the rule explicitly, since the setting above was written straight into the
            // data.
            hud->UpdateBarValueAndVisibility();
            EXPECT_EQ(hud->HealthBar()->IsVisible(), row.showHealthBars && row.ownPermission && !row.hudHidden);
            // The indicator follows only the car's HUD status, also with the bars switched off.
            EXPECT_EQ(SpriteOf(car)->Enabled(), !row.hudHidden);
        }
    }
}

TEST_F(CarHUDTest, AnimationEventsHideAndBringBackTheBarWithTheCurrentHealth) {
    Car* car = PlaceHudCar({});
    CarHUD* hud = HudOf(car);
    // The health changes before the bar is hidden, and the slider must read 0.25 once it is shown
    // again.
    car->SetHitPoints(car->HitPointsMax() * 0.25f);
    hud->OnAnimationEventNotifyHUD("HideHealthBar");
    EXPECT_FALSE(hud->HealthBar()->IsVisible());
    // An event with another name must leave the bar as it is.
    hud->OnAnimationEventNotifyHUD("SomethingElse");
    EXPECT_FALSE(hud->HealthBar()->IsVisible());
    hud->OnAnimationEventNotifyHUD("ShowHealthBar");
    EXPECT_TRUE(hud->HealthBar()->IsVisible());
    EXPECT_FLOAT_EQ(SliderValue(car), 0.25f);

    // The car's hidden status outranks the animation: asking for the bar does not bring it back.
    car->SetISHUDHidden(true);
    hud->OnAnimationEventNotifyHUD("ShowHealthBar");
    EXPECT_FALSE(hud->HealthBar()->IsVisible());
}

TEST_F(CarHUDTest, HealthAboveTheMaximumShowsFullAndBelowZeroShowsEmpty) {
    Car* car = PlaceHudCar({});
    car->SetHitPointsMax(100.0f);
    // 150 of 100 would be 1.5 and -20 of 100 would be -0.2. The slider must stop at 1 and 0.
    car->SetHitPoints(150.0f);
    HudOf(car)->OnCarHealthChanged(car);
    EXPECT_FLOAT_EQ(SliderValue(car), 1.0f);
    car->SetHitPoints(-20.0f);
    HudOf(car)->OnCarHealthChanged(car);
    EXPECT_FLOAT_EQ(SliderValue(car), 0.0f);
}

TEST_F(CarHUDTest, DestroyedCarKeepsItsBarHiddenWhateverItsStatusDoes) {
    Car* car = PlaceHudCar({});
    bus->EmitOnCarDestroyed(car);
    EXPECT_FALSE(HudOf(car)->HealthBar()->IsVisible());
    // Hiding and showing the HUD would bring back the bar of a living car. After the destroyed
    // event it must not, while the team indicator still follows the status.
    car->SetISHUDHidden(true);
    car->SetISHUDHidden(false);
    EXPECT_FALSE(HudOf(car)->HealthBar()->IsVisible());
    EXPECT_TRUE(SpriteOf(car)->Enabled());
}

TEST_F(CarHUDTest, DialogueMarkerMovesToTheCarTheLineNames) {
    TwoSpeakers cars;
    PlaceTwoSpeakers(cars);
    auto [a, b, entryA, entryB] = std::tuple(cars.a, cars.b, cars.entryA, cars.entryB);

    bus->EmitOnDialogueStarted(entryA);
    VL::Utils::PooledObject* marker = HudOf(a)->DialogueMarker();
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->GetGameObject()->Name(), "Dialogue Marker");
    EXPECT_EQ(marker->GetTransform()->Parent(), hudCanvas->GetTransform());
    EXPECT_EQ(HudOf(b)->DialogueMarker(), nullptr);
    StepSeconds(0.3f);
    EXPECT_NEAR(marker->GetTransform()->LocalScale().x, 1.0f, 1e-4f);

    // The same car again: the marker grows from zero to the same scale once more.
    bus->EmitOnDialogueStarted(entryA);
    EXPECT_EQ(HudOf(a)->DialogueMarker(), marker);
    // Read right after the event with no frame in between, so the scale must be set back to zero
    // in the handler itself.
    EXPECT_FLOAT_EQ(marker->GetTransform()->LocalScale().x, 0.0f);
    StepSeconds(0.3f);
    EXPECT_NEAR(marker->GetTransform()->LocalScale().x, 1.0f, 1e-4f);

    // Another car: this marker shrinks back to its pool while the other grows.
    bus->EmitOnDialogueStarted(entryB);
    ASSERT_NE(HudOf(b)->DialogueMarker(), nullptr);
    // The first car holds on to its marker while it shrinks and gives it up only when that is
    // done. For this time both cars have one.
    EXPECT_EQ(HudOf(a)->DialogueMarker(), marker);
    StepSeconds(0.3f);
    EXPECT_EQ(HudOf(a)->DialogueMarker(), nullptr);
    EXPECT_FALSE(marker->GetGameObject()->ActiveSelf());
    // The marker shrank to zero but lies in its pool at full scale, ready to be taken again.
    EXPECT_NEAR(marker->GetTransform()->LocalScale().x, 1.0f, 1e-4f);
}

// A marker taken again from its pool has the template's size on a canvas of any scale: the pool
// keeps a returned marker's size on the screen (3 canvas units on a canvas scaled 3 times), which
// must not make the next line's marker three times as large.
TEST_F(CarHUDTest, AMarkerTakenAgainFromItsPoolKeepsItsSizeOnAScaledCanvas) {
    hudCanvas->SetScaleFactor(3.0f);
    TwoSpeakers cars;
    PlaceTwoSpeakers(cars);
    auto [a, b, entryA, entryB] = std::tuple(cars.a, cars.b, cars.entryA, cars.entryB);
    // The lines alternate between the cars, so that markers go back to the pool and are taken from
    // it several times. An error in the size would show from the first reuse and could grow with
    // each further one.
    for (DialogueEntry* line : {entryA, entryB, entryA, entryB, entryA}) {
        bus->EmitOnDialogueStarted(line);
        StepSeconds(0.3f);
        VL::Utils::PooledObject* marker = HudOf(line == entryA ? a : b)->DialogueMarker();
        ASSERT_NE(marker, nullptr);
        EXPECT_NEAR(marker->GetTransform()->LocalScale().x, 1.0f, 1e-4f);
        // The size on the screen is the local scale times the canvas scale, 1 x 3 = 3. A marker
        // that came back with a local scale of 3 would be 9 here.
        EXPECT_NEAR(marker->GetTransform()->LossyScale().x, 3.0f, 1e-3f);
    }
}

TEST_F(CarHUDTest, DestroyedCarLosesItsGrowingMarkerAtOnce) {
    KitTest::FakeMetaCar meta;
    Car* car = PlaceHudCar({.metaCar = &meta});
    int line = 0;
    CarHUD::DialogueCarToMark = [&](const DialogueEntry*) -> const IMetaCarData* { return &meta; };
    bus->EmitOnDialogueStarted(reinterpret_cast<DialogueEntry*>(&line));
    VL::Utils::PooledObject* marker = HudOf(car)->DialogueMarker();
    ASSERT_NE(marker, nullptr);
    // One frame lets the marker begin to grow, so the car is destroyed in the middle of the
    // transition. The marker must then go back at once, without the shrinking that a change of
    // speaker shows.
    Step();
    bus->EmitOnCarDestroyed(car);
    EXPECT_EQ(HudOf(car)->DialogueMarker(), nullptr);
    EXPECT_FALSE(marker->GetGameObject()->ActiveSelf());
}

// Uses a bare ring as the bar template in place of the slider, so the slider casts of the fixture
// above do not apply here.
class CircularBarTest : public HudFixture {
protected:
    void SetUp() override {
        Engine::GameObject* t = Engine::GameObject::CreateTemplate("Ring");
        auto* bar = t->AddComponent<CircularStatBar>();
        (void)bar;
        settings.healthBarTemplate.object = t;
        BuildHudArena();
    }
};

TEST_F(CircularBarTest, RingSitsOnTheModelSizedFromTheTeamIndicator) {
    Car* car = PlaceHudCar({}, 0.5f);
    StatBar* bar = HudOf(car)->HealthBar();
    ASSERT_NE(bar, nullptr);
    // The slider bars sit in the shared container, while the ring is a child of the car's model
    // and moves with it. The position below is therefore relative to the model.
    EXPECT_EQ(bar->GetTransform()->Parent(), car->Container()->Model());
    EXPECT_NEAR(bar->GetTransform()->LocalScale().x, 0.675f, 1e-3f);
    const Engine::Vector3 p = bar->GetTransform()->LocalPosition();
    EXPECT_FLOAT_EQ(p.y, 0.05f);
    EXPECT_FLOAT_EQ(p.z, 0.25f);
}

TEST_F(CircularBarTest, HudHiddenHidesTheSpriteAndTheRing) {
    Car* car = PlaceHudCar({});
    car->SetISHUDHidden(true);
    EXPECT_FALSE(HudOf(car)->HealthBar()->IsVisible());
    EXPECT_FALSE(IndicatorOf(car)->GetComponent<Engine::SpriteRenderer>()->Enabled());
    car->SetISHUDHidden(false);
    EXPECT_TRUE(HudOf(car)->HealthBar()->IsVisible());
    EXPECT_TRUE(IndicatorOf(car)->GetComponent<Engine::SpriteRenderer>()->Enabled());
}

TEST_F(CircularBarTest, IndicatorColourCanBeSwappedAndReadsBlackWithoutASprite) {
    Car* car = PlaceHudCar({});
    CarTeamIndicator* indicator = IndicatorOf(car);
    const Engine::Color pink{1.0f, 0.4f, 0.8f, 1.0f};
    indicator->SetColor(pink);
    EXPECT_EQ(indicator->GetColor(), pink);
    // Without a sprite the getter answers opaque black. The last SetColor has no check after it:
    // the point is that the call gets through with no sprite to colour.
    indicator->m_target = nullptr;
    EXPECT_EQ(indicator->GetColor(), (Engine::Color{0.0f, 0.0f, 0.0f, 1.0f}));
    indicator->SetColor(pink);
}

}  // namespace
}  // namespace HudTests
