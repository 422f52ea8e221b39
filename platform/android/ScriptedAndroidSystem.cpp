/*
 * Plays the Android side from fields a test sets: calls note what was asked, then throw, answer or
 * change state as those fields say. A permission request only queues its answer; a frame hook
 * counts it down and sends it. With no current runtime at construction there is no hook, so queued
 * answers stay undelivered.
 */
#include "platform/android/ScriptedAndroidSystem.h"

#include "platform/android/AndroidPlugin.h"

ScriptedAndroidSystem::ScriptedAndroidSystem() : m_runtime(Engine::Runtime::Current()) {
    if (m_runtime) m_hook = m_runtime->AddFrameHook(Engine::FrameStage::Input, [this] { DeliverDueAnswers(); });
}

ScriptedAndroidSystem::~ScriptedAndroidSystem() {
    // The hook captures this, so it must go first; a runtime that is no longer current may be gone
    // and is not touched.
    if (m_runtime && Engine::Runtime::Current() == m_runtime) m_runtime->RemoveFrameHook(m_hook);
}

bool ScriptedAndroidSystem::HasPermission(const std::string&) {
    if (failPermissionCalls) throw AndroidCallError("PermissionManager.hasPermission: no such class");
    return permitted;
}

bool ScriptedAndroidSystem::ShouldShowRequestPermissionRationale(const std::string&) {
    if (failPermissionCalls) throw AndroidCallError("PermissionManager.shouldShowRequestPermissionRationale: no such class");
    return !declinedForever;
}

void ScriptedAndroidSystem::RequestPermission(const std::string& fullName) {
    // Recorded before the throw, so failed requests count too.
    requested.push_back(fullName);
    if (failRequest) throw AndroidCallError("PermissionManager.requestPermission: no such class");
    if (answer) m_pending.push_back({answerFrames, *answer});
}

void ScriptedAndroidSystem::StartActivity(const AndroidIntent& intent) {
    startedActivities.push_back(intent);
    if (settingsGrant) permitted = true;
}

std::string ScriptedAndroidSystem::MainExpansionFilePath(const std::string& folder, bool expected) {
    if (!fileDownloaded && !expected) return {};
    return fileMounted ? dataPath : folder + "/main.armored.lanes.obb";
}

void ScriptedAndroidSystem::SwitchToDownloadActivity() {
    ++downloads;
    if (downloadProducesFile) fileDownloaded = fileMounted = true;
}

void ScriptedAndroidSystem::DeliverDueAnswers() {
    std::vector<PendingAnswer> due;
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        // Counts down before testing: 2 delivers on the second run, 0 or 1 on the first.
        if (--it->framesLeft <= 0) {
            due.push_back(*it);
            it = m_pending.erase(it);
        } else {
            ++it;
        }
    }
    // Sent after the loop, because a receiver that requests again grows m_pending and would
    // invalidate its iterator.
    for (const PendingAnswer& pending : due) {
        if (answerGrants && AndroidPlugin::ParseBool(pending.text)) permitted = true;
        AndroidPlugin::SendReceiverMessage(pending.text);
    }
}
