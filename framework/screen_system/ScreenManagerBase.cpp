#include "framework/screen_system/ScreenManagerBase.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeName.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace VL::ScreenSystem {

namespace {

// Gives the object's canvas, when it has one, its own sorting order and enables it.
void PrepareCanvas(Engine::Component& part, int32_t sortingOrder) {
    if (auto* canvas = part.GetComponent<Engine::Canvas>()) {
        canvas->SetOverrideSorting(true);
        canvas->SetSortingOrder(sortingOrder);
        canvas->SetEnabled(true);
    }
}

// A template has no parent, so its tree was laid out in the rectangle its root has without
// one (none at all for a page stretched over its parent); the copy under the manager has the
// manager's rectangle. The copy's parts are moved to where their anchors put them in the
// copy's rectangle, as though the tree had been laid out there: a bar anchored to the top edge
// lies along the canvas's top edge. Later changes of the canvas move them on their own.
void FollowCopiedRect(Engine::Component& part) {
    Engine::RectTransform* root = Engine::RectTransform::Of(part.GetGameObject());
    if (!root || root->ChildCount() == 0) return;
    const Engine::Vector2 pivot = root->Pivot();
    const Engine::Vector2 laidOutSize = root->SizeDelta();
    const Engine::Rect copied = root->GetRect();
    if (copied.width == laidOutSize.x && copied.height == laidOutSize.y) return;

    // A rectangle of the laid-out size at the root's pivot takes the parts over (keeping their
    // local placement), grows to the copy's rectangle, which moves them with their anchors,
    // and hands them back in their order.
    Engine::RectTransform* holder = Engine::RectTransform::Create("Layout", root);
    holder->SetAnchors(pivot, pivot);
    holder->SetPivot(pivot);
    holder->SetSizeDelta(laidOutSize);
    holder->SetAnchoredPosition({0.0f, 0.0f});
    std::vector<Engine::Transform*> parts;
    for (std::size_t i = 0; i < root->ChildCount(); ++i)
        if (Engine::Transform* child = root->GetChild(i); child != holder) parts.push_back(child);
    for (Engine::Transform* child : parts) child->SetParent(holder, false);
    holder->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    holder->SetSizeDelta({0.0f, 0.0f});
    for (Engine::Transform* child : parts) child->SetParent(root, false);
    Engine::Object::DestroyImmediate(holder->GetGameObject());
}

void SetCanvasEnabled(Screen& screen, bool enabled) {
    if (auto* canvas = screen.GetComponent<Engine::Canvas>()) canvas->SetEnabled(enabled);
}

std::string DoesNotExist(const std::type_info& type) {
    return "Screen of type '" + Engine::TypeNameOf(type) + " does not exists.";
}

}  // namespace

Screen* ScreenManagerBase::Current() const { return m_ScreenStack.empty() ? nullptr : m_ScreenStack.back().Get(); }

bool ScreenManagerBase::CanGoBack() const {
    Screen* current = Current();
    return current && (current->ScreenCanGoBack() || m_ScreenStack.size() > 1);
}

bool ScreenManagerBase::IsSwitching() const { return m_LastSwitch.IsRunning(); }

void ScreenManagerBase::SetScreenTemplates(const std::vector<Screen*>& templates) {
    m_ScreenTemplates.assign(templates.begin(), templates.end());
}

Screen* ScreenManagerBase::FindScreen(const std::type_info& screenType) const {
    for (const auto& handle : m_Screens)
        if (Screen* screen = handle.Get(); screen && typeid(*screen) == screenType) return screen;
    return nullptr;
}

void ScreenManagerBase::LogError(const std::string& message) { Engine::Log::Error(message, Host().GetGameObject()); }

Screen* ScreenManagerBase::SwitchScreen(const std::type_info& screenType, std::any context, bool animate,
                                        const std::optional<ScreenStackList>& stack) {
    Screen* screen = FindScreen(screenType);
    if (!screen) {
        LogError(DoesNotExist(screenType));
        return nullptr;
    }
    if (screen == Current()) {
        LogError("Screen of type '" + Engine::TypeNameOf(screenType) + " already visible.");
        return nullptr;
    }
    Screen* from = Current();

    if (stack) {
        // Every entry is resolved before anything changes, so that a refused list leaves the
        // stack, the contexts and the visible screen as they were.
        std::vector<Screen*> entries;
        entries.reserve(stack->size());
        for (const ScreenStackEntry& entry : *stack) {
            Screen* entryScreen = FindScreen(*entry.type);
            if (!entryScreen) {
                LogError(DoesNotExist(*entry.type));
                return nullptr;
            }
            entries.push_back(entryScreen);
        }
        m_ScreenStack.clear();
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (entries[i] == screen) {
                // The target goes on top, once: the list's own entry for it and those above go.
                for (std::size_t j = i + 1; j < entries.size(); ++j)
                    if (std::find(m_ScreenStack.begin(), m_ScreenStack.end(), entries[j]) == m_ScreenStack.end())
                        entries[j]->m_context.reset();
                break;
            }
            m_ScreenStack.emplace_back(entries[i]);
            entries[i]->m_context = NormalizedContext((*stack)[i].context);
        }
    } else if (auto at = std::find(m_ScreenStack.begin(), m_ScreenStack.end(), screen); at != m_ScreenStack.end()) {
        while (m_ScreenStack.back() != screen) {
            if (Screen* above = m_ScreenStack.back().Get()) above->m_context.reset();
            m_ScreenStack.pop_back();
        }
        m_ScreenStack.pop_back();
    }

    screen->m_context = NormalizedContext(std::move(context));
    m_ScreenStack.emplace_back(screen);
    StartSwitch(from, screen, animate);
    return screen;
}

