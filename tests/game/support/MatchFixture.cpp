/*
 * Runs the real match director, and on request the time manager, inside the test arena, with
 * probes and fakes that write to one shared trace. BuildMatch must come before Spawn or
 * RecordMatchEvents, because it creates the arena and sets match. Tests then read the order of
 * pauses, window changes and match events from that trace.
 */
#include "tests/game/support/MatchFixture.h"

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "framework/utils/Singleton.h"

namespace ArenaTest {

bool ProbePausable::Pause(bool isComplete) {
    // A pause of a kind this probe does not act on changes nothing: with soft true and complete
    // false, Pause(true) returns false and leaves both paused and the log alone.
    if (!(isComplete ? complete : soft)) return false;
    if (paused && !repeats) return false;
    paused = true;
    if (log) log->Add("pause " + name + (isComplete ? " complete" : " soft"));
    return true;
}

void ProbePausable::Unpause() {
    paused = false;
    if (log) log->Add("unpause " + name);
}

void FakePauseWindow::Open(std::function<void()> closed) {
    open = true;
    ++opened;
    onClosed = std::move(closed);
    if (log) log->Add("window open");
}

void FakePauseWindow::Close() {
    if (!open) return;
    open = false;
    if (log) log->Add("window closed");
    // The callback is moved out and the member cleared before the call, so a callback that opens
    // the window again can store a new one without losing it. The open check above keeps a second
    // Close from running it twice.
    auto callback = std::move(onClosed);
    onClosed = nullptr;
    if (callback) callback();
}

MatchFixture::MatchFixture() : window(std::make_shared<FakePauseWindow>()) {
    // Singletons are reset here and in the destructor, so state does not pass between tests in
    // either direction.
    VL::Utils::Singleton<>::ResetForTests();
    window->log = &trace;
}

MatchFixture::~MatchFixture() { VL::Utils::Singleton<>::ResetForTests(); }

void MatchFixture::BuildMatch(int waves, bool withTimeManager) {
    BuildArena();
    Engine::GameObject* directorObject = Engine::GameObject::Create("Match");
    {
        // The meta flag, waves and pause window are all set before this scope ends, and the first
        // Step comes after it.
        Engine::DeferActivation defer;
        match = directorObject->AddComponent<MatchManager>();
        match->m_useDataFromMeta = false;
        for (int i = 0; i < waves; ++i) match->m_enemyWaves.push_back(std::make_shared<CarWave>());
        match->SetPauseWindow(window);
    }
    if (withTimeManager) {
        Engine::GameObject* planeObject = Engine::GameObject::Create("FadePlane");
        plane = planeObject->AddComponent<Engine::MeshRenderer>();
        plane->SetSharedMaterial(Engine::Material::Create("Fade"));
        planeObject->SetActive(false);
        Engine::DeferActivation defer;
        time = Engine::GameObject::Create("TimeManager")->AddComponent<TimeManager>();
        time->m_fadePlane = plane;
    }
    Step();
}

Car* MatchFixture::Spawn(bool ally, const std::string& model) {
    CarSetup setup;
    setup.model = model;
    setup.ally = ally;
    setup.triggers = {"Interrupt"};
    CarContainer* templateContainer = MakeCarTemplate(setup);
    // The fade goes on the template before the spawn, so that the car made from it has one for
    // FadeOf to find.
    templateContainer->GetGameObject()->AddComponent<FakeMaterialFade>();
    CarToSpawn record;
    record.template_ = templateContainer;
    Car* car = match->SpawnCar(record, ally);
    Step();
    return car;
}

ProbePausable* MatchFixture::AddProbe(const std::string& name, bool soft, bool complete, bool repeats) {
    auto* probe = Engine::GameObject::Create(name)->AddComponent<ProbePausable>();
    probe->log = &trace;
    probe->name = name;
    probe->soft = soft;
    probe->complete = complete;
    probe->repeats = repeats;
    return probe;
}

FakeMaterialFade* MatchFixture::FadeOf(Car* car) { return car->Container()->GetComponent<FakeMaterialFade>(); }

bool MatchFixture::AnimatesOnRealTime(Car* car) {
    Engine::Animator* animator = car->Animation() ? car->Animation()->CarAnimator() : nullptr;
    return animator && animator->UpdateMode() == Engine::AnimatorUpdateMode::UnscaledTime;
}

void MatchFixture::RecordMatchEvents() {
    // Each handler copies flag, because the handlers run after this function has returned.
    auto flag = [](bool b) { return std::string(b ? "true" : "false"); };
    bus->OnMatchPaused.Add([this, flag](bool complete) { trace.Add("paused " + flag(complete)); });
    bus->OnMatchUnpaused.Add([this, flag](bool complete) { trace.Add("unpaused " + flag(complete)); });
    bus->OnMatchEnded.Add([this] { trace.Add("ended"); });
    bus->OnWaveCleared.Add([this] { trace.Add("cleared"); });
}

}  // namespace ArenaTest
