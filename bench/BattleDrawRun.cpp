// What drawing the 3D world of a 5 v 5 battle costs, without the window, the interface or the
// frame pacing around it: the battle is played headless with seeded random sources (the same
// frames on every run), and after each step the world renderer gathers and draws the frame
// into an off-screen framebuffer of the window's formats (RGBA8 and a 24-bit depth buffer) on
// the machine's OpenGL driver, and waits for it. Prints the processor time per drawn frame of
// the whole process (the driver's rasteriser threads included) and of the drawing thread alone.
//   BattleDrawRun [--size WxH] [--frames N] [--picture FILE.ppm]
// --picture writes the last frame drawn, to compare the pictures of two builds.
#include <epoxy/gl.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "bench/OffscreenTarget.h"
#include "bench/PreparedBattle.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Screen.h"
#include "platform/desktop/GlWorldRenderer.h"

namespace fs = std::filesystem;

namespace {

constexpr int kWarmUpFrames = 300;

double Seconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

bool WritePicture(const std::string& path, int width, int height) {
    std::vector<unsigned char> rgba(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    std::fprintf(file, "P6\n%d %d\n255\n", width, height);
    // The picture's first row is its top; the framebuffer's is its bottom.
    for (int y = height - 1; y >= 0; --y)
        for (int x = 0; x < width; ++x) std::fwrite(&rgba[(static_cast<std::size_t>(y) * width + x) * 4], 1, 3, file);
    return std::fclose(file) == 0;
}

// One frame of the world gathered, drawn and waited for (a function of its own, so that
// `valgrind --tool=callgrind --toggle-collect='*DrawFrame*'` counts exactly this work).
[[gnu::noinline]] int DrawFrame(Desktop::GlWorldRenderer& world, int width, int height) {
    world.Collect(width, height);
    world.Draw();
    glFinish();
    return world.LastDrawCount();
}

}  // namespace

int main(int argc, char** argv) {
    int width = 1280, height = 720, frames = 300;
    std::string picture;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i], value = argv[i + 1];
        if (flag == "--size" && std::sscanf(value.c_str(), "%dx%d", &width, &height) == 2) continue;
        if (flag == "--frames") {
            frames = std::atoi(value.c_str());
        } else if (flag == "--picture") {
            picture = value;
        } else {
            std::fprintf(stderr, "BattleDrawRun: unknown flag %s\n", flag.c_str());
            return 2;
        }
    }
    if (width <= 0 || height <= 0 || frames <= 0) return 2;

    Bench::OffscreenTarget target;
    if (std::string error; !target.Open("BattleDrawRun", width, height, error)) {
        std::fprintf(stderr, "BattleDrawRun: %s\n", error.c_str());
        return 1;
    }

    const fs::path dir = fs::temp_directory_path() / ("battle-draw-" + std::to_string(getpid()));
    fs::remove_all(dir);
    // The save's folder goes with the run, however it ends.
    struct RemovedAtExit {
        fs::path path;
        ~RemovedAtExit() {
            std::error_code ec;
            fs::remove_all(path, ec);
        }
    } removed{dir};
    if (!PrepareBattle(dir)) {
        std::fprintf(stderr, "BattleDrawRun: the battle's save could not be prepared\n");
        return 1;
    }
    int status = 0;
    {
        HeadlessGame game(dir);
        StageRunner::SeedRandomSources(7u);
        Engine::Screen::SetSize(width, height);
        game.Runner().Start();
        for (int i = 0; i < kWarmUpFrames; ++i) game.Runtime().Step(game.Runner().frameSeconds);

        Desktop::GlWorldRenderer world;
        std::string error;
        if (!world.Initialise(error)) {
            std::fprintf(stderr, "BattleDrawRun: %s\n", error.c_str());
            return 1;
        }
        // The first frame builds the driver's shader variants: it is not counted.
        game.Runtime().Step(game.Runner().frameSeconds);
        world.Collect(width, height);
        world.Draw();
        glFinish();
        double process = 0.0, thread = 0.0, wall = 0.0;
        long draws = 0;
        for (int i = 0; i < frames; ++i) {
            game.Runtime().Step(game.Runner().frameSeconds);
            const double p0 = Seconds(CLOCK_PROCESS_CPUTIME_ID), t0 = Seconds(CLOCK_THREAD_CPUTIME_ID),
                         w0 = Seconds(CLOCK_MONOTONIC);
            draws += DrawFrame(world, width, height);
            process += Seconds(CLOCK_PROCESS_CPUTIME_ID) - p0;
            thread += Seconds(CLOCK_THREAD_CPUTIME_ID) - t0;
            wall += Seconds(CLOCK_MONOTONIC) - w0;
        }
        if (draws / frames < 10) {
            std::fprintf(stderr, "BattleDrawRun: the battle drew %ld draws a frame: is the arena up?\n", draws / frames);
            status = 1;
        }
        std::printf("%dx%d, %d frames: %.3f ms CPU/frame (drawing thread %.3f), %.3f ms wall, %.1f draws\n", width, height,
                    frames, process / frames * 1000.0, thread / frames * 1000.0, wall / frames * 1000.0,
                    static_cast<double>(draws) / frames);
        if (!picture.empty() && !WritePicture(picture, width, height)) {
            std::fprintf(stderr, "BattleDrawRun: could not write %s\n", picture.c_str());
            status = 1;
        }
    }
    return status;
}
