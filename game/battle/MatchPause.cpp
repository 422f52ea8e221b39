#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"
#include "game/battle/GameplayConsts.h"
#include "game/battle/IPausable.h"
#include "game/battle/MatchManager.h"
#include "game/shell/SceneLoader.h"

// The pause levels, focus loss and the time scale a complete pause holds.

bool MatchManager::Pause(bool completely, bool openPauseWindowIfCompletely, bool withTimescaleIfCompletely) {
    if (m_pauseLevel >= 2) {
        ++m_pauseLevel;
        // A nested pause's window resumes nothing when it closes: only the first one's does.
        if (openPauseWindowIfCompletely && m_pauseWindow && !m_pauseWindow->IsOpen()) m_pauseWindow->Open({});
        return true;
    }
    const int previous = m_pauseLevel;
    m_pauseLevel = completely ? 2 : 1;
    if (completely) {
        if (withTimescaleIfCompletely) {
            m_unpausedTimescale = Engine::Time::TimeScale();
            m_pauseHoldsTimescale = true;
            Engine::Time::SetTimeScale(0.0f);
        }
        Engine::Tween::Pause(GameplayConsts::GAMEPLAY_PAUSABLE_TWEEN);
    }
    CollectPausables();
    if (m_pauseLevel != previous && EventDispatcher::Initialized())
        EventDispatcher::Instance()->EmitOnMatchPaused(completely);
    if (m_pauseLevel == 2 && openPauseWindowIfCompletely && m_pauseWindow) {
        m_pauseWindow->Open([self = Engine::Handle<MatchManager>(this)] {
            if (MatchManager* director = self.Get(); director && director->IsPaused()) director->Unpause(true);
        });
    }
    return true;
}

void MatchManager::CollectPausables() {
    Engine::Runtime* runtime = Engine::Runtime::Current();
    if (!runtime) return;
    const bool complete = m_pauseLevel == 2;
    runtime->ForEachComponent(
        [&](Engine::Component* component) {
            auto* pausable = dynamic_cast<IPausable*>(component);
            if (!pausable || !pausable->Pause(complete)) return;
            const bool known = std::any_of(m_pausedObjects.begin(), m_pausedObjects.end(),
                                           [&](const PausedObject& p) { return p.pausable.Get() == pausable; });
            if (!known) m_pausedObjects.push_back({Engine::Handle<IPausable>(pausable)});
        },
        false);
}

int MatchManager::Unpause(bool withTimescale) {
    if (m_pauseLevel > 2) {
        --m_pauseLevel;
        return 0;
    }
    // Unpausing a running match is a caller's mistake: it is logged, and the call completes
    // as an ordinary resume of nothing (the event is raised, the level stays 0).
    if (m_pauseLevel <= 0) Engine::Log::Error(UnpauseWhileRunningError, GetGameObject());
    if (m_pauseLevel == 2) {
        // Only the scale this pause stored is put back; a pause that left the scale alone
        // restores nothing, so no scale saved by an earlier pause comes back.
        if (withTimescale && m_pauseHoldsTimescale) Engine::Time::SetTimeScale(m_unpausedTimescale);
        m_pauseHoldsTimescale = false;
        Engine::Tween::Play(GameplayConsts::GAMEPLAY_PAUSABLE_TWEEN);
    }
    std::vector<PausedObject> paused;
    paused.swap(m_pausedObjects);
    int resumed = 0;
    for (const PausedObject& p : paused) {
        if (IPausable* pausable = p.pausable.Get()) {
            pausable->Unpause();
            ++resumed;
        }
    }
    const bool complete = m_pauseLevel > 1;
    if (EventDispatcher::Initialized()) EventDispatcher::Instance()->EmitOnMatchUnpaused(complete);
    m_pauseLevel = 0;
    return resumed;
}

float MatchManager::EffectiveTimeScale() const {
    return HoldsTimeScale() ? m_unpausedTimescale : Engine::Time::TimeScale();
}

void MatchManager::SetEffectiveTimeScale(float scale) {
    if (HoldsTimeScale())
        m_unpausedTimescale = std::max(scale, 0.0f);
    else
        Engine::Time::SetTimeScale(scale);
}

bool MatchManager::SceneSwitching() const {
    if (!SceneLoader::Initialized()) return false;
    const SceneLoader* loader = SceneLoader::Instance();
    return loader->loading() || loader->isLoadingScreenVisible();
}

void MatchManager::AutoPause() {
    if (SceneSwitching() || !IsInitialized() || !m_autoPause || m_pauseLevel > 1 || m_matchEnded) return;
    Pause(true, true, true);
}

void MatchManager::OnApplicationFocus(bool hasFocus) {
    if (!hasFocus) AutoPause();
}

void MatchManager::OnApplicationPause(bool paused) {
    if (paused) AutoPause();
}
