#include "game/meta_ui/CanvasScreenManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/tween/UiTweens.h"
#include "framework/meta_system/Meta.h"
#include "framework/utils/InputManager.h"
#include "framework/window_system/WindowManager.h"
#include "game/progression/MetaFight.h"
#include "game/progression/MetaStage.h"
#include "game/meta_ui/QuestionWindow.h"
#include "game/shell/SceneLoader.h"

using VL::ScreenSystem::Screen;
using Role = CanvasScreenManager::ScreenRole;

const char* ToString(CanvasScreenManager::ScreenRole role) {
    switch (role) {
        case Role::Hub: return "Hub";
        case Role::MetaMap: return "MetaMap";
        case Role::Stage: return "Stage";
        case Role::SelectTeam: return "SelectTeam";
        case Role::Collection: return "Collection";
        case Role::Shop: return "Shop";
        case Role::Vehicle: return "Vehicle";
        case Role::Rewards: return "Rewards";
        case Role::Cheats: return "Cheats";
        case Role::Count: break;
    }
    return "?";
}

void CanvasScreenManager::AddScreenTemplate(CanvasScreen* screenTemplate, std::optional<ScreenRole> role) {
    if (!screenTemplate) return;
    m_templates.emplace_back(screenTemplate);
    std::vector<Screen*> templates;
    for (const auto& handle : m_templates)
        if (Screen* t = handle.Get()) templates.push_back(t);
    SetScreenTemplates(templates);
    if (role && *role != Role::Count) m_roleTypes[static_cast<std::size_t>(*role)] = &typeid(*screenTemplate);
}

const std::type_info* CanvasScreenManager::RoleType(ScreenRole role) const {
    if (role == Role::Count) return nullptr;
    return m_roleTypes[static_cast<std::size_t>(role)];
}

bool CanvasScreenManager::IsInRole(const Screen* screen, ScreenRole role) const {
    const std::type_info* type = RoleType(role);
    return screen && type && typeid(*screen) == *type;
}

bool CanvasScreenManager::IsScreenCurrent(ScreenRole role) const { return IsInRole(Current(), role); }

Screen* CanvasScreenManager::FindCreated(const std::type_info& type) const {
    for (const auto& handle : Screens())
        if (Screen* screen = handle.Get(); screen && typeid(*screen) == type) return screen;
    return nullptr;
}

CanvasScreen* CanvasScreenManager::GetScreen(ScreenRole role) const {
    const std::type_info* type = RoleType(role);
    return type ? dynamic_cast<CanvasScreen*>(FindCreated(*type)) : nullptr;
}

CanvasScreen* CanvasScreenManager::SwitchScreen(ScreenRole role, std::any context, bool animate,
                                                const std::optional<ScreenStackList>& stack) {
    const std::type_info* type = RoleType(role);
    if (!type) {
        Engine::Log::Error(std::string("No screen is registered as the ") + ToString(role) + " screen.", GetGameObject());
        return nullptr;
    }
    return dynamic_cast<CanvasScreen*>(ScreenManagerBase::SwitchScreen(*type, std::move(context), animate, stack));
}

std::optional<CanvasScreenManager::ScreenStackEntry> CanvasScreenManager::RoleEntry(ScreenRole role,
                                                                                    std::any context) const {
    const std::type_info* type = RoleType(role);
    if (!type) return std::nullopt;
    return ScreenStackEntry(*type, std::move(context));
}

Engine::Routine CanvasScreenManager::OnInitialize() {
    // The screens are created first; the first one is chosen only once the saved progress (and
    // with it the fight record) has been read. A scene run without the meta hub (a development
    // shell) does not wait for one that never comes: asking for it would make an empty one.
    ScreenManager<CanvasScreenManager>::OnInitialize();
    if (VL::MetaSystem::Meta::Instantiated()) co_await VL::MetaSystem::Meta::WaitUntilInitialized();
}

void CanvasScreenManager::OnAfterInitialize() {
    // The scene opens behind an opaque overlay, which the first screen's show fades out; it is
    // made opaque before that first switch starts.
    if (Engine::CanvasGroup* fade = m_FadeGroup.Get()) {
        fade->SetAlpha(1.0f);
        fade->GetGameObject()->SetActive(true);
    }
    ScreenManager<CanvasScreenManager>::OnAfterInitialize();
    VL::Utils::InputManager::AddCancelHandler(this);
}

void CanvasScreenManager::OnFinalize() {
    VL::Utils::InputManager::RemCancelHandler(this);
    ScreenManager<CanvasScreenManager>::OnFinalize();
}

Engine::Routine CanvasScreenManager::Fade(float alpha, bool deactivateAtEnd) {
    Engine::Handle<Engine::CanvasGroup> group = m_FadeGroup;
    if (!group) co_return;
    Engine::TweenHandle tween = Engine::UiTweens::Fade(group.Get(), alpha, m_FadeTime);
    while (tween.IsActive()) co_await Engine::NextFrame();
    if (Engine::CanvasGroup* fade = group.Get(); fade && deactivateAtEnd) fade->GetGameObject()->SetActive(false);
}

