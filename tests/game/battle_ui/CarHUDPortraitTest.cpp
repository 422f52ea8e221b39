/*
 * Exercises the bar of skill portraits in a combat arena, from its build to its clean-up. A test
 * calls BuildBar for the container and the ability manager, places its cars, and then calls
 * SpawnAllies, whose event makes the manager fill the bar; that order matters. After this the
 * tests change the car's energy or status, or send pointer events to the portrait, and step frames
 * to see the grey, the glow, the tint and the sound follow. The later tests destroy the car or the
 * portrait and check what remains of the materials and tweens.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/DrawList.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "framework/utils/GraphicMaterials.h"
#include "game/battle_ui/BattleHud.h"
#include "game/battle_ui/CarHUD.h"
#include "game/battle_ui/CarHUDPortrait.h"
#include "game/shell/NamedObject.h"
#include "tests/game/support/CombatFixture.h"

namespace HudTests {
namespace {

class CarHUDPortraitTest : public CombatTest::CombatFixture {
protected:
    AbilityManager* manager = nullptr;
    // Stays null after BuildBar(false), and Bar() and PortraitOf() dereference it, so a test
    // without a container must not call them.
    Engine::RectTransform* container = nullptr;

    // The sound name is set before the arena is built, and Plays() looks for the same name in the
    // trace. The sort flag is static, so it is put back here in case an earlier test changed it.
    void SetUp() override {
        settings.skillReadySFX = "SkillReady";
        BuildCombatArena();
        CarHUDPortrait::SortAllyHUDPortraitsFlag = false;
    }

    // Without a container the manager is still created, which lets a test see how it copes. The
    // step at the end gives the manager a frame before any car is announced.
    void BuildBar(bool withContainer = true) {
        if (withContainer) {
            container = Engine::RectTransform::Create("PortraitContainer");
            // Holds activation back until the end of the block, so that globalName is already set
            // when the NamedObject becomes active.
            Engine::DeferActivation defer;
            container->GetGameObject()->AddComponent<NamedObject>()->globalName = "PortraitContainer";
        }
        manager = Engine::GameObject::Create("AbilityManager")->AddComponent<AbilityManager>();
        Step();
    }

    // An ally with a special and a portrait template, at a lane position.
    Car* PlaceAlly(int lanePosition, bool withSpecial = true, bool ally = true, std::string portraitOf = "Test") {
        CombatCar c;
        c.setup.ally = ally;
        c.setup.lanePosition = lanePosition;
        if (withSpecial) c.setup.abilities = {MakeSpecial("Skill", {})};
        c.weapons = false;
        // Works on the car's template before the car is placed. The fixture's FakeHUD is removed
        // immediately, so that the real CarHUD, which carries the portrait template, is the only
        // HUD on the object. The name is captured by value because the function runs after this
        // scope has set it up.
        c.customize = [portraitOf](CarContainer* templ) {
            Engine::GameObject* scripts = templ->GetCar()->GetGameObject();
            Engine::Object::DestroyImmediate(scripts->GetComponent<ArenaTest::FakeHUD>());
            scripts->AddComponent<CarHUD>()->m_portraitTemplate = BattleHud::MakePortraitTemplate(portraitOf);
        };
        return PlaceCombatCar(c);
    }

    // Call this after the cars are placed: the event is what builds the portraits, and the three
    // frames let them start and update.
    void SpawnAllies() {
        bus->EmitOnAllyCarsSpawned();
        StepFrames(3);
    }

    // Children are read in sibling order, so the index in the result is the position on the bar.
    // Children without a portrait component are skipped.
    std::vector<CarHUDPortrait*> Bar() const {
        std::vector<CarHUDPortrait*> out;
        for (int i = 0; i < static_cast<int>(container->ChildCount()); ++i)
            if (auto* p = container->GetChild(i)->GetGameObject()->GetComponent<CarHUDPortrait>()) out.push_back(p);
        return out;
    }

    // Finds the portrait by its object's name rather than by Owner(). The result is null if the
    // car has no portrait on the bar.
    CarHUDPortrait* PortraitOf(Car* car) const {
        for (CarHUDPortrait* p : Bar())
            if (p->GetGameObject()->Name() == "Portrait_" + car->ToString()) return p;
        return nullptr;
    }

    // Counts over the whole trace, so the number only grows during a test and has to be compared
    // with a running total.
    long Plays() const {
        const auto& e = trace.Entries();
        return std::count(e.begin(), e.end(), std::string("play SkillReady"));
    }
};

// Six cars are placed and three are left out: position 3 has no special, position 4 is an enemy
// and position 5 is dead. The rest stand at 0, 1 and 2 but are expected as 1, 0, 2, so the order
// within the first pair is reversed against the position numbers.
TEST_F(CarHUDPortraitTest, BarHoldsOnePortraitPerLivingAllyWithASpecialInLaneOrder) {
    BuildBar();
    Car* a = PlaceAlly(0);
    Car* b = PlaceAlly(1);
    Car* c = PlaceAlly(2);
    PlaceAlly(3, false);
    PlaceAlly(4, true, false);
    Car* dead = PlaceAlly(5);
    dead->SetIsDead(true);
    EXPECT_FALSE(manager->AllyPortraitsInitialized());
    SpawnAllies();
    EXPECT_TRUE(manager->AllyPortraitsInitialized());
    const std::vector<CarHUDPortrait*> bar = Bar();
    ASSERT_EQ(bar.size(), 3u);
    EXPECT_EQ(bar[0]->Owner(), b);
    EXPECT_EQ(bar[1]->Owner(), a);
    EXPECT_EQ(bar[2]->Owner(), c);
    EXPECT_EQ(bar[0]->GetGameObject()->Name(), "Portrait_" + b->ToString());
    EXPECT_NE(bar[0]->Ability(), nullptr);
}

// Positions 0, 1, 7 and 6 are expected as 0, 1, 6, 7. Compared with the test above, the first pair
// is turned round too, although its own cars have not moved: allies at 6 and 7 change the order
// for the whole bar.
TEST_F(CarHUDPortraitTest, AnAllyOnTheFarHalfFlipsTheOrderWithinEachLane) {
    BuildBar();
    Car* a = PlaceAlly(0);
    Car* b = PlaceAlly(1);
    Car* c = PlaceAlly(7);
    Car* d = PlaceAlly(6);
    SpawnAllies();
    const std::vector<CarHUDPortrait*> bar = Bar();
    ASSERT_EQ(bar.size(), 4u);
    EXPECT_EQ(bar[0]->Owner(), a);
    EXPECT_EQ(bar[1]->Owner(), b);
    EXPECT_EQ(bar[2]->Owner(), d);
    EXPECT_EQ(bar[3]->Owner(), c);
}

// The missing container is logged as an error, but the flag must still be set, so that code
// waiting for the portraits can go on.
TEST_F(CarHUDPortraitTest, WithoutAContainerThePortraitsStillReportInitialised) {
    BuildBar(false);
    PlaceAlly(0);
    SpawnAllies();
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "No portrait container!"));
    EXPECT_TRUE(manager->AllyPortraitsInitialized());
}

TEST_F(CarHUDPortraitTest, SkillReadySoundPlaysOncePerChangeToCastable) {
    BuildBar();
    Car* car = PlaceAlly(0);
    SpawnAllies();
    CarHUDPortrait* portrait = PortraitOf(car);
    ASSERT_NE(portrait, nullptr);
    StepFrames(2);
    // Compared with a filled optional, so a portrait that has not worked out its state yet fails
    // as well, instead of passing for "not clickable".
    EXPECT_EQ(portrait->IsClickable(), std::optional<bool>(false));
    EXPECT_EQ(Plays(), 0);

    car->SetEnergy(100.0f);
    // Five frames pass but one sound is expected, because the sound belongs to the change to
    // castable and not to the state.
    StepFrames(5);
    EXPECT_EQ(portrait->IsClickable(), std::optional<bool>(true));
    EXPECT_EQ(Plays(), 1);

    // One reason that forbids casting, with the way to set it and to lift it again. Each is lifted
    // before the next is applied, so every reason is tested alone.
    struct Block {
        const char* what;
        std::function<void()> apply, undo;
    };
    const Block blocks[] = {
        {"skills not usable", [&] { match.canUseSkills = false; }, [&] { match.canUseSkills = true; }},
        {"stunned", [&] { car->SetIsStunned(true); }, [&] { car->SetIsStunned(false); }},
        {"charmed", [&] { car->SetIsCharmed(true); }, [&] { car->SetIsCharmed(false); }},
        {"match not started", [&] { match.started = false; }, [&] { match.started = true; }},
    };
    long plays = 1;
    for (const Block& block : blocks) {
        SCOPED_TRACE(block.what);
        block.apply();
        Step();
        EXPECT_EQ(portrait->IsClickable(), std::optional<bool>(false));
        block.undo();
        Step();
        EXPECT_EQ(portrait->IsClickable(), std::optional<bool>(true));
        // Lifting a block is a new change to castable and plays the sound once more. The total
        // starts at 1 from the energy above and rises to 5 over the four blocks; blocking itself
        // adds nothing.
        EXPECT_EQ(Plays(), ++plays);
    }
}

TEST_F(CarHUDPortraitTest, GreyingIsImmediateAndColourComesBackOverTheTransition) {
    BuildBar();
    Car* car = PlaceAlly(0);
    SpawnAllies();
    CarHUDPortrait* portrait = PortraitOf(car);
    Engine::Material* material = VL::Utils::GraphicMaterials::GetMaterial(portrait->CarPortrait());
    ASSERT_NE(material, nullptr);
    // The suffix shows that the portrait works on its own instance of the material. On a shared
    // one, greying this card would grey the others too.
    EXPECT_NE(material->Name().find(" (Instance)"), std::string::npos);
    EXPECT_FLOAT_EQ(material->GetFloat(CarHUDPortrait::kGrayscaleProperty), 1.0f);
    car->SetEnergy(100.0f);
    // Two frames into the change the value must lie strictly between 1, fully grey, and 0, full
    // colour. A jump would fail here, and a transition longer than the 0.2 seconds below would
    // fail after it.
    Step();
    Step();
    const float during = material->GetFloat(CarHUDPortrait::kGrayscaleProperty);
    EXPECT_GT(during, 0.0f);
    EXPECT_LT(during, 1.0f);
    StepSeconds(0.2f);
    EXPECT_FLOAT_EQ(material->GetFloat(CarHUDPortrait::kGrayscaleProperty), 0.0f);
}

// The frame's draw commands of the objects of that name.
std::vector<Engine::DrawCommand> Drawn(const std::string& name) {
    // Keeps the order of the draw list, so back() is the command drawn last. The commands are
    // copied, which lets a test hold them while later frames are stepped; the list itself has to
    // be read after a step has drawn the frame.
    std::vector<Engine::DrawCommand> out;
    for (const Engine::DrawCommand& c : Engine::DrawList::Current().Commands())
        if (c.sourceName == name) out.push_back(c);
    return out;
}

TEST_F(CarHUDPortraitTest, APortraitIsDrawnGreyOnlyWhileItsSpecialCannotBeCast) {
    BuildBar();
    // The container gets a canvas here because this test looks at what is really drawn, which the
    // other tests do not need.
    container->GetGameObject()->AddComponent<Engine::Canvas>();
    Car* car = PlaceAlly(0, true, true, "Tanking");
    SpawnAllies();
    CarHUDPortrait* portrait = PortraitOf(car);
    ASSERT_NE(portrait, nullptr);
    Step();
    // Not castable: the car's picture is drawn in grey, darkened by the disabled colour.
    std::vector<Engine::DrawCommand> picture = Drawn("CarPortrait");
    ASSERT_FALSE(picture.empty());
    EXPECT_TRUE(picture.back().texture.ends_with(" (Grayscale)")) << picture.back().texture;
    EXPECT_FLOAT_EQ(picture.back().color.r, portrait->m_disabledColor.r);
    EXPECT_FLOAT_EQ(picture.back().color.a, portrait->m_disabledColor.a);
    EXPECT_TRUE(Drawn("Edge").empty()) << "no ready frame";

    // Castable: the picture in its own colours, nothing laid over it, and the ready frame
    // drawn round the edge.
    car->SetEnergy(100.0f);
    // Long enough for the change of colour to end. During it the grey picture could still be drawn
    // as well, and the test wants exactly one command.
    StepSeconds(0.3f);
    ASSERT_EQ(portrait->IsClickable(), std::optional<bool>(true));
    picture = Drawn("CarPortrait");
    ASSERT_EQ(picture.size(), 1u);
    EXPECT_FALSE(picture[0].texture.ends_with(" (Grayscale)"));
    EXPECT_EQ(picture[0].color, Engine::Color::White());
    const Engine::Rect area = picture[0].Bounds();
    // The ready frame is the card's own rim (rounded like the card, hollow), drawn round the
    // whole card.
    const std::vector<Engine::DrawCommand> frame = Drawn("Edge");
    ASSERT_EQ(frame.size(), 1u);
    const std::vector<Engine::DrawCommand> rim = Drawn("Background");
    ASSERT_EQ(rim.size(), 1u);
    EXPECT_EQ(frame[0].texture, rim[0].texture);
    EXPECT_LE(frame[0].Bounds().x, rim[0].Bounds().x);
    EXPECT_GE(frame[0].Bounds().XMax(), rim[0].Bounds().XMax());
    // Commands after the picture in the list are drawn over it. From there on, anything visible
    // other than the ready frame must not cover the picture's centre; fully transparent commands
    // are skipped because they hide nothing.
    bool after = false;
    for (const Engine::DrawCommand& c : Engine::DrawList::Current().Commands()) {
        if (c.sourceName == "CarPortrait") {
            after = true;
            continue;
        }
        if (!after || c.color.a <= 0.0f || c.sourceName == "Edge") continue;
        EXPECT_FALSE(c.Bounds().Contains(area.Center())) << c.sourceName << " covers the car's picture";
    }
}

TEST_F(CarHUDPortraitTest, TwoTapsInOneFrameCastOnce) {
    BuildBar();
    Car* car = PlaceAlly(0);
    SpawnAllies();
    CarHUDPortrait* portrait = PortraitOf(car);
    int casts = 0;
    portrait->OnCast.Add([&](CarHUDPortrait* p) {
        EXPECT_EQ(p, portrait);
        ++casts;
    });
    Engine::PointerEventData tap;
    // The car has no energy yet, so this tap must be ignored without raising OnCast.
    portrait->OnPointerClick(tap);
    EXPECT_EQ(casts, 0);

    car->SetEnergy(100.0f);
    StepFrames(2);
    portrait->OnPointerClick(tap);
    // No frame lies between the two taps, so the first has to spend the energy and clear the
    // clickable state within the click. If that waited for the next update, the second tap would
    // cast again.
    portrait->OnPointerClick(tap);
    EXPECT_EQ(casts, 1);
    EXPECT_FLOAT_EQ(car->Energy(), 0.0f);
    EXPECT_EQ(portrait->IsClickable(), std::optional<bool>(false));
}

TEST_F(CarHUDPortraitTest, AReleaseTintKeepsTheLengthOfItsFirstBuild) {
    BuildBar();
    Car* car = PlaceAlly(0);
    SpawnAllies();
    CarHUDPortrait* portrait = PortraitOf(car);
    Engine::Graphic* tinted = portrait->m_tintTargets.front().Get();
    Engine::PointerEventData pointer;
    // A grey portrait takes no press tint.
    portrait->OnPointerDown(pointer);
    StepSeconds(0.2f);
    EXPECT_EQ(tinted->GetColor(), portrait->m_normalColor);

    car->SetEnergy(100.0f);
    StepFrames(2);
    portrait->OnPointerDown(pointer);
    // Released part of the way into the press tint, so the first release starts from a colour
    // between normal and pressed. It must be back to normal within 0.09 seconds.
    StepSeconds(0.075f);
    portrait->OnPointerUp(pointer);
    StepSeconds(0.09f);
    EXPECT_EQ(tinted->GetColor(), portrait->m_normalColor);

    // This time the press runs to its end, so the release has further to go. It is still under way
    // after 0.04 seconds and done after 0.09, the same limit as the first release: the longer way
    // does not take longer.
    portrait->OnPointerDown(pointer);
    StepSeconds(0.2f);
    EXPECT_NEAR(tinted->GetColor().r, portrait->m_pressedColor.r, 1e-4f);
    portrait->OnPointerUp(pointer);
    StepSeconds(0.04f);
    EXPECT_LT(tinted->GetColor().r, 0.999f);
    StepSeconds(0.05f);
    EXPECT_EQ(tinted->GetColor(), portrait->m_normalColor);
}

TEST_F(CarHUDPortraitTest, EffectsStayOnForTheDelayAfterACastThenSwitchOff) {
    BuildBar();
    Car* car = PlaceAlly(0);
    SpawnAllies();
    CarHUDPortrait* portrait = PortraitOf(car);
    Engine::GameObject* glow = portrait->m_activateWhenClickable.front().Get();
    EXPECT_FALSE(glow->ActiveSelf());
    car->SetEnergy(100.0f);
    StepFrames(2);
    EXPECT_TRUE(glow->ActiveSelf());
    Engine::PointerEventData tap;
    portrait->OnPointerClick(tap);
    // The light must still be on 1.4 seconds after the cast and off at 1.6, although the car has
    // had no energy since the tap.
    StepSeconds(1.4f);
    EXPECT_TRUE(glow->ActiveSelf());
    StepSeconds(0.2f);
    EXPECT_FALSE(glow->ActiveSelf());
}

// A wrecked car's card is never lit: neither in the frames between its death and the destroyed
// event, nor after that event (its card stops updating, so the light must go at once).
TEST_F(CarHUDPortraitTest, AWreckedCarsCardIsNeverLit) {
    BuildBar();
    Car* car = PlaceAlly(0);
    SpawnAllies();
    CarHUDPortrait* portrait = PortraitOf(car);
    Engine::GameObject* glow = portrait->m_activateWhenClickable.front().Get();
    car->SetEnergy(100.0f);
    StepFrames(2);
    ASSERT_TRUE(glow->ActiveSelf());
    car->SetIsDead(true);
    StepFrames(2);
    // value_or(true) turns a missing state into a failure, so only an explicit "not clickable"
    // passes.
    EXPECT_FALSE(portrait->IsClickable().value_or(true)) << "dead, not yet destroyed";
    // Brings the car back so that the card is lit again. The event below is then tested on a lit
    // card and not on one that had already gone dark.
    car->SetIsDead(false);
    StepFrames(2);
    ASSERT_TRUE(glow->ActiveSelf());
    // No frame is stepped before the check, so the light has to go out inside the event's handler.
    // The three seconds after it outlast the delay that keeps the light on after a cast, in case
    // that would switch it on again.
    bus->EmitOnCarDestroyed(car);
    EXPECT_FALSE(glow->ActiveSelf());
    StepSeconds(3.0f);
    EXPECT_FALSE(glow->ActiveSelf());
}

TEST_F(CarHUDPortraitTest, DeathGreysThePortraitForGoodAndDrainsItsFills) {
    BuildBar();
    Car* car = PlaceAlly(0);
    SpawnAllies();
    CarHUDPortrait* portrait = PortraitOf(car);
    car->SetEnergy(80.0f);
    Step();
    EXPECT_FLOAT_EQ(portrait->m_energyFill->FillAmount(), 0.8f);
    bus->EmitOnCarDestroyed(car);
    // The portrait lets go of its car within the event: it is disabled, has no owner and shows
    // empty health before any frame passes. The energy fill, at 0.8 from 80 energy, is checked
    // only after half a second because it may drain over time.
    EXPECT_FALSE(portrait->Enabled());
    EXPECT_EQ(portrait->Owner(), nullptr);
    EXPECT_FLOAT_EQ(portrait->m_healthFill->FillAmount(), 0.0f);
    StepSeconds(0.5f);
    EXPECT_FLOAT_EQ(portrait->m_energyFill->FillAmount(), 0.0f);
    Engine::Material* hero = VL::Utils::GraphicMaterials::GetMaterial(portrait->HeroPortrait());
    ASSERT_NE(hero, nullptr);
    EXPECT_FLOAT_EQ(hero->GetFloat(CarHUDPortrait::kGrayscaleProperty), 1.0f);
    EXPECT_EQ(portrait->m_background->GetColor(), (Engine::Color{0.35f, 0.35f, 0.35f, 0.9f}));
    // The grey card keeps its place on the bar; death does not remove it.
    EXPECT_EQ(Bar().size(), 1u);
}

// The copies the death greying makes go with the portrait: the battle's bar is built again
// for every battle, and they would otherwise stay until the program ends.
TEST_F(CarHUDPortraitTest, TheMaterialsTheDeathGreyingCopiedGoWithThePortrait) {
    BuildBar();
    Car* car = PlaceAlly(0);
    SpawnAllies();
    CarHUDPortrait* portrait = PortraitOf(car);
    Step();
    bus->EmitOnCarDestroyed(car);
    StepSeconds(0.5f);
    // Handles turn false once their object is gone, where plain pointers would dangle after the
    // destroy below.
    std::vector<Engine::Handle<Engine::Material>> copies;
    for (Engine::Image* image : {portrait->m_heroPortrait.Get(), portrait->m_healthFrame.Get(),
                                 portrait->m_carPortrait.Get(), portrait->m_background.Get()})
        if (image)
            if (Engine::Material* material = VL::Utils::GraphicMaterials::GetMaterial(image)) copies.emplace_back(material);
    // Without this the loop at the end would pass with nothing to check.
    ASSERT_FALSE(copies.empty()) << "the greying works on copies";
    Engine::Object::Destroy(portrait->GetGameObject());
    StepFrames(2);  // the portrait goes at the end of a frame, what it frees at the end of the next
    // The name is read only when the check fails, which means the copy still exists.
    for (const auto& copy : copies) EXPECT_FALSE(copy) << copy->Name();
}

// The transitions a portrait keeps for reuse go with it: the bar is built again for every
// battle, and a manager holding them would grow with each one.
TEST_F(CarHUDPortraitTest, TheTransitionsAPortraitKeepsGoWithIt) {
    BuildBar();
    Engine::TweenManager* tweens = Engine::TweenManager::Get();
    // Taken before the car and its portrait exist, so whatever is added later belongs to them and
    // must be gone at the end.
    const int before = tweens->ActiveCount();
    Car* car = PlaceAlly(0);
    SpawnAllies();
    CarHUDPortrait* portrait = PortraitOf(car);
    ASSERT_NE(portrait, nullptr);
    Engine::PointerEventData pointer;
    car->SetEnergy(100.0f);
    StepFrames(2);
    // Press, release and cast each set transitions going, so that there are several to give back.
    portrait->OnPointerDown(pointer);
    portrait->OnPointerUp(pointer);
    portrait->OnPointerClick(pointer);  // casts and greys the portrait again
    StepSeconds(0.5f);
    bus->EmitOnCarDestroyed(car);
    StepSeconds(0.5f);
    // Half a second after the last change the kept transitions still count. This makes sure that
    // the return to the old number below comes from destroying the portrait.
    ASSERT_GT(tweens->ActiveCount(), before) << "the portrait kept its transitions while it lived";
    Engine::Object::Destroy(portrait->GetGameObject());
    StepFrames(2);
    EXPECT_EQ(tweens->ActiveCount(), before);
}

TEST_F(CarHUDPortraitTest, EachCompletePauseSwitchesTheParticlesToBattleTime) {
    BuildBar();
    Car* car = PlaceAlly(0);
    SpawnAllies();
    CarHUDPortrait* portrait = PortraitOf(car);
    auto* particles =
        Engine::GameObject::Create("Sparks", portrait->GetTransform())->AddComponent<Engine::ParticleSystem>();
    // Inactive on purpose: the switch must reach particles that are not showing at the moment.
    particles->GetGameObject()->SetActive(false);
    particles->SetUseUnscaledTime(true);
    EXPECT_FALSE(portrait->Pause(false));
    // Only the first Pause(true) reports a change; the repeated one returns false. Unpause gives
    // the particles their unscaled time back, and the second round shows that it also leaves the
    // portrait ready to be paused again.
    for (int round = 0; round < 2; ++round) {
        EXPECT_TRUE(portrait->Pause(true));
        EXPECT_FALSE(portrait->Pause(true));
        EXPECT_TRUE(portrait->IsPaused());
        EXPECT_FALSE(particles->UseUnscaledTime());
        portrait->Unpause();
        EXPECT_FALSE(portrait->IsPaused());
        EXPECT_TRUE(particles->UseUnscaledTime());
    }
}

}  // namespace
}  // namespace HudTests
