/*
 * Checks how long an audio service registered with BattleServices stays readable. One fake is an
 * engine component and the other a plain object, so the tests compare destroying the owner with an
 * explicit reset. The registration is static and outlives a test, which is why the fixture clears
 * it in TearDown.
 */
#include <gtest/gtest.h>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "game/battle/BattleServices.h"
#include "support/EngineTest.h"

namespace {

class ComponentAudio : public Engine::Component, public IBattleAudio {
public:
    bool IsInitialized() const override { return true; }
    SoundHandlePtr Play(const SoundSample&) override { return nullptr; }
    SoundSample LoadSample(const std::string&) override { return nullptr; }
};

class PlainAudio : public IBattleAudio {
public:
    bool IsInitialized() const override { return true; }
    SoundHandlePtr Play(const SoundSample&) override { return nullptr; }
    SoundSample LoadSample(const std::string&) override { return nullptr; }
};

class BattleServicesTest : public TestSupport::EngineTest {
protected:
    void TearDown() override { BattleServices::Reset(); }
};

TEST_F(BattleServicesTest, AServiceOnADestroyedComponentReadsAsAbsent) {
    auto* audio = Engine::GameObject::Create("Audio")->AddComponent<ComponentAudio>();
    BattleServices::SetAudio(audio);
    EXPECT_EQ(BattleServices::Audio(), audio);

    // The test does not clear the slot itself: destroying the game object takes its component
    // along, and Audio() must then give null.
    Engine::Object::DestroyImmediate(audio->GetGameObject());
    EXPECT_EQ(BattleServices::Audio(), nullptr);
}

TEST_F(BattleServicesTest, APlainServiceStaysUntilCleared) {
    PlainAudio audio;
    BattleServices::SetAudio(&audio);
    EXPECT_EQ(BattleServices::Audio(), &audio);
    BattleServices::Reset();
    EXPECT_EQ(BattleServices::Audio(), nullptr);
}

}  // namespace
