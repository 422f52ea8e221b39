/*
 * Checks a showcase that keeps one model under a root transform: a crate while the car is locked,
 * the car's own model otherwise, and a timed reveal that swaps the first for the second. Binding
 * goes through the view's context and takes effect after a Step. The fixture gathers the signals
 * for the top and bottom panels in one list, so their order can be compared. The root's children
 * are counted besides CurrentCar, which exposes a model left behind after a swap or release.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "game/meta_views/MetaCarLazyView.h"
#include "VehicleViewsTestSupport.h"

namespace VehicleViewTests {
namespace {

class MetaCarLazyViewTest : public VehicleViewTest {
protected:
    void SetUp() override {
        VehicleViewTest::SetUp();
        Alpha()->template_ = MakeCarTemplate("AlphaModel");
        Beta()->template_ = MakeCarTemplate("BetaModel");
        root = Engine::GameObject::Create("CarRoot")->GetTransform();
        // The root stands away from the origin so the placement checks mean something: a model
        // left at the world origin would have the local position -5 and not zero.
        root->SetLocalPosition({5.0f, 0.0f, 0.0f});
        view = MakeView<MetaCarLazyView>("Showcase");
        view->m_CarRoot = root;
        view->m_LockedCarTemplate = MakeCrateTemplate();
        driver = Engine::GameObject::Create("Driver")->AddComponent<Engine::Image>();
        view->m_DriverImage = driver;
        loading = Engine::GameObject::Create("Loading");
        view->m_LoadingIndicator = loading;
        view->OnShowTopUI.Add([this] { events.push_back("top"); });
        view->OnShowBottomUI.Add([this] { events.push_back("bottom"); });
    }

    void Bind(MetaCar* car) {
        view->Context()->SetObject(car);
        Step();
    }
    // Lists what really hangs under the root, including models the view no longer points to.
    std::vector<std::string> Models() const {
        std::vector<std::string> names;
        for (std::size_t i = 0; i < root->ChildCount(); ++i) names.push_back(root->GetChild(i)->GetGameObject()->Name());
        return names;
    }
    // Gives an empty string when no model stands, so a comparison fails cleanly where a null
    // pointer would crash.
    std::string Shown() const { return view->CurrentCar() ? view->CurrentCar()->Name() : ""; }

    Engine::Transform* root = nullptr;
    MetaCarLazyView* view = nullptr;
    Engine::Image* driver = nullptr;
    Engine::GameObject* loading = nullptr;
    std::vector<std::string> events;
};

TEST_F(MetaCarLazyViewTest, ShowsTheCrateForALockedCarAndTheCarsOwnModelOtherwiseOneAtATime) {
    ASSERT_FALSE(Beta()->unlocked());
    Bind(Beta());
    EXPECT_EQ(Models(), (std::vector<std::string>{"Crate(Clone)"}));
    EXPECT_EQ(view->CurrentCar()->GetTransform()->LocalPosition(), Engine::Vector3::Zero()) << "placed at the root";
    EXPECT_TRUE(driver->GetGameObject()->ActiveSelf());
    ASSERT_NE(driver->GetSprite(), nullptr);
    EXPECT_EQ(driver->GetSprite()->name, "Driver_Beta");
    EXPECT_FALSE(loading->ActiveSelf()) << "the indicator goes once the model stands";

    // Alpha is bound straight over Beta, without unbinding first, so the view itself has to clear
    // the crate.
    Bind(Alpha());
    EXPECT_EQ(Models(), (std::vector<std::string>{"AlphaModel(Clone)"})) << "the crate went before the car came";
    EXPECT_EQ(view->CurrentCar()->GetTransform()->LocalPosition(), Engine::Vector3::Zero());
    EXPECT_FALSE(view->CurrentCar()->GetTransform()->Find("Scripts")->GetGameObject()->ActiveSelf()) << "meta mode";
    EXPECT_FALSE(driver->GetGameObject()->ActiveSelf()) << "Alpha has no driver art";
    EXPECT_EQ(driver->GetSprite(), nullptr);

    Bind(nullptr);
    EXPECT_TRUE(Models().empty());
    EXPECT_EQ(view->CurrentCar(), nullptr);
}

TEST_F(MetaCarLazyViewTest, ACarWithoutATemplateShowsOnlyItsDriverAndALockedOneWithoutCrateNothing) {
    Beta()->template_ = {};
    Beta()->SetUnlocked(true);
    Bind(Beta());
    EXPECT_TRUE(Models().empty());
    EXPECT_TRUE(driver->GetGameObject()->ActiveSelf());

    // The car is released before its lock and the crate template change, so the second half starts
    // from an empty showcase.
    Bind(nullptr);
    Beta()->SetUnlocked(false);
    view->m_LockedCarTemplate = {};
    Bind(Beta());
    EXPECT_TRUE(Models().empty());
    // A missing template is an accepted state here: the view shows no model and logs no error.
    EXPECT_TRUE(log.Errors().empty());
}

// The reveal against the scripted crate: the trigger comes after 0.1 to 0.3 s, the real car
// stands hidden until the show-car event, the panels' signals follow in the clip's order, and
// the crate goes on the first frame after the explosion state.
TEST_F(MetaCarLazyViewTest, TheRevealExplodesTheCrateShowsTheCarAtItsMomentAndRemovesTheCrateAtTheEnd) {
    // The wait before the explosion is random. Fixed seeds make each run repeatable, and three of
    // them try different waits.
    for (uint32_t seed : {1u, 7u, 42u}) {
        Engine::Random::InitState(seed);
        Bind(Beta());
        Engine::GameObject* crate = view->CurrentCar();
        auto* crateAnimator = crate->GetComponent<Engine::Animator>();
        // Unlocking by itself does not swap the model: the crate has to stay until the reveal
        // replaces it.
        Beta()->SetUnlocked(true);
        // Drops the signals raised so far, so only those of the reveal are compared.
        events.clear();
        const Engine::RoutineHandle reveal = view->InvokeSequence();
        EXPECT_TRUE(reveal.IsRunning()) << "it waits before the explosion";
        // 0.09 s is just below the shortest wait of 0.1 s, so the crate must still be idle with
        // any seed.
        StepSeconds(0.09f);
        EXPECT_EQ(crateAnimator->GetCurrentStateName(0), "Idle") << seed;
        EXPECT_EQ(Shown(), "Crate(Clone)");
        // The total is now 0.34 s, past the longest wait of 0.3 s, so the trigger must have come
        // with any seed.
        StepSeconds(0.25f);
        // The routine ends once the explosion has started. The rest of the reveal follows the
        // crate's animation, so RevealCrate, not this handle, tells when it is over.
        EXPECT_FALSE(reveal.IsRunning());
        EXPECT_EQ(crateAnimator->GetCurrentStateName(0), "Boom") << seed;
        ASSERT_EQ(Shown(), "BetaModel(Clone)");
        Engine::GameObject* car = view->CurrentCar();
        EXPECT_FALSE(car->ActiveSelf()) << "hidden until the clip shows it";
        EXPECT_EQ(view->RevealCrate(), crate);

        bool sawCar = false;
        std::vector<std::string> seen;
        // The loop normally ends when the crate is gone. The limit of 120 frames keeps a reveal
        // that never finishes from hanging the test.
        for (int frame = 0; frame < 120 && view->RevealCrate(); ++frame) {
            Step();
            // The car is looked at before the frame's signals are copied, so if both fall in one
            // frame the car is listed first.
            if (!sawCar && car->ActiveSelf()) {
                sawCar = true;
                seen.push_back("car");
            }
            for (const std::string& e : events) seen.push_back(e);
            events.clear();
        }
        EXPECT_EQ(seen, (std::vector<std::string>{"car", "top", "bottom"})) << seed;
        EXPECT_EQ(view->RevealCrate(), nullptr) << "the crate went at the end";
        // One more frame passes before the children are counted, so a removal completed at the end
        // of a frame is included.
        Step();
        EXPECT_EQ(Models(), (std::vector<std::string>{"BetaModel(Clone)"}));
        EXPECT_TRUE(car->ActiveSelf());
        // Releases the car and then locks it again, so the next seed starts with a new crate.
        Bind(nullptr);
        Beta()->SetUnlocked(false);
    }
}

TEST_F(MetaCarLazyViewTest, TheRevealDoesNothingWhenTheRealModelAlreadyStands) {
    Bind(Alpha());
    Engine::GameObject* model = view->CurrentCar();
    EXPECT_FALSE(view->InvokeSequence().IsRunning());
    // Waits well past the longest delay and the explosion, to catch a swap or signal that would
    // come late.
    StepSeconds(2.0f);
    EXPECT_EQ(view->CurrentCar(), model);
    EXPECT_EQ(Models(), (std::vector<std::string>{"AlphaModel(Clone)"}));
    EXPECT_TRUE(events.empty());
}

// Releasing the showcase during a reveal, while it waits or while the crate explodes, leaves
// no model behind and nothing that calls back into the emptied view.
TEST_F(MetaCarLazyViewTest, ReleasingStopsARunningReveal) {
    // 0.05 s falls inside the shortest wait of 0.1 s, and 0.5 s lies after the longest of 0.3 s,
    // when the car already exists beside the crate.
    for (float after : {0.05f, 0.5f}) {
        Bind(Beta());
        Beta()->SetUnlocked(true);
        events.clear();
        const Engine::RoutineHandle reveal = view->InvokeSequence();
        StepSeconds(after);
        Bind(nullptr);
        EXPECT_FALSE(reveal.IsRunning()) << after;
        StepSeconds(2.0f);
        EXPECT_TRUE(Models().empty()) << after;
        EXPECT_TRUE(events.empty()) << after;
        EXPECT_EQ(view->CurrentCar(), nullptr);
        Beta()->SetUnlocked(false);
    }
    // The third way to stop a reveal is destroying the view itself, without unbinding first.
    Bind(Beta());
    Beta()->SetUnlocked(true);
    view->InvokeSequence();
    StepSeconds(0.5f);
    // The view pointer must not be used after this. Only the root, which is a separate object, and
    // the log are read below.
    Engine::Object::Destroy(view->GetGameObject());
    StepSeconds(2.0f);
    EXPECT_TRUE(Models().empty()) << "the view's destruction takes its models along";
    EXPECT_TRUE(log.Errors().empty());
}

}  // namespace
}  // namespace VehicleViewTests
