/*
 * Plays the game by looking up selectables, sending pointer reports and stepping the runtime one
 * frame at a time. Find picks one selectable by name or text, and Reachable asks the event system
 * whether a tap at its centre would land on it; Click and ClickObject repeat that test frame by
 * frame before TapAt sends the press. Frames advance only through Step, so its stop condition and
 * frame counters cover every wait and tap. The meta and arena queries compare the active scene's
 * name first and ask the managers only when it matches.
 */
#include "harness/TestPlayer.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/input/Pointer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/RichTextLabel.h"
#include "engine/ui/Selectable.h"
#include "framework/window_system/Window.h"
#include "framework/window_system/WindowManager.h"
#include "harness/MetaTutorialMoves.h"
#include "harness/StageRunner.h"
#include "game/battle/MatchManager.h"
#include "game/meta_tutorial/MetaTutorial.h"
#include "game/scenes/GameScenes.h"
#include "game/shell/SceneLoader.h"

namespace {

std::string ActiveScene() {
    Engine::Scene* scene = Engine::SceneManager::GetActiveScene();
    return scene ? scene->Name() : std::string();
}

// The selectable shows the text on a label of its own (not one of a nested selectable's).
bool ShowsText(const Engine::Selectable* selectable, std::string_view text) {
    for (Engine::RichTextLabel* label : selectable->GetGameObject()->GetComponentsInChildren<Engine::RichTextLabel>()) {
        if (label->GetGameObject()->GetComponentInParent<Engine::Selectable>() != selectable) continue;
        if (label->PlainText() == text) return true;
    }
    return false;
}

// The walk starts at the object itself, so an object counts as below itself. A null object gives
// false.
bool IsBelow(const Engine::GameObject* object, const Engine::GameObject* ancestor) {
    for (const Engine::Transform* t = object ? object->GetTransform() : nullptr; t; t = t->Parent())
        if (t->GetGameObject() == ancestor) return true;
    return false;
}

// A window is opening or closing: a person waits until it stands before tapping into it.
bool WindowMoving() {
    // Without a window manager nothing can be moving, so taps need not wait.
    if (!VL::WindowSystem::WindowManager::Initialized()) return false;
    VL::WindowSystem::Window* top = VL::WindowSystem::WindowManager::Instance()->GetTopWindow();
    return top && top->state() != VL::WindowSystem::Window::State::Opened;
}

}  // namespace

void TestPlayer::Step(int frames) {
    for (int i = 0; i < frames; ++i) {
        // Tested before each frame, so the frame that would follow is neither run nor counted. If
        // the condition turns true during the second frame of Step(3), two frames are counted and
        // the third turn throws.
        if (stopWhen && stopWhen()) throw Stopped{};
        // Only the runtime's step lies between the two readings; the time spent in stopWhen is
        // left out.
        const double before = StageRunner::ThreadSeconds();
        m_runtime.Step(frameSeconds);
        longestFrameSeconds = std::max(longestFrameSeconds, StageRunner::ThreadSeconds() - before);
        ++framesStepped;
    }
}

bool TestPlayer::StepUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        Step();
    }
    // One more check after the last frame, so that a result of that frame still counts. With
    // maxFrames 0 this is the only check and no frame runs.
    return done();
}

std::vector<Engine::Selectable*> TestPlayer::Clickable() const {
    std::vector<Engine::Selectable*> found;
    for (Engine::Selectable* selectable : m_runtime.FindObjectsOfType<Engine::Selectable>())
        if (selectable->IsActiveAndEnabled() && selectable->IsInteractable()) found.push_back(selectable);
    return found;
}

std::vector<Engine::Selectable*> TestPlayer::FindAll(std::string_view nameOrText) const {
    std::vector<Engine::Selectable*> found;
    for (Engine::Selectable* selectable : Clickable())
        if (selectable->GetGameObject()->Name() == nameOrText || ShowsText(selectable, nameOrText)) found.push_back(selectable);
    return found;
}

// Searches by rect transform instead of by selectable, so being interactable or uncovered plays no
// part here.
std::vector<Engine::GameObject*> TestPlayer::FindObjects(std::string_view name) const {
    std::vector<Engine::GameObject*> found;
    for (Engine::RectTransform* rect : m_runtime.FindObjectsOfType<Engine::RectTransform>())
        if (rect->GetGameObject()->Name() == name) found.push_back(rect->GetGameObject());
    return found;
}

