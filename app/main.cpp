#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "app/Options.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/io/Preferences.h"
#include "game/scenes/GameScenes.h"

namespace {

constexpr float kTargetFrameRate = 60.0f;

int RunHeadless(const App::Options& options) {
    Engine::Runtime runtime;
    App::ApplyPaths(options);
    GameScenes::Register();
    Engine::SceneManager::LoadSceneAsync(GameScenes::StartSceneIndex);
    const float frame = 1.0f / kTargetFrameRate;
    for (long i = 0; (options.frames < 0 || i < options.frames) && !runtime.QuitRequested(); ++i) {
        runtime.Step(frame);
        if (options.realTime) std::this_thread::sleep_for(std::chrono::duration<float>(frame));
    }
    runtime.Quit();
    Engine::Preferences::Save();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    App::Options options;
    std::string error;
    if (!App::ParseOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "armored-lanes: %s\n%s", error.c_str(), App::UsageText().c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(App::UsageText().c_str(), stdout);
        return 0;
    }
    if (!options.headless) {
        std::fputs("armored-lanes: this build has no game window yet; run it with --headless\n", stderr);
        return 2;
    }
    return RunHeadless(options);
}