Screen* ScreenManagerBase::GoBack(bool animate) {
    Screen* current = Current();
    if (!current) return nullptr;
    if (current->ScreenCanGoBack()) {
        current->ScreenGoBack();
        return current;
    }
    if (m_ScreenStack.size() <= 1) return nullptr;
    current->m_context.reset();
    m_ScreenStack.pop_back();
    Screen* to = Current();
    StartSwitch(current, to, animate);
    return to;
}

void ScreenManagerBase::StartSwitch(Screen* from, Screen* to, bool animate) {
    Engine::RoutineHandle previous = m_LastSwitch;
    m_LastSwitch = Host().StartRoutine(SwitchScreenRoutine(from, to, animate, previous));
}

Engine::Routine ScreenManagerBase::SwitchScreenRoutine(Engine::Handle<Screen> from, Engine::Handle<Screen> to,
                                                      bool animate, Engine::RoutineHandle previous) {
    co_await previous;
    if (from) co_await HideScreenRoutine(from, to, animate);
    NotifySwitch(from.Get(), to.Get());
    if (to) co_await ShowScreenRoutine(from, to, animate);
}

void ScreenManagerBase::NotifySwitch(Screen* from, Screen* to) {
    OnScreenSwitched(from, to);
    RefreshHUD();
    m_ScreenSwitched.Invoke(from, to);
}

Engine::Routine ScreenManagerBase::HideScreenRoutine(Engine::Handle<Screen> from, Engine::Handle<Screen> to,
                                                    bool animate) {
    Screen* screen = from.Get();
    if (!screen) co_return;
    screen->m_state = Screen::State::Hiding;
    screen->OnScreenWillHide();
    if (animate) {
        if (Engine::Routine own = screen->ScreenHideAnim(); own.Valid()) co_await std::move(own);
        if (Engine::Routine managers = ScreenHideAnim(from.Get(), to.Get()); managers.Valid())
            co_await std::move(managers);
    }
    screen = from.Get();
    if (!screen) co_return;
    screen->m_state = Screen::State::Hidden;
    screen->OnScreenDidHide();
    screen->GetGameObject()->SetActive(false);
}

Engine::Routine ScreenManagerBase::ShowScreenRoutine(Engine::Handle<Screen> from, Engine::Handle<Screen> to,
                                                    bool animate) {
    Screen* screen = to.Get();
    if (!screen) co_return;
    screen->GetGameObject()->SetActive(true);
    if (Engine::Routine before = screen->ScreenBeforeShow(); before.Valid()) {
        screen->m_state = Screen::State::BeforeShow;
        SetCanvasEnabled(*screen, false);
        co_await std::move(before);
        screen = to.Get();
        if (!screen) co_return;
        SetCanvasEnabled(*screen, true);
    }
    screen->m_state = Screen::State::Showing;
    screen->OnScreenWillShow();
    if (animate) {
        if (Engine::Routine managers = ScreenShowAnim(from.Get(), to.Get()); managers.Valid())
            co_await std::move(managers);
        if (Screen* s = to.Get()) {
            if (Engine::Routine own = s->ScreenShowAnim(); own.Valid()) co_await std::move(own);
        }
    }
    screen = to.Get();
    if (!screen) co_return;
    screen->m_state = Screen::State::Shown;
    screen->OnScreenDidShow();
}

void ScreenManagerBase::CreateScreens() {
    if (m_ScreenTemplates.empty()) return;
    Engine::Transform* parent = Host().GetTransform();
    // A copy wakes once its parts are in place (a part may take its place as it wakes).
    auto copy = [parent](const auto* original) {
        Engine::DeferActivation defer;
        auto* made = Engine::GameObject::Instantiate(original, parent);
        if (made) FollowCopiedRect(*made);
        return made;
    };
    if (ScreenHUD* hudTemplate = m_HUDTemplate.Get()) {
        m_HUD = copy(hudTemplate);
        if (ScreenHUD* hud = m_HUD.Get()) PrepareCanvas(*hud, m_HUDSortingOrder);
    }
    for (const auto& handle : m_ScreenTemplates) {
        const Screen* screenTemplate = handle.Get();
        if (!screenTemplate) continue;
        Screen* screen = copy(screenTemplate);
        if (!screen) continue;
        PrepareCanvas(*screen, m_ScreenSortingOrder);
        screen->GetGameObject()->SetActive(false);
        m_Screens.emplace_back(screen);
    }
}

void ScreenManagerBase::InitializeScreens() {
    const std::vector<Engine::Handle<Screen>> screens = m_Screens;
    for (const auto& handle : screens)
        if (Screen* screen = handle.Get()) screen->OnInitialize();
    OnShowFirstScreen();
    if (m_ScreenStack.empty() && !m_Screens.empty()) {
        if (Screen* first = m_Screens.front().Get()) SwitchScreen(typeid(*first), {}, true);
    }
}

void ScreenManagerBase::FinalizeScreens() {
    const std::vector<Engine::Handle<Screen>> screens = m_Screens;
    for (const auto& handle : screens)
        if (Screen* screen = handle.Get()) screen->OnFinalize();
}

void ScreenManagerBase::LateStep() {
    if (!m_RefreshHUD) return;
    m_RefreshHUD = false;
    if (ScreenHUD* hud = m_HUD.Get()) hud->OnScreenChanged(Current());
}

}  // namespace VL::ScreenSystem
