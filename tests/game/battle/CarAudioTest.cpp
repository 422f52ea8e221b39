/*
 * Checks which sounds a car may start and how they are paused, stopped and released. CarAudio
 * plays through the arena's fake sounds, which write play, pause, stop and detach entries to the
 * shared trace, so the order of the calls can be compared as text. Sounds are started as regular
 * or interruptible, and that choice decides what an interrupt or the car's death does to them.
 */
#include <gtest/gtest.h>

#include "tests/game/support/ArenaFixture.h"

namespace {

using ArenaTest::ArenaFixture;
using ArenaTest::FakeSound;

class CarAudioTest : public ArenaFixture {
protected:
    Car* car = nullptr;
    CarAudio* audio = nullptr;
    void SetUp() override {
        BuildArena();
        car = PlaceCar(CarSetup{});
        audio = car->Audio();
        ASSERT_TRUE(audio->IsInitializedForSounds());
        trace.Take();
    }
    // The cast is unchecked and relies on the handle coming from the arena's fake audio. The
    // pointer is borrowed, so the handle must outlive its use.
    static FakeSound* Fake(const SoundHandlePtr& h) { return static_cast<FakeSound*>(h.get()); }
};

TEST_F(CarAudioTest, OneSampleStartsOnceWithinTheRepeatIntervalWhateverTheList) {
    EXPECT_TRUE(audio->Play(Sample("Shot"), false));
    // The second argument marks a sound as interruptible. Changing it does not get round the
    // repeat interval, which goes by sample: Shot is refused, Engine may start.
    EXPECT_FALSE(audio->Play(Sample("Shot"), true));
    EXPECT_TRUE(audio->Play(Sample("Engine"), false));
    EXPECT_FALSE(audio->Play(nullptr, false));
    EXPECT_EQ(trace.Take(), (std::vector<std::string>{"play Shot", "play Engine"}));
    Step();
    EXPECT_TRUE(audio->Play(Sample("Engine"), false));
}

TEST_F(CarAudioTest, AFrozenBattleStillLetsTheSameSamplePlayAgainOnRealTime) {
    // Scaled time stands still here, so the second Charge can start only if the interval is
    // measured in real time.
    Engine::Time::SetTimeScale(0.0f);
    EXPECT_TRUE(audio->Play(Sample("Charge"), true));
    Step();
    EXPECT_TRUE(audio->Play(Sample("Charge"), true));
}

TEST_F(CarAudioTest, NothingPlaysBeforeTheSoundsAreInitialised) {
    CarSetup s;
    s.model = "Late";
    CarToSpawn record;
    record.template_ = MakeCarTemplate(s);
    // Cleared before the spawn so that the new car does not find the sounds ready; it picks up the
    // change in a later step.
    timeScale.initialized = false;
    Car* late = director.SpawnCar(record, true);
    Step();
    EXPECT_FALSE(late->Audio()->IsInitializedForSounds());
    EXPECT_FALSE(late->Audio()->Play(Sample("Shot"), false));
    timeScale.initialized = true;
    Step();
    EXPECT_TRUE(late->Audio()->Play(Sample("Shot"), false));
}

TEST_F(CarAudioTest, PitchFollowsTheTimeScaleWhileAnotherCarPrepares) {
    Car* other = PlaceCar(CarSetup{});
    auto mine = audio->Play(Sample("Idle"), false);
    auto theirs = other->Audio()->Play(Sample("Idle"), false);
    timeScale.lastPreparingCar = other;
    Engine::Time::SetTimeScale(0.1f);
    Step();
    // The car that is not preparing is slowed to the time scale of 0.1, while the preparing one
    // keeps its normal pitch.
    EXPECT_FLOAT_EQ(Fake(mine)->pitch, 0.1f);
    EXPECT_FLOAT_EQ(Fake(theirs)->pitch, 1.0f);
    timeScale.lastPreparingCar = nullptr;
    Engine::Time::SetTimeScale(1.0f);
    Step();
    EXPECT_FLOAT_EQ(Fake(mine)->pitch, 1.0f);
}

TEST_F(CarAudioTest, FinishedSoundsAreReleasedInTheLateStep) {
    auto h = audio->Play(Sample("Shot"), false);
    Fake(h)->playing = false;
    Step();
    EXPECT_TRUE(audio->AudioHandles().empty());
    EXPECT_EQ(trace.Take(), (std::vector<std::string>{"play Shot", "detach Shot"}));
}

TEST_F(CarAudioTest, InterruptsStopOnlyInterruptibleSounds) {
    auto regular = audio->Play(Sample("Engine"), false);
    auto charge = audio->Play(Sample("Charge"), true);
    trace.Take();
    // Engine is named in the list but was started as regular, so it plays on; the null entry is
    // skipped.
    audio->InterruptSounds({Sample("Engine"), nullptr});
    EXPECT_TRUE(trace.Take().empty());
    EXPECT_TRUE(car->TryToInterrupt());
    EXPECT_EQ(trace.Take(), (std::vector<std::string>{"weapons Ally_0_Tank cancel true", "stop Charge", "detach Charge"}));
    EXPECT_TRUE(regular->IsPlaying());
    EXPECT_TRUE(audio->Stop(regular));
    // The first Stop already let go of the handle, so a second one finds nothing.
    EXPECT_FALSE(audio->Stop(regular));
}

TEST_F(CarAudioTest, ACompletePausePausesPlayingSoundsAndReleasesFinishedOnes) {
    auto playing = audio->Play(Sample("Engine"), false);
    auto ended = audio->Play(Sample("Shot"), true);
    Fake(ended)->playing = false;
    trace.Take();
    EXPECT_FALSE(audio->Pause(false));
    EXPECT_TRUE(audio->Pause(true));
    EXPECT_FALSE(audio->Pause(true));
    EXPECT_EQ(trace.Take(), (std::vector<std::string>{"pause Engine", "detach Shot"}));
    Step();
    EXPECT_TRUE(trace.Take().empty()) << "the late step rests while paused";
    audio->Unpause();
    EXPECT_EQ(trace.Take(), (std::vector<std::string>{"resume Engine"}));
    EXPECT_TRUE(playing->IsPlaying());
}

TEST_F(CarAudioTest, DisablingReleasesEverySoundAndDestroyingStopsThem) {
    audio->Play(Sample("Engine"), false);
    audio->Play(Sample("Charge"), true);
    trace.Take();
    audio->SetEnabled(false);
    // Interruptible sounds are released before regular ones, the reverse of the order they were
    // started in here.
    EXPECT_EQ(trace.Take(), (std::vector<std::string>{"detach Charge", "detach Engine"}));
    audio->SetEnabled(true);
    Step();
    audio->Play(Sample("Engine"), false);
    audio->Play(Sample("Charge"), true);
    trace.Take();
    Engine::Object::DestroyImmediate(audio);
    EXPECT_EQ(trace.Take(), (std::vector<std::string>{"detach Charge", "detach Engine"}))
        << "OnDisable runs before OnDestroy, so nothing is left to stop";
}

TEST_F(CarAudioTest, DeathStopsTheInterruptibleSoundsAndLetsTheExplosionPlayOut) {
    settingsManager->Data()->carExplosionSFX = "Boom";
    audio->Play(Sample("Charge"), true);
    trace.Take();
    car->Die();
    // Charge is stopped and then detached, but Boom is only detached, so it plays on without the
    // car.
    EXPECT_EQ(trace.Take(), (std::vector<std::string>{"play Boom", "destroyed Ally_0_Tank", "stop Charge", "detach Charge",
                                                      "detach Boom"}));
    ASSERT_EQ(PlayingSounds().size(), 1u);
    EXPECT_EQ(PlayingSounds()[0]->Name(), "Boom");
}

}  // namespace
