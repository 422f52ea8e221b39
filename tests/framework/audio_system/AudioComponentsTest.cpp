/*
 * Checks that a button click, the back key and a tap on the window backdrop are turned into sound
 * by the audio components. The tests build small object trees, assign samples, trigger the event
 * and compare the clip names playing in the manager's slots. The listeners for the back key and
 * the backdrop hook themselves up when they start, so frames must be stepped before the event is
 * sent. The main back key test also follows the event past the sound into handlers that write to
 * one shared list, which shows the order they were asked in.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "framework/audio_system/AudioButton.h"
#include "framework/audio_system/InputManagerAudio.h"
#include "framework/audio_system/WindowManagerAudio.h"
#include "framework/utils/InputManager.h"
#include "framework/window_system/WindowManager.h"
#include "framework/window_system/WindowManagerFade.h"
#include "AudioTestSupport.h"

namespace AudioTests {
namespace {

using VL::AudioSystem::AudioButton;
using VL::AudioSystem::InputManagerAudio;
using VL::AudioSystem::WindowManagerAudio;
using VL::Utils::InputManager;

// Clip names of the sound slots that are playing, lowest slot first.
class AudioComponentsTest : public AudioTest {
protected:
    // An idle slot answers "-", so filtering on that leaves real clip names. Comparing the whole
    // list also catches a sound that plays twice.
    std::vector<std::string> Sounds() {
        std::vector<std::string> out;
        for (int i = 0; i < Manager()->SoundSourceCount(); ++i)
            if (std::string clip = SlotClip(i); clip != "-") out.push_back(clip);
        return out;
    }
};

// A back handler below the cancel sound, recording that it was asked.
class BackHandler : public Engine::Component, public VL::Utils::IInputCancelPriorityHandler {
public:
    // The record is made before answering, so a handler that declines still shows up. False lets
    // the key go on to the next handler, true ends the walk.
    bool OnCancel() override {
        if (asked) asked->push_back(name);
        return takes;
    }
    int32_t GetCancelPriority() override { return priority; }
    std::string name;
    int32_t priority = 0;
    bool takes = false;
    // Not owned. It points at a vector in the test body, which must outlive the last cancel call;
    // null just skips the recording.
    std::vector<std::string>* asked = nullptr;
};

TEST_F(AudioComponentsTest, ButtonClickPlaysItsSampleOnlyWhileEnabled) {
    Engine::GameObject* object = Engine::RectTransform::Create("Play")->GetGameObject();
    auto* button = object->AddComponent<Engine::Button>();
    auto* audio = object->AddComponent<AudioButton>();
    audio->m_Sample = Sample("click", 0.1f);
    button->OnClick().Invoke();
    EXPECT_EQ(Sounds(), std::vector<std::string>{"click"});

    // The 0.1 second click has to end first, or it would still be listed after the disabled button
    // is clicked.
    StepSeconds(0.3f);
    audio->SetEnabled(false);
    button->OnClick().Invoke();
    EXPECT_EQ(Sounds(), std::vector<std::string>{});
    audio->SetEnabled(true);
    button->OnClick().Invoke();
    EXPECT_EQ(Sounds(), std::vector<std::string>{"click"});
}

TEST_F(AudioComponentsTest, ButtonWithoutAButtonOrSampleDoesNothing) {
    Engine::GameObject* object = Engine::GameObject::Create("Bare");
    // The two halves of the test differ: this object has a sample but no button to listen to, the
    // next one has a button but no sample.
    object->AddComponent<AudioButton>()->m_Sample = Sample("click");
    Engine::GameObject* silent = Engine::RectTransform::Create("Silent")->GetGameObject();
    auto* button = silent->AddComponent<Engine::Button>();
    silent->AddComponent<AudioButton>();
    button->OnClick().Invoke();
    StepFrames(2);
    EXPECT_EQ(Sounds(), std::vector<std::string>{});
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(AudioComponentsTest, BackKeyPlaysTheCancelSoundThenGoesOnToTheOtherHandlers) {
    std::vector<std::string> asked;
    auto handler = [&](const std::string& name, int32_t priority, bool takes) {
        auto* h = Engine::GameObject::Create(name)->AddComponent<BackHandler>();
        h->name = name;
        h->priority = priority;
        h->takes = takes;
        h->asked = &asked;
        InputManager::AddCancelHandler(h);
    };
    // This priority is 100 below the cancel sound's, so the sound still comes first. The tutorial
    // declines and the key moves on to the window at 0, which takes it, so the screen at -5 is
    // never asked.
    handler("tutorial", 2147483547, false);
    handler("window", 0, true);
    handler("screen", -5, true);
    auto* cancel = Engine::GameObject::Create("InputManagerAudio")->AddComponent<InputManagerAudio>();
    cancel->m_CommonCancelSample = Sample("cancel", 0.5f);
    EXPECT_EQ(cancel->GetCancelPriority(), 2147483647);
    Step();  // starts and registers
    // Three handlers were added by hand; the fourth is the audio component itself.
    ASSERT_EQ(InputManager::Instance()->CancelHandlerCount(), 4u);

    Engine::Input::PressKey(Engine::KeyCode::Escape);
    Step();
    EXPECT_EQ(Sounds(), std::vector<std::string>{"cancel"});
    EXPECT_EQ(asked, (std::vector<std::string>{"tutorial", "window"}));
}

TEST_F(AudioComponentsTest, BackKeyWithNoOtherHandlerPlaysTheSoundAndIsNotTaken) {
    auto* cancel = Engine::GameObject::Create("InputManagerAudio")->AddComponent<InputManagerAudio>();
    cancel->m_CommonCancelSample = Sample("cancel");
    Step();
    // Calling the manager directly exposes the result: the sound plays, yet the answer is false
    // because nothing took the key.
    EXPECT_FALSE(InputManager::Instance()->InvokeCancelHandler());
    EXPECT_EQ(Sounds(), std::vector<std::string>{"cancel"});
}

TEST_F(AudioComponentsTest, BackdropTapPlaysTheFadeSound) {
    VL::WindowSystem::WindowManagerFade* fade = nullptr;
    {
        // The guard lives only for this block, so it is released once the canvas, window manager
        // and fade are all in place, and before the listener is created.
        Engine::DeferActivation defer;
        Engine::GameObject* object = Engine::RectTransform::Create("WindowManager")->GetGameObject();
        object->AddComponent<Engine::Canvas>();
        object->AddComponent<VL::WindowSystem::WindowManager>();
        fade = VL::WindowSystem::WindowManagerFade::Create(object->GetTransform());
    }
    auto* listener = Engine::GameObject::Create("WindowManagerAudio")->AddComponent<WindowManagerAudio>();
    listener->m_FadeClickSample = Sample("backdrop");
    StepFrames(2);  // starts and subscribes
    // Subscribing must not play anything by itself, so the sound found below can only come from
    // the tap.
    EXPECT_EQ(Sounds(), std::vector<std::string>{});
    Engine::PointerEventData tap;
    fade->OnPointerClick(tap);
    EXPECT_EQ(Sounds(), std::vector<std::string>{"backdrop"});
}

}  // namespace
}  // namespace AudioTests
