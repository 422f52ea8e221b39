/*
 * Works out the one tap the meta tutorial asks for next, reading only what is on screen at that
 * moment. Candidates are tried in a fixed order: a closeable speech box, then the claim button of
 * an opened reward window, then the highlight arrow; the first that applies is returned. Nothing
 * is tapped or remembered between calls, so each call judges the screen afresh. Outside a loaded
 * meta scene the move stays at Kind::None.
 */
#include "harness/MetaTutorialMoves.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "framework/window_system/WindowManager.h"
#include "game/meta_tutorial/MetaTutorial.h"
#include "game/meta_tutorial/MetaTutorialDialogue.h"
#include "game/meta_ui/RewardCollectWindow.h"
#include "game/scenes/GameScenes.h"
#include "game/shell/SceneLoader.h"

namespace {

bool InMeta() {
    Engine::Scene* scene = Engine::SceneManager::GetActiveScene();
    return scene && scene->Name() == GameScenes::MetaScene && SceneLoader::Initialized() && !SceneLoader::Instance()->loading();
}

}  // namespace

MetaTutorialMove MetaTutorialMove::Next() {
    MetaTutorialMove move;
    MetaTutorial* runner = InMeta() && MetaTutorial::Instantiated() ? MetaTutorial::EarlyInstance() : nullptr;
    if (!runner) return move;
    MetaTutorialDialogue* box = runner->DialogueManager();
    if (box && box->State() == MetaTutorialDialogue::DialogueState::OPEN && box->Closeable() && box->m_mainTransform) {
        const auto corners = box->m_mainTransform->GetWorldCorners();
        const Engine::Vector3 centre = (corners[0] + corners[2]) * 0.5f;
        move.kind = Kind::Line;
        move.at = {centre.x, centre.y};
        return move;
    }
    if (VL::WindowSystem::WindowManager::Initialized())
        if (auto* gift = VL::WindowSystem::WindowManager::Instance()->GetOpenWindow<RewardCollectWindow>();
            gift && gift->state() == VL::WindowSystem::Window::State::Opened && gift->claimButton &&
            gift->claimButton->GetGameObject()->ActiveInHierarchy()) {
            const auto corners = gift->claimButton->GetGameObject()->GetComponent<Engine::RectTransform>()->GetWorldCorners();
            const Engine::Vector3 centre = (corners[0] + corners[2]) * 0.5f;
            move.kind = Kind::Claim;
            move.at = {centre.x, centre.y};
            return move;
        }
    Engine::Image* arrow = runner->m_highlightArrow.Get();
    // An arrow still growing in, below 0.99 of its full size, gives no move yet; a caller has to
    // ask again on a later frame.
    if (!arrow || !arrow->GetGameObject()->ActiveInHierarchy() || arrow->GetTransform()->LocalScale().x < 0.99f) return move;
    // The arrow's tip is at its pivot; it points along its own downward axis, and bobs up to
    // 30 units away from the edge it points at.
    const float angle = arrow->GetTransform()->LocalEulerAngles().z * 3.14159265f / 180.0f;
    const Engine::Vector3 tip = arrow->GetTransform()->Position();
    const float inside = 45.0f;
    move.kind = Kind::Arrow;
    // The 45 units outreach the 30 of the bob, so the point stays at least 15 inside the edge. At
    // angle 0 it lies 45 straight below the tip, at 90 degrees 45 to its right.
    move.at = {tip.x + std::sin(angle) * inside, tip.y - std::cos(angle) * inside};
    if (Engine::EventSystem* events = Engine::EventSystem::Current()) {
        const auto hits = events->RaycastAll(move.at);
        // Only the front hit counts, as it would take the tap. The move keeps Kind::Arrow even
        // when covered, so callers need to check coveredBy too.
        if (!hits.empty() && hits.front().gameObject && hits.front().gameObject->GetComponentInParent<MetaTutorial>(true))
            move.coveredBy = hits.front().gameObject->Name();
    }
    return move;
}
