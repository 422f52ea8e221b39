#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/Loops.h"
#include "app/Options.h"
#include "app/PlatformServices.h"
#include "app/SnapshotCheckScene.h"
#include "app/WindowCheckScene.h"
#include "engine/core/Log.h"
#include "engine/core/QuitSignals.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/io/DataFolder.h"
#include "engine/io/Preferences.h"
#include "framework/utils/Development.h"
#include "game/scenes/GameScenes.h"
#include "game/scenes/ScreenPictures.h"
#if AL_HAS_DESKTOP
#include "platform/desktop/SdlWindow.h"
#endif

namespace {

// The game's scenes and the program's own check scenes.
std::vector<Engine::SceneBuildEntry> Scenes() {
    std::vector<Engine::SceneBuildEntry> scenes = GameScenes::BuildList();
    scenes.push_back({App::kWindowCheckScene, &App::BuildWindowCheckScene});
    scenes.push_back({App::kWorldCheckScene, &App::BuildWorldCheckScene});
    scenes.push_back({App::kInterfaceCheckScene, &App::BuildInterfaceCheckScene});
    scenes.push_back({App::kSnapshotCheckScene, &App::BuildSnapshotCheckScene});
    return scenes;
}

bool KnownScene(const std::vector<Engine::SceneBuildEntry>& scenes, const std::string& name) {
    return std::any_of(scenes.begin(), scenes.end(), [&](const Engine::SceneBuildEntry& entry) { return entry.name == name; });
}

// Whether the game can look for its window: false, with the reason, when the build has none or
// there is no display to open one on.
bool CanOpenWindow(std::string& error) {
#if AL_HAS_DESKTOP
    return Desktop::SdlWindow::CheckDisplay(error);
#else
    error = "this build has no window; run with --headless";
    return false;
#endif
}

std::optional<int> RunWindow(Engine::Runtime& runtime, const App::Options& options) {
#if AL_HAS_DESKTOP
    return App::RunWindowed(runtime, options);
#else
    (void)runtime;
    (void)options;
    return std::nullopt;
#endif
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
    // A screen or scene name, and the display a window needs, are checked before anything
    // touches the disk.
    if (options.screen == "list") {
        for (const ScreenPictures::Entry& entry : ScreenPictures::Entries()) std::printf("%-20s %s\n", entry.name, entry.what);
        return 0;
    }
    if (!options.screen.empty() && !ScreenPictures::Find(options.screen)) {
        std::fprintf(stderr, "armored-lanes: there is no screen named '%s' (--screen list names them)\n", options.screen.c_str());
        return 2;
    }
    std::vector<Engine::SceneBuildEntry> scenes = Scenes();
    if (!options.scene.empty() && !KnownScene(scenes, options.scene)) {
        std::fprintf(stderr, "armored-lanes: there is no scene named '%s'\n", options.scene.c_str());
        return 2;
    }
    if (!options.headless && !CanOpenWindow(error)) {
        std::fprintf(stderr, "armored-lanes: %s\n", error.c_str());
        return 1;
    }
    // Before any library installs handlers of its own: a termination request quits the game
    // the orderly way, so that its progress and preferences are kept.
    Engine::QuitSignals::Install();
    App::ApplyPaths(options);
    // Without its data the game could only fail in many ways at once: one line names the folder.
    if (!Engine::DataFolder::CheckAssetsPath(Engine::DataFolder::AssetsPath(), error)) {
        std::fprintf(stderr, "armored-lanes: %s\n", error.c_str());
        return 1;
    }
    // Before any service reads it: analytics targets and the developer tools follow it.
    if (options.dev) VL::Utils::Development::SetDevelopmentMode(true);
    // Playing an evening without being able to save it would lose it all: refuse to start.
    if (!App::PrepareDataFolder(error)) {
        std::fprintf(stderr, "armored-lanes: %s\n", error.c_str());
        return 1;
    }
    Engine::Runtime runtime;
    App::PlatformServices services(runtime);
    Engine::SceneManager::SetBuildList(std::move(scenes));
    // A known name (checked above) is in the list.
    Engine::SceneManager::LoadSceneAsync(GameScenes::FirstSceneIndex(options.scene));
    if (!options.screen.empty()) ScreenPictures::OpenWhenReady(options.screen);
    const std::optional<int> status = options.headless ? App::RunHeadless(runtime, options) : RunWindow(runtime, options);
    // A window that could not be opened ran nothing of the game, and the refused start keeps
    // nothing either.
    if (!status) return 1;
    runtime.Quit();
    Engine::Preferences::Save();
    return *status;
}