Engine::Selectable* TestPlayer::Find(std::string_view nameOrText) const {
    Engine::Selectable* found = nullptr;
    Engine::Selectable* reachable = nullptr;
    // Later matches overwrite earlier ones, separately for all matches and for the reachable ones.
    // With two matches of which only the first can be reached, found is the second and reachable
    // the first, and the first is returned. When none can be reached the last match is returned,
    // so a result is no promise that a tap would land.
    for (Engine::Selectable* selectable : Clickable()) {
        if (selectable->GetGameObject()->Name() != nameOrText && !ShowsText(selectable, nameOrText)) continue;
        found = selectable;
        if (Reachable(selectable->GetGameObject())) reachable = selectable;
    }
    return reachable ? reachable : found;
}

std::string TestPlayer::DescribeClickable() const {
    std::string line = "can be pressed:";
    for (Engine::Selectable* selectable : Clickable()) {
        line += " '" + selectable->GetGameObject()->Name() + "'";
        // Only the first non-empty label of the selectable's own is quoted, to keep the line
        // short.
        for (Engine::RichTextLabel* label : selectable->GetGameObject()->GetComponentsInChildren<Engine::RichTextLabel>())
            if (label->GetGameObject()->GetComponentInParent<Engine::Selectable>() == selectable && !label->PlainText().empty()) {
                line += "(\"" + label->PlainText() + "\")";
                break;
            }
        // The same test Click waits on, so a failure message shows which candidates were covered.
        if (!Reachable(selectable->GetGameObject())) line += "(covered)";
    }
    const std::string window = TopWindow();
    if (!window.empty()) line += "; top window '" + window + "'";
    if (auto role = CurrentScreen()) line += std::string("; screen ") + ToString(*role);
    return line + "; scene '" + ActiveScene() + "'";
}

Engine::Vector2 TestPlayer::CentreOf(const Engine::GameObject* object) {
    auto* rect = dynamic_cast<const Engine::RectTransform*>(object->GetTransform());
    // An object without a rect has no centre to project and gets a default point.
    if (!rect) return {};
    const auto corners = rect->GetWorldCorners();
    // Corners 0 and 2 lie diagonally opposite, so their mean is the centre even for a rotated
    // rect: (100, 40) and (300, 100) give (200, 70).
    const Engine::Vector3 centre = (corners[0] + corners[2]) * 0.5f;
    const Engine::Canvas* canvas = object->GetComponentInParent<Engine::Canvas>();
    const Engine::Canvas* root = canvas ? canvas->RootCanvas() : nullptr;
    return Engine::RectTransformUtility::WorldToScreenPoint(root ? root->EventCamera() : nullptr, centre);
}

bool TestPlayer::Reachable(const Engine::GameObject* object) {
    Engine::EventSystem* events = Engine::EventSystem::Current();
    if (!events || !object) return false;
    const std::vector<Engine::RaycastResult> hits = events->RaycastAll(CentreOf(object));
    // A hit on a child, such as the button's label, counts as a hit on the object. No hit at all
    // means not reachable.
    return !hits.empty() && IsBelow(hits.front().gameObject.Get(), object);
}

void TestPlayer::TapAt(Engine::Vector2 screen) {
    Engine::Pointer::Move(screen);
    Engine::Pointer::Down(screen);
    // The press gets a frame of its own before the release is reported; the second step lets the
    // release be handled before the caller looks at the result.
    Step();
    Engine::Pointer::Up(screen);
    Step();
}

bool TestPlayer::Click(std::string_view nameOrText, int maxFrames) {
    // Tries once more than it steps: maxFrames 240 gives up to 241 tries with 240 frames between
    // them, and 0 gives a single try without waiting.
    for (int i = 0; i <= maxFrames; ++i) {
        // Looked up anew on every turn, since a frame may have replaced or hidden the earlier
        // match.
        Engine::Selectable* selectable = Find(nameOrText);
        if (selectable && Reachable(selectable->GetGameObject()) && !WindowMoving()) {
            TapAt(CentreOf(selectable->GetGameObject()));
            lastError.clear();
            return true;
        }
        if (i < maxFrames) Step();
    }
    lastError = "no '" + std::string(nameOrText) + "' to press (" + DescribeClickable() + ")";
    return false;
}

