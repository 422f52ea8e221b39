/*
 * Drives a hand-built NotificationManager in the HUD arena and checks the combat texts it puts up
 * for hits, heals and stuns. SetUp gives the manager its container and templates, PlaceCars adds
 * two cars, and the tests then report values, step time and look up the live text by car and kind.
 * A text takes further values while it is live, is then freed, and stays active for a while before
 * it is switched off. Several expectations therefore depend on how many seconds were stepped since
 * the last value.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/RichTextLabel.h"
#include "framework/utils/Rand.h"
#include "game/battle_ui/BattleHud.h"
#include "game/battle_ui/CombatText.h"
#include "game/battle_ui/NotificationManager.h"
#include "HudTestSupport.h"

namespace HudTests {
namespace {

// Gives a text template an animator whose controller only holds the two triggers, so that a
// set trigger stays set until the text resets it.
void AddTriggerAnimator(CombatText* text) {
    auto controller = std::make_shared<Engine::AnimatorController>("CombatText");
    for (const char* t : {"OnValueChanged", "OnFree"})
        controller->AddParameter(t, Engine::AnimatorControllerParameterType::Trigger);
    controller->AddState(controller->AddLayer("Base Layer"), "Shown");
    text->GetGameObject()->AddComponent<Engine::Animator>()->SetController(controller);
}

class CombatTextTest : public HudFixture {
protected:
    NotificationManager* texts = nullptr;
    Car* car = nullptr;
    Car* other = nullptr;

    void SetUp() override {
        BuildHudArena();
        Engine::GameObject* object = Engine::GameObject::Create("NotificationManager");
        // Stays in scope to the end of SetUp, so that the container and templates are set before
        // the manager added below becomes active.
        Engine::DeferActivation defer;
        texts = object->AddComponent<NotificationManager>();
        texts->m_notificationContainer = Engine::GameObject::Create("Texts", hudCanvas->GetTransform());
        texts->m_physicalTemplate = BattleHud::MakeDamageTextTemplate("Physical", "", "", 1, 1, 1);
        AddTriggerAnimator(texts->m_physicalTemplate.Get());
        // The second and third strings go before and after the number: a crit of 9 reads "9!", a
        // heal starts with "+".
        texts->m_physicalCritTemplate = BattleHud::MakeDamageTextTemplate("PhysicalCrit", "", "!", 1, 0.7f, 0);
        texts->m_healTemplate = BattleHud::MakeDamageTextTemplate("Heal", "+", "", 0, 1, 0);
        texts->m_stunTemplate = BattleHud::MakeStatusTextTemplate("Stun", "Stunned", 1, 1, 0);
    }

    // Kept out of SetUp so that a test can change settings before the cars exist, as the hidden
    // HUD test does. The first step gives the manager a frame before anything is reported to it.
    void PlaceCars() {
        Step();
        car = PlaceCar({});
        other = PlaceCar({.ally = false});
    }

    // Gives null once the car's text is freed, even while its object is still active, so a test
    // that follows a text through its fade has to keep the pointer.
    CombatText* Live(const NotificationManager::TextMap& map, Car* c) const { return texts->LiveText(c, map); }
    static std::string Label(CombatText* text) { return text->m_text->Text(); }
    static bool Trigger(CombatText* text, const char* name) { return text->m_animator->GetBool(name); }
};

TEST_F(CombatTextTest, ManagerBecomesTheBattlesCombatTexts) {
    Step();
    EXPECT_EQ(BattleServices::CombatTexts(), texts);
}

// The hits land at 0, 0.2 and 0.4 seconds, so the later ones find the text live and add to it: 10,
// 22, 37. A hit also restarts the rest that must pass before the text is freed.
TEST_F(CombatTextTest, HitsInQuickSuccessionAddUpOnOneText) {
    PlaceCars();
    texts->PhysicalDamage(car, 10.0f);
    CombatText* text = Live(texts->Physical(), car);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(Label(text), "10");
    StepSeconds(0.2f);
    texts->PhysicalDamage(car, 12.0f);
    EXPECT_EQ(Live(texts->Physical(), car), text);
    EXPECT_EQ(Label(text), "22");
    EXPECT_TRUE(Trigger(text, "OnValueChanged"));
    StepSeconds(0.2f);
    texts->PhysicalDamage(car, 15.0f);
    EXPECT_EQ(Label(text), "37");

    // This is 0.85 s after the first hit but 0.45 s after the last; a rest counted from the first
    // hit would already be over. The next 0.1 s brings it to 0.55 s, past the limit.
    StepSeconds(0.45f);
    EXPECT_FALSE(text->IsFree());
    EXPECT_FALSE(Trigger(text, "OnFree"));
    StepSeconds(0.1f);
    EXPECT_TRUE(text->IsFree());
    EXPECT_TRUE(Trigger(text, "OnFree"));
    EXPECT_EQ(Live(texts->Physical(), car), nullptr);
    // A freed text stays active for its fade: still on after 1.9 s more, off after 2.1 s.
    StepSeconds(1.9f);
    EXPECT_TRUE(text->GetGameObject()->ActiveSelf());
    StepSeconds(0.2f);
    EXPECT_FALSE(text->GetGameObject()->ActiveSelf());
}

TEST_F(CombatTextTest, HitAfterTheRestStartsANewTextWhileTheOldFades) {
    PlaceCars();
    texts->PhysicalDamage(car, 10.0f);
    CombatText* first = Live(texts->Physical(), car);
    // Longer than the rest, so the next hit must start again at 4 and not add up to 14.
    StepSeconds(0.6f);
    texts->PhysicalDamage(car, 4.0f);
    CombatText* second = Live(texts->Physical(), car);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(Label(second), "4");
    EXPECT_TRUE(first->IsFree());
    EXPECT_TRUE(first->GetGameObject()->ActiveSelf());
}

TEST_F(CombatTextTest, KindsAndCarsKeepTheirOwnTexts) {
    PlaceCars();
    texts->PhysicalDamage(car, 5.0f);
    texts->PhysicalCritDamage(car, 9.0f);
    texts->PhysicalDamage(other, 3.0f);
    // The kind's map and the car together pick the text, so the 5 and the 9 on one car must not
    // become 14.
    CombatText* normal = Live(texts->Physical(), car);
    CombatText* crit = Live(texts->PhysicalCrit(), car);
    CombatText* otherText = Live(texts->Physical(), other);
    ASSERT_TRUE(normal && crit && otherText);
    EXPECT_NE(normal, crit);
    EXPECT_NE(normal, otherText);
    EXPECT_EQ(Label(normal), "5");
    EXPECT_EQ(Label(crit), "9!");
    EXPECT_EQ(Label(otherText), "3");
}

TEST_F(CombatTextTest, StatusTextShowsOnceAndIsNotExtended) {
    PlaceCars();
    texts->Stun(car);
    CombatText* text = Live(texts->Stuns(), car);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(Label(text), "Stunned");
    StepSeconds(0.3f);
    // Asked again at 0.3 s and checked at 0.55 s: had this call restarted the rest, the text would
    // still be live then.
    texts->Stun(car);
    EXPECT_EQ(Live(texts->Stuns(), car), text);
    StepSeconds(0.25f);
    EXPECT_TRUE(text->IsFree());
}

TEST_F(CombatTextTest, NumbersAreFormattedAsTheTemplateSays) {
    PlaceCars();
    // A negative heal is raised to zero and keeps its prefix.
    texts->Heal(car, -5.0f);
    EXPECT_EQ(Label(Live(texts->Heals(), car)), "+0");
    texts->PhysicalDamage(other, 37.2f);
    EXPECT_EQ(Label(Live(texts->Physical(), other)), "37");
    auto* damage = static_cast<DamageCombatText*>(Live(texts->Physical(), other));
    // Halves round away from zero.
    EXPECT_EQ(damage->Format(2.5f), "3");
    // Without summing, the next value replaces the old one on the same live text: 8, where adding
    // to 37.2 would show 45.
    damage->m_sumValues = false;
    texts->PhysicalDamage(other, 8.0f);
    EXPECT_EQ(Label(damage), "8");
}

TEST_F(CombatTextTest, PausedMatchKeepsEveryTextAlive) {
    PlaceCars();
    texts->PhysicalDamage(car, 10.0f);
    CombatText* text = Live(texts->Physical(), car);
    // Texts age in scaled time, so these five seconds count as none; with the scale back at 1, 0.6
    // s is enough to free the text.
    Engine::Time::SetTimeScale(0.0f);
    StepSeconds(5.0f);
    EXPECT_FALSE(text->IsFree());
    Engine::Time::SetTimeScale(1.0f);
    StepSeconds(0.6f);
    EXPECT_TRUE(text->IsFree());
}

TEST_F(CombatTextTest, EachNewTextDrawsTwoOffsetsFromTheProgramsRandomSource) {
    PlaceCars();
    VL::Utils::Rand::SetSeed(1234);
    texts->PhysicalDamage(car, 10.0f);
    // Joins the live text and must draw nothing, so the seed read next is two draws past 1234.
    texts->PhysicalDamage(car, 10.0f);
    const int32_t after = VL::Utils::Rand::seed();
    CombatText* text = Live(texts->Physical(), car);

    VL::Utils::Rand::SetSeed(1234);
    // Replayed in the order the text draws them, x before y; swapping these two lines would swap
    // the expected offsets.
    const float x = VL::Utils::Rand::UniformRange(-15.0f, 15.0f);
    const float y = VL::Utils::Rand::UniformRange(-15.0f, 15.0f);
    EXPECT_EQ(VL::Utils::Rand::seed(), after);
    EXPECT_FLOAT_EQ(text->CurrentSpawnOffset().x, x);
    EXPECT_FLOAT_EQ(text->CurrentSpawnOffset().y, y);
    EXPECT_LE(std::abs(x), 15.0f);
    EXPECT_LE(std::abs(y), 15.0f);
}

TEST_F(CombatTextTest, MissingCarOrMapIsReportedAndShowsNothing) {
    PlaceCars();
    texts->PhysicalDamage(nullptr, 3.0f);
    texts->ShowText(car, 3.0f, nullptr, texts->m_physicalTemplate);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "No car!"));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "No container!"));
    EXPECT_TRUE(texts->Physical().empty());
}

TEST_F(CombatTextTest, HiddenHudShowsNoTextAndNeverLetsTwoCarsShareOne) {
    // Has to be set before the first text is asked for.
    settingsManager->Data()->hideCarHUD = true;
    PlaceCars();
    texts->PhysicalDamage(car, 10.0f);
    texts->PhysicalDamage(other, 10.0f);
    texts->PhysicalDamage(car, 10.0f);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Can't initialize objects in pool!"));
    EXPECT_TRUE(texts->Physical().empty());
    // Three requests from two cars still end with a single object in the pool.
    EXPECT_EQ(PoolCount(texts->m_physicalTemplate.Get()), 1u);
}

}  // namespace
}  // namespace HudTests
