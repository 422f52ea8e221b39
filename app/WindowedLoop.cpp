#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <thread>

#include "app/Loops.h"
#include "app/PlatformServices.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/DrawList.h"
#include "engine/ui/Screen.h"
#include "platform/desktop/DesktopDevice.h"
#include "platform/desktop/FrameStats.h"
#include "platform/desktop/GlUiRenderer.h"
#include "platform/desktop/GlTargetRenderer.h"
#include "platform/desktop/GlWorldRenderer.h"
#include "platform/desktop/SdlAudioBackend.h"
#include "platform/desktop/SdlWindow.h"

namespace App {
namespace {

// A screenshot run steps its frames unseen up to the last few, which it draws and shows as the
// window always does, so that the frame photographed comes the way a player's does: where the
// window keeps its frames, after a swap, a whole copy and a copy of what changed, itself drawn
// over what changed.
constexpr long kShownBeforeScreenshot = 4;

}  // namespace

std::optional<int> RunWindowed(Engine::Runtime& runtime, const Options& options) {
    // Before SDL's video starts: the system's screensaver keeps working while the window is open.
    Desktop::DesktopDevice::AllowSystemScreenSaver();
    std::string error;
    Desktop::WindowOptions windowOptions;
    windowOptions.vsync = options.screenshot.empty();
    windowOptions.width = options.width;
    windowOptions.height = options.height;
    windowOptions.keepFrames = !options.wholeFrames;
    auto window = Desktop::SdlWindow::Open(windowOptions, error);
    if (!window) {
        std::fprintf(stderr, "armored-lanes: %s\n", error.c_str());
        return std::nullopt;
    }
    Desktop::GlWorldRenderer world;
    if (!world.Initialise(error)) {
        std::fprintf(stderr, "armored-lanes: %s\n", error.c_str());
        return std::nullopt;
    }
    // Cameras render into off-screen targets (the background snapshot) through the world renderer.
    Desktop::GlTargetRenderer targets(world);
    Desktop::GlUiRenderer interface;
    if (!interface.Initialise(error)) {
        std::fprintf(stderr, "armored-lanes: %s\n", error.c_str());
        return std::nullopt;
    }
    const std::string renderer = Desktop::GlWorldRenderer::DeviceName();
    Engine::Log::Info("Window: drawn with " + renderer +
                      (window->CopiesRegions() ? ", keeping its frames: only what changed is drawn again and copied"
                                               : ", every frame drawn whole and swapped"));
    if (auto* services = PlatformServices::Current()) services->WindowOpened(renderer);
    if (auto backend = Desktop::SdlAudioBackend::Open(error))
        runtime.GetService<Engine::AudioSystem>().SetBackend(std::move(backend));
    else
        Engine::Log::Info("No sound: " + error + "; the game runs silently");

    // AL_FRAME_STATS=N (the window-cost measurements, bench/WindowCostRun) prints, at the end,
    // what the frames after frame N cost.
    const char* statsAfter = std::getenv("AL_FRAME_STATS");
    const long statsFrom = statsAfter ? std::strtol(statsAfter, nullptr, 10) : -1;
    Desktop::FrameStats stats;

    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    int status = 0;
    for (long frame = 1; !runtime.QuitRequested(); ++frame) {
        if (statsFrom >= 0 && frame == statsFrom + 1) stats.Begin();
        auto start = Clock::now();
        window->PumpEvents(runtime);
        Engine::Screen::SetSize(window->Width(), window->Height());
        Engine::Screen::SetDpi(window->Dpi());
        Engine::Screen::SetRefreshRate(window->RefreshRate());
        float delta = std::chrono::duration<float>(start - last).count();
        last = start;
        // Screenshot runs step at the target rate so that frame N always shows the same moment.
        runtime.Step(options.screenshot.empty() ? delta : 1.0f / kTargetFrameRate);
        // Target cameras draw first: a frame that draws into a target may show it on screen.
        const bool targetsRendered = targets.RenderTargetCameras();
        const int width = window->Width(), height = window->Height();
        const bool worldChanged = world.Collect(width, height);
        const bool interfaceChanged = interface.Prepare(Engine::DrawList::Current(), width, height, worldChanged);
        const bool lastFrame = options.frames >= 0 && frame >= options.frames;
        const bool photograph = lastFrame && !options.screenshot.empty();
        const bool exposed = window->TakeExposed();
        // A frame that would show what the window already shows is not drawn again.
        const bool seen = options.screenshot.empty() || frame > options.frames - kShownBeforeScreenshot;
        const bool shown = seen && (worldChanged || interfaceChanged || targetsRendered || exposed);
        if (shown || photograph) {
            // A frame in which only the world moved (the showroom's turntable turning under a
            // still interface) draws again only where the world changed, over the frame kept.
            std::optional<Desktop::PixelRect> region;
            if (window->KeepsFrame() && !interfaceChanged && !targetsRendered) region = world.ChangedRegion();
            world.Draw(region);
            interface.Draw(region);
            if (photograph && !window->SaveScreenshot(options.screenshot, error)) {
                std::fprintf(stderr, "armored-lanes: %s\n", error.c_str());
                status = 1;
            }
            // The window lost what it showed: all of the frame goes to it again.
            window->Present(exposed ? std::nullopt : region);
        } else if (worldChanged || interfaceChanged || targetsRendered) {
            // What changed is not in the frame kept: the next one is drawn whole.
            world.ForgetDrawn();
        }
        stats.Frame(shown || photograph);
        if (lastFrame) break;
        // A screenshot run steps fixed frames and shows only its last few: it needs no pacing.
        if (!options.screenshot.empty()) continue;
        const int rate = Engine::Time::TargetFrameRate();
        const double perSecond = rate > 0 ? static_cast<double>(rate) : static_cast<double>(kTargetFrameRate);
        const auto frameTime = std::chrono::duration<double>(1.0 / perSecond);
        auto elapsed = Clock::now() - start;
        if (elapsed < frameTime) std::this_thread::sleep_for(frameTime - elapsed);
    }
    if (stats.Begun()) std::fprintf(stderr, "%s\n", stats.Report().c_str());
    return status != 0 ? status : runtime.ExitStatus();
}

}  // namespace App