Engine::Routine CanvasScreenManager::ScreenHideAnim(Screen*, Screen*) {
    Engine::CanvasGroup* fade = m_FadeGroup.Get();
    if (!fade) return {};
    fade->GetGameObject()->SetActive(true);
    return Fade(1.0f, false);
}

Engine::Routine CanvasScreenManager::ScreenShowAnim(Screen*, Screen*) {
    if (!m_FadeGroup) return {};
    return Fade(0.0f, true);
}

void CanvasScreenManager::ShowFirst(ScreenRole role, std::any context,
                                    std::vector<std::pair<ScreenRole, std::any>> stackEntries, bool withStack) {
    std::vector<ScreenRole> missing;
    if (!RoleType(role)) missing.push_back(role);
    ScreenStackList stack;
    for (auto& [entryRole, entryContext] : stackEntries) {
        if (std::optional<ScreenStackEntry> entry = RoleEntry(entryRole, std::move(entryContext)))
            stack.push_back(std::move(*entry));
        else
            missing.push_back(entryRole);
    }
    if (!missing.empty() && role != Role::Hub) {
        // A scene without one of the screens still opens, on the hub.
        std::string names;
        for (ScreenRole absent : missing) names += std::string(names.empty() ? "" : ", ") + ToString(absent);
        Engine::Log::Warning("CanvasScreenManager: no " + names + " screen; the meta scene opens on the hub.", GetGameObject());
        SwitchScreen(Role::Hub, {}, true);
        return;
    }
    SwitchScreen(role, std::move(context), true, withStack ? std::optional<ScreenStackList>(std::move(stack)) : std::nullopt);
}

void CanvasScreenManager::OnShowFirstScreen() {
    MetaFight* fight = MetaFight::Initialized() ? MetaFight::Instance() : nullptr;
    const MetaFight::State state = fight ? fight->CurrentState() : MetaFight::State::Empty;
    if (state == MetaFight::State::Lose) {
        switch (fight->UserAction()) {
            case MetaFight::Action::PlayAgain: {
                // A missing stage still switches; the stage screen and the map then get no context.
                std::any stage;
                if (MetaStage* fought = fight->Stage()) stage = Engine::Handle<MetaStage>(fought);
                ShowFirst(Role::Stage, stage, {{Role::Hub, {}}, {Role::MetaMap, stage}}, true);
                break;
            }
            case MetaFight::Action::Upgrade:
                ShowFirst(Role::Collection, {}, {{Role::Hub, {}}}, true);
                break;
            case MetaFight::Action::None:
                ShowFirst(Role::Hub, {}, {}, false);
                break;
        }
        // The lost fight's record is cleared in the step that asked for the switch.
        fight->Clear();
        return;
    }
    if (state == MetaFight::State::Win) {
        // The record stays: the rewards screen clears it when the player leaves.
        ShowFirst(Role::Rewards, {}, {{Role::Hub, {}}}, true);
        return;
    }
    ShowFirst(Role::Hub, {}, {}, false);
}

void CanvasScreenManager::OnScreenSwitched(Screen* from, Screen* to) {
    ScreenManager<CanvasScreenManager>::OnScreenSwitched(from, to);
    if (!IsInRole(to, Role::Shop)) return;
    auto* shop = dynamic_cast<CanvasScreen*>(to);
    if (!shop) return;
    if (IsInRole(from, Role::Rewards))
        shop->SetHUDRightPanelModeOverride(CanvasScreen::RightPanelMode::Hidden);
    else
        shop->SetHUDRightPanelModeOverride(std::nullopt);
    RefreshHUD();
}

bool CanvasScreenManager::OnCancel() {
    if (CanGoBack()) {
        GoBack(true);
        return true;
    }
    // While the loading screen still shows, the key is left to the handlers below. (The
    // platform that leaves the back key to the system has no build here.)
    if (SceneLoader::Initialized() && SceneLoader::Instance()->isLoadingScreenVisible()) return false;
    return AskExitQuestion();
}

bool CanvasScreenManager::AskExitQuestion(bool animate) {
    if (!VL::WindowSystem::WindowManager::Initialized()) return false;
    QuestionWindow::Context question;
    question.Layout = QuestionWindow::LayoutType::NegativeDesiredStrong;
    question.QuestionText = m_ExitQuestion.Text();
    // A second press while the question is open gets the open one back: no second question.
    VL::WindowSystem::WindowManager::Instance()->OpenWindow<QuestionWindow>(
        question, [](VL::WindowSystem::Window*, const std::any& answer) {
            const bool* yes = std::any_cast<bool>(&answer);
            if (!yes || !*yes) return;
            if (Engine::Runtime* runtime = Engine::Runtime::Current()) runtime->RequestQuit();
        },
        {}, animate);
    return true;
}
