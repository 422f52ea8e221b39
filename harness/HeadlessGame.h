#pragma once
#include <filesystem>
#include <memory>

#include "harness/StageRunner.h"

namespace Engine {
class Runtime;
}

// One headless run of the whole game in this process: a fresh engine over `dataDir` (its save
// and preferences) and the game data at `assetsDir` (the default assets when empty), with a
// StageRunner on it. The program's managers are reset before and after, so runs can follow one
// another in one process; only one may exist at a time.
class HeadlessGame {
public:
    explicit HeadlessGame(const std::filesystem::path& dataDir, const std::filesystem::path& assetsDir = {});
    ~HeadlessGame();
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;

    Engine::Runtime& Runtime() { return *m_runtime; }
    StageRunner& Runner() { return *m_runner; }

private:
    std::unique_ptr<Engine::Runtime> m_runtime;
    std::unique_ptr<StageRunner> m_runner;
    bool m_assetsSet = false;
};
