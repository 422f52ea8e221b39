/*
 * Runs the motion components frame by frame on real game objects and checks the poses, angles and
 * alpha they produce. A test creates an object, sets its rest pose, attaches a component through
 * the fixture, advances the clock with Step or StepSeconds, and reads the transform or canvas
 * group back. The rest pose has to be set before the component is attached, since the expected
 * values are offsets from it. Clock settings and the seed of Rand are shared state, so tests that
 * depend on them set them before the steps that count.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "framework/utils/DelayedRotation.h"
#include "framework/utils/FadeInOutTween.h"
#include "framework/utils/FloatTween.h"
#include "framework/utils/HoverTween.h"
#include "framework/utils/JumpTween.h"
#include "framework/utils/Rand.h"
#include "framework/utils/RotateAroundAxis.h"
#include "framework/utils/RotateObject.h"
#include "framework/utils/RotationScript.h"
#include "support/EngineTest.h"

using namespace Engine;
using namespace VL::Utils;

namespace {

// AddConfigured and AddPlain are public because the setup functions in the StillCase table call
// them through a pointer to the fixture, from outside the class.
class MotionComponentsTest : public TestSupport::EngineTest {
public:
    // Adds T to an inactive object, lets configure set its fields, then activates it.
    template <class T, class F>
    T* AddConfigured(GameObject* go, F&& configure) {
        // The object is inactive while the component is added and configured, so the component
        // first becomes active with its final fields. Other components already on the object go
        // through the same switch off and on.
        go->SetActive(false);
        T* component = go->AddComponent<T>();
        configure(*component);
        go->SetActive(true);
        return component;
    }
    template <class T>
    T* AddPlain(GameObject* go) {
        return AddConfigured<T>(go, [](T&) {});
    }
};

TEST_F(MotionComponentsTest, JumpCurvesGiveTheKnownPoses) {
    GameObject* icon = GameObject::Create("Icon");
    icon->GetTransform()->SetLocalPosition(Vector3(5, 10, 2));
    JumpTween* jump = AddPlain<JumpTween>(icon);
    // Progress is a fraction of one jump. At 20/45 the icon stands 60 above its rest height of 10,
    // narrowed and stretched; at 5/45 it is back on the ground, widened and flattened. Going from
    // the later progress to the earlier one gives exact rest values, so a pose is computed from
    // the rest pose and not added to the last one.
    jump->ApplyProgress(20.0f / 45.0f);
    EXPECT_NEAR(icon->GetTransform()->LocalPosition().y, 70.0f, 1e-4f);
    EXPECT_NEAR(icon->GetTransform()->LocalScale().x, 0.9394f, 1e-4f);
    EXPECT_NEAR(icon->GetTransform()->LocalScale().y, 1.1213f, 1e-4f);
    EXPECT_EQ(icon->GetTransform()->LocalScale().z, 0.0f);
    jump->ApplyProgress(5.0f / 45.0f);
    EXPECT_EQ(icon->GetTransform()->LocalPosition(), Vector3(5, 10, 2));
    EXPECT_NEAR(icon->GetTransform()->LocalScale().x, 1.1f, 1e-6f);
    EXPECT_NEAR(icon->GetTransform()->LocalScale().y, 0.85f, 1e-6f);

    // The two factors work independently: without scaling the x and y scale stay at 1, and without
    // movement the position stays at rest. The z scale is 0 either way.
    jump->scaling = 0.0f;
    jump->ApplyProgress(20.0f / 45.0f);
    EXPECT_EQ(icon->GetTransform()->LocalScale(), Vector3(1, 1, 0));
    jump->scaling = 1.0f;
    jump->movement = 0.0f;
    jump->ApplyProgress(20.0f / 45.0f);
    EXPECT_EQ(icon->GetTransform()->LocalPosition(), Vector3(5, 10, 2));
}

TEST_F(MotionComponentsTest, JumpRunsRepeatedlyAndDisablingReturnsToRest) {
    GameObject* icon = GameObject::Create("Icon");
    icon->GetTransform()->SetLocalPosition(Vector3(0, 10, 0));
    JumpTween* jump = AddPlain<JumpTween>(icon);
    StepSeconds(0.3f);
    EXPECT_GT(icon->GetTransform()->LocalPosition().y, 10.0f);
    // Disabling in mid-jump must restore the rest pose at once, without another step; the steps
    // after it show that nothing keeps moving the icon.
    jump->SetEnabled(false);
    EXPECT_EQ(icon->GetTransform()->LocalPosition(), Vector3(0, 10, 0));
    EXPECT_EQ(icon->GetTransform()->LocalScale(), Vector3(1, 1, 0));
    StepSeconds(0.2f);
    EXPECT_EQ(icon->GetTransform()->LocalPosition(), Vector3(0, 10, 0));

    jump->SetEnabled(true);
    // A jump, then a wait of at most 0.25 + 0.2 seconds, then the next jump.
    float highestSecond = 0.0f;
    // The second jump starts between 0.75 + 0.25 = 1.0 and 0.75 + 0.45 = 1.2 seconds after
    // enabling. At 1.2 seconds it is therefore at most about 0.2 seconds old, and the frames
    // sampled next fall inside it whatever the random part of the wait was.
    StepSeconds(0.75f + 0.45f);
    for (int i = 0; i < 30; ++i) {
        Step();
        highestSecond = std::max(highestSecond, icon->GetTransform()->LocalPosition().y);
    }
    EXPECT_GT(highestSecond, 10.0f);
}

TEST_F(MotionComponentsTest, HoverFollowsTheGlobalScaledClock) {
    GameObject* element = GameObject::Create("Element");
    element->GetTransform()->SetLocalPosition(Vector3(1, 1, 1));
    HoverTween* hover = AddPlain<HoverTween>(element);
    // Raised so that the steps of up to 2 seconds below are not cut down to a shorter delta.
    Time::SetMaximumDeltaTime(10.0f);
    // speed 0.5: rest + movement at 2 seconds, rest again at 4.
    const float start = Time::ScaledTime();
    // The height follows the absolute scaled time, not the time since enabling, so the clock is
    // first brought to exactly 2 seconds from wherever it stood. The heights are then 1 + 10 = 11
    // at 2 seconds, halfway at 6 after 3 seconds, and 1 again at 4.
    Step(2.0f - start);
    EXPECT_NEAR(Time::ScaledTime(), 2.0f, 1e-6f);
    EXPECT_NEAR(element->GetTransform()->LocalPosition().y, 11.0f, 1e-4f);
    Step(1.0f);
    EXPECT_NEAR(element->GetTransform()->LocalPosition().y, 6.0f, 1e-4f);
    Step(1.0f);
    EXPECT_NEAR(element->GetTransform()->LocalPosition().y, 1.0f, 1e-4f);
    // Moves the element off its rest height again, so that the check after disabling proves a
    // return and does not just find it there.
    Step(0.5f);
    hover->SetEnabled(false);
    EXPECT_EQ(element->GetTransform()->LocalPosition(), Vector3(1, 1, 1));
}

// One component under test. setUp attaches it to the given object and returns a function that
// reads its current state as text, so that poses and alpha values can be compared in the same way.
struct StillCase {
    const char* name;
    bool standsStill;
    std::function<std::function<std::string()>(GameObject*, MotionComponentsTest*)> setUp;
};

// std::to_string writes six decimals, so smaller changes do not show. The z scale is not part of
// the text.
std::string Describe(const Transform* t) {
    const Vector3 p = t->LocalPosition();
    const Vector3 s = t->LocalScale();
    const Quaternion q = t->LocalRotation();
    return std::to_string(p.x) + "," + std::to_string(p.y) + "," + std::to_string(p.z) + "|" + std::to_string(s.x) +
           "," + std::to_string(s.y) + "|" + std::to_string(q.x) + "," + std::to_string(q.y) + "," +
           std::to_string(q.z) + "," + std::to_string(q.w);
}

TEST_F(MotionComponentsTest, ScaledMotionStandsStillAtTimeScaleZeroWhileTweensMoveOn) {
    // The returned reader keeps the bare object pointer, so it may be called only until the object
    // is destroyed at the end of its round.
    const auto placement = [](GameObject* go) { return [go] { return Describe(go->GetTransform()); }; };
    const std::vector<StillCase> cases = {
        {"JumpTween", true, [&](GameObject* go, MotionComponentsTest* t) {
             t->AddPlain<JumpTween>(go);
             return placement(go);
         }},
        {"HoverTween", true, [&](GameObject* go, MotionComponentsTest* t) {
             t->AddPlain<HoverTween>(go);
             return placement(go);
         }},
        {"RotateObject", true, [&](GameObject* go, MotionComponentsTest* t) {
             t->AddPlain<RotateObject>(go)->Speed = 90.0f;
             return placement(go);
         }},
        {"Rotate", true, [&](GameObject* go, MotionComponentsTest* t) {
             t->AddPlain<Rotate>(go);
             return placement(go);
         }},
        {"DelayedRotation", true, [&](GameObject* go, MotionComponentsTest* t) {
             t->AddPlain<DelayedRotation>(go);
             return placement(go);
         }},
        {"RotationScript", true, [&](GameObject* go, MotionComponentsTest* t) {
             t->AddPlain<RotationScript>(go);
             return placement(go);
         }},
        {"RotateAroundAxis", true, [&](GameObject* go, MotionComponentsTest* t) {
             t->AddPlain<RotateAroundAxis>(go)->m_rotationSpeed = 90.0f;
             return placement(go);
         }},
        {"FloatTween", false, [&](GameObject* go, MotionComponentsTest* t) {
             RectTransform* rect = RectTransform::Create("Rect", go->GetTransform());
             // The tween moves its target and not the object it sits on, so the state is read from
             // the rect's object.
             t->AddConfigured<FloatTween>(go, [rect](FloatTween& f) { f.m_target = rect; });
             return placement(rect->GetGameObject());
         }},
        {"FadeInOutTween", false, [&](GameObject* go, MotionComponentsTest* t) {
             CanvasGroup* group = go->AddComponent<CanvasGroup>();
             t->AddConfigured<FadeInOutTween>(go, [group](FadeInOutTween& f) { f.m_target = group; });
             // Alpha is not part of a transform, so this case needs its own reader in place of
             // placement.
             return std::function<std::string()>([group] { return std::to_string(group->Alpha()); });
         }},
    };
    for (const StillCase& c : cases) {
        Time::SetTimeScale(1.0f);
        GameObject* go = GameObject::Create(c.name);
        const auto state = c.setUp(go, this);
        // Lets the component move at normal speed first, so that the freeze catches it in
        // mid-motion. The snapshot is taken only after one step at scale zero, which keeps the
        // last scaled frame out of the comparison.
        StepSeconds(0.2f);
        Time::SetTimeScale(0.0f);
        Step();
        const std::string frozen = state();
        StepSeconds(0.3f);
        if (c.standsStill)
            EXPECT_EQ(state(), frozen) << c.name;
        else
            EXPECT_NE(state(), frozen) << c.name;
        // The step after Destroy gives the engine a frame to remove the object before the next
        // case starts. That case sets the scale back to 1 itself.
        Object::Destroy(go);
        Step();
    }
    Time::SetTimeScale(1.0f);
}

TEST_F(MotionComponentsTest, FadeRestartsFromFullAlphaWhenEnabledAgain) {
    GameObject* go = GameObject::Create("Fade");
    CanvasGroup* group = go->AddComponent<CanvasGroup>();
    FadeInOutTween* fade = AddConfigured<FadeInOutTween>(go, [group](FadeInOutTween& f) {
        f.m_target = group;
        f.m_interval = 0.0f;
    });
    StepSeconds(0.5f);
    EXPECT_LT(group->Alpha(), 0.9f);
    fade->SetEnabled(false);
    EXPECT_EQ(group->Alpha(), 1.0f);
    StepSeconds(0.3f);
    EXPECT_EQ(group->Alpha(), 1.0f);
    // Enabling starts a new fade from full alpha: one frame in, it is still above 0.95, although
    // the fade was interrupted below 0.9.
    fade->SetEnabled(true);
    Step();
    EXPECT_GT(group->Alpha(), 0.95f);
    // Without an interval it is back at full alpha after one cycle and fading again at once.
    StepSeconds(1.0f);
    EXPECT_LT(group->Alpha(), 0.2f);
}

TEST_F(MotionComponentsTest, FloatMovesOutAndBackAndDisablingPutsTheTargetBack) {
    GameObject* go = GameObject::Create("Float");
    RectTransform* rect = RectTransform::Create("Rect", go->GetTransform());
    rect->SetLocalPosition(Vector3(0, 5, 0));
    FloatTween* tween = AddConfigured<FloatTween>(go, [rect](FloatTween& f) {
        f.m_target = rect;
        f.m_interval = 0.0f;
    });
    // The target travels 50 units in the first second, from 5 to 55, and is back after the second
    // one. The tolerance of 0.5 allows for frames that do not land exactly on the turning points.
    StepSeconds(1.0f);
    EXPECT_NEAR(rect->LocalPosition().y, 55.0f, 0.5f);
    StepSeconds(1.0f);
    EXPECT_NEAR(rect->LocalPosition().y, 5.0f, 0.5f);
    // Half a second into the next trip the rect is away from rest, so the exact comparison after
    // disabling shows that the starting position is restored and not merely approached.
    StepSeconds(0.5f);
    tween->SetEnabled(false);
    EXPECT_EQ(rect->LocalPosition(), Vector3(0, 5, 0));
    StepSeconds(0.3f);
    EXPECT_EQ(rect->LocalPosition(), Vector3(0, 5, 0));
}

TEST_F(MotionComponentsTest, DraggingTurnsTheTargetAngleAndResetReturnsSmoothly) {
    GameObject* model = GameObject::Create("Model");
    RotateAroundAxis* viewer = AddPlain<RotateAroundAxis>(model);
    PointerEventData drag;
    drag.delta = Vector2(100, 0);
    viewer->OnBeginDrag(drag);
    viewer->OnDrag(drag);
    // A horizontal drag of 100 turns the target by -50 degrees, half a degree per unit and against
    // the drag. Only the target jumps; the current angle catches up over the following frames.
    EXPECT_FLOAT_EQ(viewer->TargetAngle(), -50.0f);
    StepSeconds(0.5f);
    EXPECT_NEAR(viewer->CurrentAngle(), -50.0f, 1e-3f);
    viewer->OnEndDrag(drag);

    viewer->m_rotationSpeed = 90.0f;
    StepSeconds(1.0f);
    const float spun = viewer->CurrentAngle();
    // Spinning continues from the dragged angle: -50 + 90 degrees per second * 1 second = 40. The
    // wide tolerance is for the smoothed angle lagging behind its target.
    EXPECT_NEAR(spun, 40.0f, 2.0f);
    viewer->ResetRotation(true);
    Step();
    EXPECT_LT(viewer->CurrentAngle(), spun);
    EXPECT_GT(viewer->CurrentAngle(), 0.0f);
    StepSeconds(0.5f);
    // Back at the default and spinning on from there, trailing the moving target slightly.
    EXPECT_NEAR(viewer->CurrentAngle(), viewer->TargetAngle(), 2.0f);
    // The reset put the target at 0 and the spin went on from there. The extra kFrame is the
    // single Step taken right after the reset.
    EXPECT_NEAR(viewer->TargetAngle(), 90.0f * (0.5f + kFrame), 0.5f);
    EXPECT_TRUE(model->GetTransform()->Rotation() == Quaternion::AngleAxis(viewer->CurrentAngle(), Vector3::Up()));

    // Without smoothing, both the angle and the transform are at the default as soon as the call
    // returns, with no step needed.
    viewer->ResetRotation(false);
    EXPECT_EQ(viewer->CurrentAngle(), 0.0f);
    EXPECT_TRUE(model->GetTransform()->Rotation() == Quaternion::Identity());
}

// SmoothDampAngle keeps its speed in the velocity argument, which it reads and updates, so one
// variable must be passed through a whole motion and set to zero before an unrelated one. The 200
// steps of 1/60 second make over 3 seconds against a smoothing time of 0.1, ample to settle on 30.
TEST_F(MotionComponentsTest, SmoothingNeverPassesTheTarget) {
    float velocity = 0.0f;
    float angle = 0.0f;
    for (int i = 0; i < 200; ++i) {
        angle = RotateAroundAxis::SmoothDampAngle(angle, 30.0f, velocity, 0.1f, 1.0f / 60.0f);
        ASSERT_LE(angle, 30.0f);
    }
    EXPECT_NEAR(angle, 30.0f, 1e-3f);
    // The target is taken to its nearest equivalent: 350 degrees is 10 below 0.
    velocity = 0.0f;
    EXPECT_LT(RotateAroundAxis::SmoothDampAngle(0.0f, 350.0f, velocity, 0.1f, 1.0f / 60.0f), 0.0f);
    velocity = 0.0f;
    // With a delta time of zero the current angle comes back unchanged, as is needed while the
    // game is paused.
    EXPECT_EQ(RotateAroundAxis::SmoothDampAngle(12.0f, 40.0f, velocity, 0.1f, 0.0f), 12.0f);
}

TEST_F(MotionComponentsTest, DelayedRotationWaitsThenRampsUpToItsSpeed) {
    GameObject* wheel = GameObject::Create("Wheel");
    DelayedRotation* rotation = AddConfigured<DelayedRotation>(wheel, [](DelayedRotation& d) {
        d.m_activationDelay = 0.5f;
        d.m_rotationAxisMode = DelayedRotation::RotationAxisMode::GLOBAL;
    });
    StepSeconds(0.45f);
    EXPECT_EQ(rotation->CurrentSpeed(), 0.0f);
    EXPECT_TRUE(wheel->GetTransform()->Rotation() == Quaternion::Identity());
    // The clock is now at 1.05 seconds, 0.55 past the delay, so the speed is caught on its way up.
    // A second later it equals 60 exactly, which means that the ramp ends on the full speed and
    // does not overshoot.
    StepSeconds(0.6f);
    EXPECT_GT(rotation->CurrentSpeed(), 20.0f);
    EXPECT_LT(rotation->CurrentSpeed(), 60.0f);
    StepSeconds(1.0f);
    EXPECT_EQ(rotation->CurrentSpeed(), 60.0f);
    // The speed is kept across disabling; the delay runs again.
    rotation->SetEnabled(false);
    rotation->SetEnabled(true);
    EXPECT_EQ(rotation->CurrentSpeed(), 60.0f);
}

// In LOCAL mode the axis is first turned by the target's world rotation: an object turned a
// quarter about Y (here by its parent) spins about -Z for an X axis.
TEST_F(MotionComponentsTest, DelayedRotationTurnsTheAxisByTheTargetsRotationInLocalMode) {
    struct Case {
        DelayedRotation::RotationAxisMode mode;
        Vector3 axis;
    };
    for (const Case& c : {Case{DelayedRotation::RotationAxisMode::LOCAL, Vector3(0, 0, -1)},
                          Case{DelayedRotation::RotationAxisMode::GLOBAL, Vector3(1, 0, 0)}}) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        // The world rotation comes from the parent; the wheel's own is none.
        GameObject* axle = GameObject::Create("Axle");
        axle->GetTransform()->SetRotation(Quaternion::Euler(0, 90, 0));
        GameObject* wheel = GameObject::Create("Wheel", axle->GetTransform());
        AddConfigured<DelayedRotation>(wheel, [&c](DelayedRotation& d) {
            d.m_rotationAxisMode = c.mode;
            // Without a ramp the full speed applies from the first frame, so one step of 0.25
            // seconds turns the wheel by 180 * 0.25 = 45 degrees.
            d.m_rotationSpeedRampUpTime = 0.0f;
            d.m_rotationSpeed = 180.0f;
        });
        Step(0.25f);
        EXPECT_TRUE(wheel->GetTransform()->LocalRotation() == Quaternion::AngleAxis(45.0f, c.axis));
    }
}

// RotateObject turns about the world's axes, Rotate about the object's own.
TEST_F(MotionComponentsTest, RotateObjectTurnsAboutWorldAxesAndRotateAboutItsOwn) {
    // The starting turn about Z is what separates the two components: from an identity rotation
    // both products below would be equal. Multiplying the 45 degree turn on the left applies it
    // about the world's Y axis, on the right about the object's own.
    const Quaternion start = Quaternion::Euler(0, 0, 90);
    GameObject* spinner = GameObject::Create("Spinner");
    spinner->GetTransform()->SetRotation(start);
    AddConfigured<RotateObject>(spinner, [](RotateObject& r) {
        r.Axis = Vector3(0, 1, 0);
        r.Speed = 180.0f;
    });
    GameObject* turner = GameObject::Create("Turner");
    turner->GetTransform()->SetRotation(start);
    AddConfigured<Rotate>(turner, [](Rotate& r) { r.angle = Vector3(0, 180, 0); });
    Step(0.25f);
    EXPECT_TRUE(spinner->GetTransform()->Rotation() == Quaternion::AngleAxis(45.0f, Vector3(0, 1, 0)) * start);
    EXPECT_TRUE(turner->GetTransform()->Rotation() == start * Quaternion::AngleAxis(45.0f, Vector3(0, 1, 0)));
}

// Each jump waits delayTime plus one draw of Rand times delayRandom: the draws of a seeded Rand
// decide when the jumps start.
TEST_F(MotionComponentsTest, JumpDrawsRandOnceAfterEachJump) {
    constexpr int32_t kSeed = 4242;
    // The draws are made once in advance to learn the first value and the seeds after one and two
    // draws. Seeding again then makes the component repeat the same sequence.
    Rand::SetSeed(kSeed);
    const float firstDraw = Rand::uniform();
    const int32_t afterOne = Rand::seed();
    Rand::uniform();
    const int32_t afterTwo = Rand::seed();
    Rand::SetSeed(kSeed);

    GameObject* icon = GameObject::Create("Icon");
    icon->GetTransform()->SetLocalPosition(Vector3(0, 10, 0));
    AddConfigured<JumpTween>(icon, [](JumpTween& j) {
        j.jumpTime = 0.1f;
        j.delayTime = 0.5f;
        j.delayRandom = 1.0f;
    });
    StepSeconds(0.05f);
    EXPECT_EQ(Rand::seed(), kSeed);
    // The first jump ends at 0.1 s and waits 0.5 s plus the first draw; the second jump then
    // takes 0.1 s before the next draw.
    StepSeconds(0.1f);
    EXPECT_EQ(Rand::seed(), afterOne);
    // Brings the clock to 0.15 + 0.4 + firstDraw, which is 0.05 seconds before the second jump
    // starts at 0.6 + firstDraw. The 0.2 seconds after it reach 0.75 + firstDraw, just past that
    // jump's end at 0.7 + firstDraw, where the second draw is made.
    StepSeconds(0.45f + firstDraw - 0.05f);
    EXPECT_EQ(Rand::seed(), afterOne);
    EXPECT_EQ(icon->GetTransform()->LocalPosition(), Vector3(0, 10, 0)) << "still waiting";
    StepSeconds(0.2f);
    EXPECT_EQ(Rand::seed(), afterTwo);
}

TEST_F(MotionComponentsTest, RotationScriptCirclesItsRestPositionAndReturns) {
    GameObject* satellite = GameObject::Create("Satellite");
    satellite->GetTransform()->SetPosition(Vector3(1, 2, 3));
    RotationScript* circle = AddConfigured<RotationScript>(satellite, [](RotationScript& r) {
        r.m_rotationRadius = 2.0f;
        r.m_rotationSpeed = Mathf::PI;
    });
    Time::SetMaximumDeltaTime(10.0f);
    // The speed is in radians per second: PI * 0.5 is a quarter turn, where the offset is 0 along
    // x and the full radius of 2 along z. This gives (1, 2, 3 + 2); the height never takes part in
    // the circle.
    Step(0.5f);
    const Vector3 p = satellite->GetTransform()->Position();
    EXPECT_NEAR(p.x, 1.0f, 1e-4f);
    EXPECT_NEAR(p.y, 2.0f, 1e-4f);
    EXPECT_NEAR(p.z, 5.0f, 1e-4f);
    circle->SetEnabled(false);
    EXPECT_EQ(satellite->GetTransform()->Position(), Vector3(1, 2, 3));
}

}  // namespace
