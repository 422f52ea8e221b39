/*
 * Checks what BattleHud::Build puts into an arena, how a combat text lives from hit to pool, and
 * the pictures drawn in code when the game data ship none. Build comes after the arena has been
 * made and stepped, because it fills in the arena's settings and services; a few more frames then
 * let the new objects start. From there the tests reach the pieces through global names, static
 * instances, or the templates the HUD holds. Textures and sprites are looked up by name in shared
 * registries, which is how a picture drawn once serves several objects.
 */
#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextureImages.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/RichTextLabel.h"
#include "game/battle/BattleServices.h"
#include "game/battle_ui/BattleHud.h"
#include "game/battle_ui/CarHUD.h"
#include "game/battle_ui/CarHUDPortrait.h"
#include "game/battle_ui/CombatText.h"
#include "game/battle_ui/CombatTextAnimation.h"
#include "game/battle_ui/HudPictures.h"
#include "game/battle_ui/NotificationManager.h"
#include "game/battle_ui/TargetingVisuals.h"
#include "game/combat/kits/CarKit.h"
#include "game/shell/NamedObject.h"
#include "game/support/ArenaFixture.h"

namespace HudTests {
namespace {

class BattleHudTest : public ArenaTest::ArenaFixture {};

TEST_F(BattleHudTest, BuildPlacesEveryHudObjectAndFillsTheSettingsTemplates) {
    BuildArena();
    Step();
    BattleHud* hud = BattleHud::Build();
    StepFrames(2);
    for (const char* name : {"HUDCanvas", "BarContainer", "PortraitContainer"}) {
        // Adds the name to a failure message, which would otherwise not tell which of the three
        // objects is missing.
        SCOPED_TRACE(name);
        EXPECT_NE(NamedObject::Find(name), nullptr);
    }
    EXPECT_EQ(NamedObject::Find("BarContainer")->GetTransform()->Parent(), NamedObject::Find("HUDCanvas")->GetTransform());
    ASSERT_NE(AbilityManager::Instance(), nullptr);
    EXPECT_NE(ArcTargeter::Instance(), nullptr);
    EXPECT_NE(TargetingArrow::Instance(), nullptr);
    EXPECT_NE(TargetingCircle::Instance(), nullptr);
    // The arrow exists from the start but stays hidden until something is being targeted.
    EXPECT_FALSE(TargetingArrow::Instance()->IsVisible());
    EXPECT_NE(BattleHud::MovementLineTemplate(), nullptr);
    // Compares identity, not just presence: the service and the settings must hand out the very
    // objects the HUD holds, or the battle would use other ones.
    EXPECT_EQ(BattleServices::CombatTexts(), hud->m_notifications.Get());
    EXPECT_EQ(settingsManager->Data()->healthBarTemplate.Get(), hud->m_healthBarTemplate.Get());
    EXPECT_EQ(settingsManager->Data()->dialogueMarkerTemplate.Get(), hud->m_dialogueMarkerTemplate.Get());
}

TEST_F(BattleHudTest, AnExistingCanvasIsKeptAndTheTextTemplatesReadWell) {
    BuildArena();
    Engine::GameObject* canvas = Engine::RectTransform::Create("HUDCanvas")->GetGameObject();
    {
        Engine::DeferActivation defer;
        // Set while activation is held back, so the component already has its global name when it
        // wakes.
        canvas->AddComponent<NamedObject>()->globalName = "HUDCanvas";
    }
    Step();
    BattleHud* hud = BattleHud::Build();
    Step();
    // The same object as before, so Build has not put a second canvas under that name.
    EXPECT_EQ(NamedObject::Find("HUDCanvas"), canvas);
    NotificationManager* texts = hud->m_notifications.Get();
    ASSERT_NE(texts, nullptr);
    const CombatText* all[] = {texts->m_physicalTemplate.Get(), texts->m_physicalCritTemplate.Get(),
                               texts->m_specialTemplate.Get(), texts->m_specialCritTemplate.Get(),
                               texts->m_healTemplate.Get(), texts->m_physicalMissTemplate.Get(),
                               texts->m_specialMissTemplate.Get(), texts->m_stunTemplate.Get(),
                               texts->m_charmTemplate.Get(), texts->m_immuneTemplate.Get()};
    // All templates are checked before the lines below dereference some of them; a failing ASSERT
    // ends the test here.
    for (const CombatText* t : all) ASSERT_NE(t, nullptr);
    // The cast fits the heal and crit templates because they show numbers. The fraction is dropped
    // and a sign added: 12.0 reads "+12" as a heal, and 40.4 reads "40!" as a crit.
    EXPECT_EQ(static_cast<const DamageCombatText*>(texts->m_healTemplate.Get())->Format(12.0f), "+12");
    EXPECT_EQ(static_cast<const DamageCombatText*>(texts->m_physicalCritTemplate.Get())->Format(40.4f), "40!");
    // The stun text is fixed and sits in the template's label; true extends the search to inactive
    // children.
    EXPECT_EQ(texts->m_stunTemplate->GetGameObject()->GetComponentInChildren<Engine::RichTextLabel>(true)->Text(),
              "Stunned");
}

// A text of the arena's templates pops when shown and when a value is added, rests, and once
// freed rises and fades out on game time, invisible until it goes back to its pool; taken again,
// it starts over at full strength.
TEST_F(BattleHudTest, CombatTextsPopOnEveryValueAndFadeOutOnceFreed) {
    BuildArena();
    Step();
    BattleHud* hud = BattleHud::Build();
    StepFrames(2);
    Car* car = PlaceCar({});
    NotificationManager* texts = hud->m_notifications.Get();
    ASSERT_NE(texts, nullptr);
    texts->PhysicalDamage(car, 10.0f);
    CombatText* text = texts->LiveText(car, texts->Physical());
    ASSERT_NE(text, nullptr);
    ASSERT_NE(text->GetComponent<CombatTextAnimation>(), nullptr);
    Engine::Animator* animator = text->GetComponent<Engine::Animator>();
    ASSERT_NE(animator, nullptr);
    Engine::RichTextLabel* label = text->m_text.Get();
    // Reads the label at the time of the call, so each check sees the latest frame.
    auto scale = [label] { return label->GetTransform()->LocalScale().x; };
    auto rise = [label] { return static_cast<Engine::RectTransform*>(label->GetTransform())->AnchoredPosition().y; };

    // 0.12 s falls inside the pop; the further 0.2 s brings the text to rest at scale 1.
    StepSeconds(0.12f);
    EXPECT_EQ(animator->GetCurrentStateName(0), "Pop");
    EXPECT_GT(scale(), 1.2f);
    EXPECT_FLOAT_EQ(label->GetColor().a, 1.0f);
    StepSeconds(0.2f);
    EXPECT_EQ(animator->GetCurrentStateName(0), "Rest");
    EXPECT_FLOAT_EQ(scale(), 1.0f);
    // The second hit goes to the text that is still live, so the same animator starts its pop
    // again.
    texts->PhysicalDamage(car, 5.0f);
    StepSeconds(0.1f);
    EXPECT_EQ(animator->GetCurrentStateName(0), "Pop");
    EXPECT_GT(scale(), 1.1f);

    // Paused, nothing moves on.
    Engine::Time::SetTimeScale(0.0f);
    // Taken in the middle of the pop, where any movement would show. A whole second at time scale
    // 0 must change neither the scale nor the time left before the text is freed.
    const float held = scale();
    StepSeconds(1.0f);
    EXPECT_FLOAT_EQ(scale(), held);
    EXPECT_FALSE(text->IsFree());
    Engine::Time::SetTimeScale(1.0f);

    // Game time since the second hit is now 0.1 + 0.55 = 0.65 s, since the paused second does not
    // count. The text is free by then.
    StepSeconds(0.55f);
    ASSERT_TRUE(text->IsFree());
    // Part of the way through the fade, so the alpha lies between its two ends and the label has
    // already risen.
    StepSeconds(0.3f);
    EXPECT_EQ(animator->GetCurrentStateName(0), "Fade");
    EXPECT_GT(label->GetColor().a, 0.2f);
    EXPECT_LT(label->GetColor().a, 0.8f);
    EXPECT_GT(rise(), 0.0f);
    StepSeconds(0.5f);
    EXPECT_FLOAT_EQ(label->GetColor().a, 0.0f);
    // Faded out but still active: the object goes back to its pool later, within the next 1.5 s.
    EXPECT_TRUE(text->GetGameObject()->ActiveSelf());
    StepSeconds(1.5f);
    EXPECT_FALSE(text->GetGameObject()->ActiveSelf());

    texts->PhysicalDamage(car, 7.0f);
    CombatText* again = texts->LiveText(car, texts->Physical());
    // The pool hands back the same object. The checks below rely on that, since label, scale and
    // rise still refer to the first text, and any alpha or height left over from the fade would
    // show here.
    ASSERT_EQ(again, text);
    StepSeconds(0.3f);
    EXPECT_FLOAT_EQ(label->GetColor().a, 1.0f);
    EXPECT_FLOAT_EQ(rise(), 0.0f);
    EXPECT_FLOAT_EQ(scale(), 1.0f);
}

TEST_F(BattleHudTest, EveryCarBodyCarriesItsHudAndTeamIndicator) {
    CarBodyParts parts = BuildCarBody({});
    CarHUD* hud = parts.scripts->GetComponent<CarHUD>();
    ASSERT_NE(hud, nullptr);
    EXPECT_NE(hud->PortraitTemplate(), nullptr);
    // Looks below the model, inactive children included, while the HUD sits on the scripts object.
    CarTeamIndicator* indicator = parts.model->GetComponentInChildren<CarTeamIndicator>(true);
    ASSERT_NE(indicator, nullptr);
    EXPECT_NE(indicator->GetComponent<Engine::SpriteRenderer>(), nullptr);
}

// The ring (clear corners, a solid ring, a faint disc inside) and the arrow; a name the game
// data ship a texture for keeps that texture.
TEST_F(BattleHudTest, TheRingAndArrowPicturesAreDrawnWhenTheDataShipNone) {
    HudPictures::EnsureRing("RingUnderTest");
    const Engine::TextureImage* ring = Engine::TextureImages::Find("RingUnderTest");
    ASSERT_NE(ring, nullptr);
    ASSERT_TRUE(ring->Valid());
    // Pixels take four bytes each, row after row, with alpha last: pixel (1, 0) has its alpha at
    // byte 7. The cast makes the index a size_t calculation instead of an int one.
    auto alphaAt = [ring](int x, int y) { return ring->rgba[(static_cast<std::size_t>(y) * ring->width + x) * 4 + 3]; };
    const int mid = ring->width / 2;
    EXPECT_EQ(alphaAt(0, 0), 0);
    EXPECT_EQ(alphaAt(ring->width - 1, ring->height - 1), 0);
    // A point 8 % in from the edge lies on the solid band; in a picture 128 pixels high that is
    // row 10.
    EXPECT_EQ(alphaAt(mid, ring->height * 8 / 100), 255);
    EXPECT_GT(alphaAt(mid, mid), 20);
    EXPECT_LT(alphaAt(mid, mid), 90);
    const Engine::Sprite* sprite = Engine::SpriteRegistry::Find("RingUnderTest");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->texture, "RingUnderTest");