bool TestPlayer::ClickObject(Engine::GameObject* object, int maxFrames) {
    // The object may be destroyed while frames pass. The handle then turns empty, which ends the
    // wait early and puts "(gone)" in the error; a null object ends the same way without a step.
    Engine::Handle<Engine::GameObject> target(object);
    for (int i = 0; i <= maxFrames && target; ++i) {
        // The object comes from the caller and not from Clickable, so its being active has to be
        // checked here.
        if (target->ActiveInHierarchy() && Reachable(target.Get()) && !WindowMoving()) {
            TapAt(CentreOf(target.Get()));
            lastError.clear();
            return true;
        }
        if (i < maxFrames) Step();
    }
    lastError = std::string("the object '") + (target ? target->Name() : std::string("(gone)")) +
                "' could not be pressed (" + DescribeClickable() + ")";
    return false;
}

void TestPlayer::PressBack() {
    Engine::Input::PressKey(Engine::KeyCode::Escape);
    Step();
}

bool TestPlayer::FollowMetaTutorial() {
    const MetaTutorialMove move = MetaTutorialMove::Next();
    if (move.kind == MetaTutorialMove::Kind::None) return false;
    TapAt(move.at);
    // Adding 0.5 rounds to the nearest whole frame, so a quotient just below a whole number does
    // not lose one: half a second at 60 frames a second would be 30 frames. At least one frame is
    // waited even when frameSeconds is long.
    if (move.kind == MetaTutorialMove::Kind::Arrow)
        Step(std::max(1, static_cast<int>(MetaTutorialMove::ArrowSettleSeconds / frameSeconds + 0.5f)));
    return true;
}

bool TestPlayer::MetaTutorialLeads() {
    if (ActiveScene() != GameScenes::MetaScene || !MetaTutorial::Instantiated()) return false;
    const MetaTutorial* runner = MetaTutorial::EarlyInstance();
    // The fade grows in while the first line already shows.
    return runner->CurrentSequence() && (runner->IsFadeActive() || MetaTutorialMove::Next().kind != MetaTutorialMove::Kind::None);
}

bool TestPlayer::InMetaAndIdle() const {
    return ActiveScene() == GameScenes::MetaScene && StageRunner::LoaderIdle() && CanvasScreenManager::Initialized() &&
           CanvasScreenManager::Instance()->Current();
}

bool TestPlayer::InArena() const {
    return ActiveScene() == GameScenes::ArenaScene && StageRunner::LoaderIdle() && MatchManager::Initialized();
}

std::optional<CanvasScreenManager::ScreenRole> TestPlayer::CurrentScreen() const {
    if (ActiveScene() != GameScenes::MetaScene || !CanvasScreenManager::Initialized()) return std::nullopt;
    CanvasScreenManager* manager = CanvasScreenManager::Instance();
    // Roles are tried in the order of the enum and the first current one wins. The loader is not
    // asked, so a role may be given while it is still busy; OnScreen adds that condition.
    for (int32_t r = 0; r < static_cast<int32_t>(CanvasScreenManager::ScreenRole::Count); ++r) {
        const auto role = static_cast<CanvasScreenManager::ScreenRole>(r);
        if (manager->IsScreenCurrent(role)) return role;
    }
    return std::nullopt;
}

bool TestPlayer::OnScreen(CanvasScreenManager::ScreenRole role) const {
    // InMetaAndIdle comes first because it establishes that the manager exists. An empty
    // CurrentScreen equals no role, so it needs no test of its own.
    return InMetaAndIdle() && !CanvasScreenManager::Instance()->IsSwitching() && CurrentScreen() == role;
}

// Names the top window in whatever state it is, also while it opens or closes; WindowMoving tells
// those states apart.
std::string TestPlayer::TopWindow() const {
    if (!VL::WindowSystem::WindowManager::Initialized()) return {};
    VL::WindowSystem::Window* top = VL::WindowSystem::WindowManager::Instance()->GetTopWindow();
    return top ? top->GetGameObject()->Name() : std::string();
}
