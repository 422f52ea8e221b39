/*
 * Supplies the meta tutorial tests with probe steps, which write down what the runner does to
 * them, and with a fixture that can run sequences made up by a test. A test names a sequence and a
 * template, loads the campaign, calls StartRunner and steps frames with RunUntil until the probes
 * or the trace show what it waits for. The campaign has to be loaded before StartRunner, because
 * the sequences are looked up in the hub by name. Template registrations and the language provider
 * are global, so TearDown puts them back.
 */
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "framework/utils/InputManager.h"
#include "game/meta_tutorial/MetaTutorial.h"
#include "game/meta_tutorial/MetaTutorialCanvas.h"
#include "game/meta_tutorial/MetaTutorialSequence.h"
#include "game/meta_tutorial/MetaTutorialStep.h"
#include "game/meta_ui/QuestionWindow.h"
#include "game/shell/SceneLoader.h"
#include "engine/io/Preferences.h"
#include "engine/ui/Canvas.h"
#include "framework/locale_system/LocaleSystem.h"
#include "framework/window_system/WindowManager.h"
#include "framework/window_system/WindowManagerFade.h"
#include "support/TempDir.h"
#include "tests/game/meta_ui/CanvasScreenTestSupport.h"
#include "../../framework/locale_system/LocaleTestSupport.h"

namespace MetaTutorialTests {

// A step that records its phases ("<name> init", "<name> run", "<name> complete", "<name>
// abort") in a shared trace and holds its run phase until released.
class ProbeStep : public MetaTutorialStep {
public:
    // Not owned; while it is null the probe records nothing.
    std::vector<std::string>* trace = nullptr;
    // Read again on each check of the wait, so a test releases the probe by setting it to false.
    bool hold = false;
    bool abortStep = false;
    bool throwOnRun = false;
    // The frame in which the step was initialised, -1 until then. Tests can compare it to see
    // which steps began together.
    int64_t startedFrame = -1;

    bool IsAbortStep() const override { return abortStep; }
    void OnAbort() override { Record("abort"); }
    void OnSequenceCompleted() override { Record("sequence completed"); }

protected:
    // An ordinary function, not a coroutine: it records at the call and returns an empty routine,
    // so there is nothing to wait for.
    Engine::Routine OnInitialize() override {
        startedFrame = Engine::Time::FrameCount();
        Record("init");
        return {};
    }
    Engine::Routine OnRun() override { return Run(); }

private:
    Engine::Routine Run() {
        Record("run");
        // Thrown before the wait, so a probe that is meant to break does so even if it is also
        // held.
        if (throwOnRun) throw std::runtime_error("probe broke");
        // The wait may outlast the step, for instance when a test destroys the runner. The
        // condition therefore captures a handle instead of this, and a dead handle ends the wait;
        // nothing after it touches the step.
        const Engine::Handle<ProbeStep> self(this);
        Engine::WaitUntil released([self] { return !self || !self->hold; });
        co_await released;
    }
    // A probe on an object called "Hold" adds "Hold run" when its run phase begins.
    void Record(const char* what) {
        if (trace) trace->push_back(SceneObjectName() + " " + what);
    }
};

// The campaign and the screens' stand-ins, with meta-tutorial sequences written as assets and
// a runner built from the game's tutorial canvas in the current scene.
class MetaTutorialTest : public MetaScreenTests::CanvasScreenTest {
protected:
    void SetUp() override {
        CanvasScreenTest::SetUp();
        // One registration has to add both groups of classes, as the sequences are loaded along
        // with the campaign's objects.
        VL::MetaSystem::MetaReflection::SetRegistration([](VL::MetaSystem::MetaReflection::TypeTable& table) {
            ProgressionTests::RegisterCampaignClasses(table);
            AddMetaTutorialObjects(table);
        });
        Engine::Preferences::ResetForTests(prefs.Path());
        // Fixes the language to English, so the texts do not depend on the machine. The former
        // provider is kept for TearDown.
        previousProvider = VL::Utils::Platform::SetLanguageProvider(
            [] { return std::optional<Engine::LocaleCodes>(Engine::LocaleCodes{"en", "EN", ""}); });
        // Holds activation back for the rest of the set-up, so the locale system has its texts
        // before it wakes.
        Engine::DeferActivation defer;
        auto* locale = Engine::GameObject::Create("LocaleSystem")->AddComponent<VL::LocaleSystem::LocaleSystem>();
        locale->SetLocales({LocaleTestSupport::MakeLocale("en", "", 0, Texts())});
        Engine::GameObject* object = Engine::RectTransform::Create("WindowManager")->GetGameObject();
        object->AddComponent<Engine::Canvas>();
        windows = object->AddComponent<VL::WindowSystem::WindowManager>();
        VL::WindowSystem::WindowManagerFade::Create(object->GetTransform());
    }
    // The lines the tests show: "Line.<n>" is n letters long.
    static std::vector<std::pair<std::string, std::string>> Texts() {
        std::vector<std::pair<std::string, std::string>> texts;
        for (int n : {5, 10, 25, 29, 30, 59, 60}) texts.emplace_back("Line." + std::to_string(n), std::string(n, 'a'));
        // Two visible letters in nine characters, for telling the length of the markup from the
        // length of the shown text.
        texts.emplace_back("Line.Bold", "<b>ab</b>");
        texts.emplace_back("Speaker.Mechanic", "Mechanic");
        return texts;
    }
    void TearDown() override {
        VL::Utils::Platform::SetLanguageProvider(std::move(previousProvider));
        // The builders may capture the test, so none may stay registered after it.
        for (const std::string& name : templates) MetaTutorialSequence::UnregisterStepsTemplate(name);
        // Goes through the handle because a test may have destroyed the runner itself, which would
        // leave the plain pointer dangling.
        if (MetaTutorial* live = runnerHandle.Get()) Engine::Object::DestroyImmediate(live->GetGameObject());
        CanvasScreenTest::TearDown();
    }