    // The game data ship a texture of this name, so the call must draw nothing and leave no image
    // under it.
    HudPictures::EnsureRing("AutoPlayOn");
    EXPECT_EQ(Engine::TextureImages::Find("AutoPlayOn"), nullptr);

    HudPictures::EnsureArrow("ArrowUnderTest");
    const Engine::TextureImage* arrow = Engine::TextureImages::Find("ArrowUnderTest");
    ASSERT_NE(arrow, nullptr);
    auto arrowAt = [arrow](int x, int y) { return arrow->rgba[(static_cast<std::size_t>(y) * arrow->width + x) * 4 + 3]; };
    const int centre = arrow->height / 2;
    EXPECT_EQ(arrowAt(arrow->width / 2, centre), 255);  // the shaft
    EXPECT_EQ(arrowAt(arrow->width / 2, 0), 0);
    // The head is as long as the picture is high, so its base stands at width - height: x = 150 in
    // a picture of 200 by 50. Only there does it reach almost to the edge.
    EXPECT_EQ(arrowAt(arrow->width - arrow->height, 2), 255);  // the head's wide base
    EXPECT_LT(arrowAt(0, centre), 10);                           // the tail fades in
}

TEST_F(BattleHudTest, TheTargetingCircleLiesOnTheRoadInItsOwnPicture) {
    BuildArena();
    Step();
    BattleHud::Build();
    StepFrames(2);
    ASSERT_NE(TargetingCircle::Instance(), nullptr);
    Engine::GameObject* fx = TargetingCircle::Instance()->m_circleFX.Get();
    ASSERT_NE(fx, nullptr);
    auto* look = fx->GetComponentInChildren<Engine::SpriteRenderer>(true);
    ASSERT_NE(look, nullptr);
    // The renderer refers to its sprite by name only, so the image has to be looked up separately
    // to show that there is something to draw.
    EXPECT_EQ(look->Sprite(), BattleHud::TargetingCircleSprite);
    EXPECT_NE(Engine::TextureImages::Find(BattleHud::TargetingCircleSprite), nullptr);
    EXPECT_NE(Engine::TextureImages::Find(BattleHud::TargetingArrowTexture), nullptr);
}

// A car's portrait template draws no picture: the picture comes with the first portrait made
// of that car, once, so that a battle draws the pictures of its allies only.
TEST_F(BattleHudTest, ThePortraitPictureIsDrawnForTheFirstPortraitOfItsCarOnly) {
    CarHUDPortrait* first = BattleHud::MakePortraitTemplate("Tanking");
    // A second template of the same car, to show that the picture belongs to the car and not to
    // the template that drew it.
    CarHUDPortrait* second = BattleHud::MakePortraitTemplate("Tanking");
    EXPECT_EQ(first->CarPortrait()->GetSprite(), nullptr) << "the template holds no picture";
    first->DrawCarPicture();
    EXPECT_FALSE(second->DrawCarPicture()) << "a picture is drawn once per car";
    const Engine::Sprite* picture = Engine::SpriteRegistry::Find("CarPortrait_Tanking");
    ASSERT_NE(picture, nullptr);
    // Made from the template that drew nothing itself, so the portrait must take the car's
    // existing picture. The template stays empty even after that.
    CarHUDPortrait* portrait = Engine::GameObject::Instantiate(second, nullptr);
    EXPECT_EQ(portrait->CarPortrait()->GetSprite(), picture);
    EXPECT_EQ(second->CarPortrait()->GetSprite(), nullptr);
    // A name no car model has keeps the image as it is.
    EXPECT_FALSE(BattleHud::MakePortraitTemplate("NoSuchCar")->DrawCarPicture());
}

}  // namespace
}  // namespace HudTests
