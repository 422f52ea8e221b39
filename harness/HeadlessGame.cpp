/*
 * Brackets one engine run between two resets of the process-wide managers, with the data paths set
 * before the runtime is built and cleared after it is gone.
 */
#include "harness/HeadlessGame.h"

#include "engine/core/Runtime.h"
#include "engine/io/DataFolder.h"
#include "framework/utils/Singleton.h"
#include "game/progression/MetaResource.h"
#include "game/shell/ShellServices.h"

namespace {
void ResetProgram() {
    VL::Utils::Singleton<>::ResetForTests();
    ShellServices::Reset();
    MetaResource::ClearWellKnown();
}
}  // namespace

HeadlessGame::HeadlessGame(const std::filesystem::path& dataDir, const std::filesystem::path& assetsDir) {
    ResetProgram();
    Engine::DataFolder::SetPersistentDataPath(dataDir);
    if (!assetsDir.empty()) {
        Engine::DataFolder::SetAssetsPath(assetsDir);
        // Lets the destructor clear an assets path that was set here and leave the default alone.
        m_assetsSet = true;
    }
    m_runtime = std::make_unique<Engine::Runtime>();
    m_runner = std::make_unique<StageRunner>(*m_runtime);
}

HeadlessGame::~HeadlessGame() {
    // The runner was built on the runtime, so it goes first.
    m_runner.reset();
    m_runtime->Quit();
    m_runtime.reset();
    ResetProgram();
    Engine::DataFolder::SetPersistentDataPath({});
    if (m_assetsSet) Engine::DataFolder::SetAssetsPath({});
}