    // A sequence asset playing the template `steps`, with its requirements.
    void WriteSequence(const std::string& name, const std::string& steps, std::vector<std::string> requiredStages = {},
                       std::vector<std::string> requiredTutorials = {}) {
        WriteMeta(name, "MetaTutorialSequence",
                  {{"steps", steps}, {"requiredStages", requiredStages}, {"requiredTutorials", requiredTutorials}});
    }
    void Template(const std::string& name, MetaTutorialSequence::StepsTemplate build) {
        // Remembered so that TearDown can unregister it.
        templates.push_back(name);
        MetaTutorialSequence::RegisterStepsTemplate(name, std::move(build));
    }
    // A probe on an object of its own under `parent`.
    ProbeStep* Probe(Engine::Transform* parent, const std::string& name) {
        auto* step = Engine::GameObject::Create(name, parent)->AddComponent<ProbeStep>();
        step->trace = &trace;
        return step;
    }
    MetaTutorialSequence* Sequence(const std::string& name) const {
        // Gives null if the name belongs to an object of another class.
        return dynamic_cast<MetaTutorialSequence*>(hub->FindObject(name));
    }

    // The runner over the named sequences; steps until it has initialised.
    MetaTutorial* StartRunner(const std::vector<std::string>& sequences,
                              const std::function<void(MetaTutorial&)>& setUp = {}) {
        // The results are dropped: the calls only make sure that both exist before the runner is
        // built.
        VL::Utils::InputManager::Instance();
        SceneLoader::EarlyInstance();
        {
            Engine::DeferActivation defer;
            runner = MetaTutorialCanvas::Build();
            // The list and the caller's changes are made while activation is held back, so the
            // runner wakes with them in place.
            for (const std::string& name : sequences) runner->m_sequences.emplace_back(Sequence(name));
            if (setUp) setUp(*runner);
        }
        runnerHandle = runner;
        StepFrames(3);
        return runner;
    }
    // The campaign loaded, the question window listed, and a runner without sequences, finished.
    void StartIdleRunner() {
        windows->SetWindowTemplates({QuestionWindow::BuildTemplate()});
        LoadCampaign();
        StartRunner({});
        // In a helper a failed assertion returns only from the helper; the test goes on with the
        // failure recorded.
        ASSERT_TRUE(RunUntil([this] { return runner->Finished(); }, 1.0f));
    }
    // The probe whose object was created as `name`, under the runner's steps.
    ProbeStep* Find(const std::string& name) const {
        // Gives null as long as the steps are not built, so callers waiting for a probe test the
        // result before using it.
        for (ProbeStep* step : Engine::Runtime::Current()->FindObjectsOfType<ProbeStep>(true))
            if (step->SceneObjectName() == name) return step;
        return nullptr;
    }
    bool RunUntil(const std::function<bool()>& condition, float seconds = 10.0f) {
        // Turns seconds into steps at 60 per second: 1.0 allows 60 steps, 2.0 allows 120. The
        // condition is checked before each step, so one that already holds costs no frame, and
        // once more after the last.
        for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) {
            if (condition()) return true;
            Step();
        }
        return condition();
    }
    // The back-key handler that would take the key now.
    bool BackKeyTaken() const { return runner && runner->IsCapturingCancel(); }

    std::vector<std::string> trace;
    std::vector<std::string> templates;
    VL::WindowSystem::WindowManager* windows = nullptr;
    TestSupport::TempDir prefs;
    VL::Utils::Platform::LanguageProvider previousProvider;
    MetaTutorial* runner = nullptr;
    Engine::Handle<MetaTutorial> runnerHandle;
};

}  // namespace MetaTutorialTests
