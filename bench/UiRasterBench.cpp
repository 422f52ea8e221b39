#include <benchmark/benchmark.h>

#include <epoxy/gl.h>
#include <sys/resource.h>

#include <string>

#include "bench/OffscreenTarget.h"
#include "engine/render/DrawList.h"
#include "engine/render/TextureImages.h"
#include "platform/desktop/GlUiRenderer.h"

// Under callgrind (--instr-atstart=no) only the measured frames are counted.
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#endif

namespace {

using Engine::Color;
using Engine::DrawCommand;
using Engine::Vector3;

// The process's CPU seconds so far, the software rasteriser's threads included.
double ProcessSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

Engine::TextureImage Picture(int width, int height, int seed) {
    Engine::TextureImage image;
    image.width = width;
    image.height = height;
    image.rgba.resize(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * width + x) * 4];
            p[0] = static_cast<uint8_t>(x * 5 + seed);
            p[1] = static_cast<uint8_t>(y * 3 + seed);
            p[2] = static_cast<uint8_t>(x ^ y);
            // A rounded frame: clear corners, see-through rim, solid inside.
            const int dx = std::min(x, width - 1 - x), dy = std::min(y, height - 1 - y);
            p[3] = dx + dy < 6 ? 0 : (dx < 3 || dy < 3 ? 160 : 255);
        }
    return image;
}

DrawCommand Sprite(const char* name, float x, float y, float width, float height, Color color) {
    DrawCommand command;
    command.kind = name ? Engine::DrawKind::Sprite : Engine::DrawKind::Rect;
    if (name) command.texture = command.sprite = name;
    command.color = color;
    command.corners = {Vector3(x, y, 0.0f), Vector3(x, y + height, 0.0f), Vector3(x + width, y + height, 0.0f),
                       Vector3(x + width, y, 0.0f)};
    return command;
}

// A battle's interface at 1280x720 over a cleared window, drawn range(0) = 0 with the cheaper
// interpolations, 1 with the reference ones (perspective-correct, smooth colours), 2 not at
// all (the clear alone, to take away): a tray of five cards (two nine-sliced frames, a picture
// shrunk by half, a letter, two bars), two buttons, six health bars. Reports the process's CPU
// per frame, the rasteriser's threads included, over 400 frames after a few that build the
// driver's shaders. On a shared machine the times drift; the instructions do not:
// `LP_NUM_THREADS=0 valgrind --tool=callgrind --instr-atstart=no UiRasterBench
// --benchmark_filter=reference:N` counts only the 400 frames.
void BM_DrawABattlesInterface(benchmark::State& state) {
    constexpr int kWidth = 1280, kHeight = 720;
    Bench::OffscreenTarget target;
    if (std::string error; !target.Open("UiRasterBench", kWidth, kHeight, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    {
        Engine::TextureImages::Register("UiRasterBench/Frame", Picture(52, 52, 0));
        Engine::TextureImages::Register("UiRasterBench/Portrait", Picture(192, 144, 40));
        Engine::TextureImages::Register("UiRasterBench/Button", Picture(170, 170, 90));
        Desktop::GlUiRenderer drawer;
        std::string error;
        if (!drawer.Initialise(error)) {
            state.SkipWithError(error.c_str());
        } else {
            drawer.UseReferenceInterpolation(state.range(0) == 1);
            Engine::DrawList list;
            for (int card = 0; card < 5; ++card) {
                const float x = 350.0f + 118.0f * static_cast<float>(card);
                for (const float inset : {0.0f, 4.0f}) {
                    DrawCommand frame = Sprite("UiRasterBench/Frame", x + inset, 16.0f + inset, 110.0f - 2 * inset, 130.0f - 2 * inset,
                                               Color::White());
                    frame.border = Engine::Vector4(22.0f, 22.0f, 22.0f, 22.0f);
                    frame.borderScale = 0.5f;
                    list.Add(frame);
                }
                list.Add(Sprite("UiRasterBench/Portrait", x + 7.0f, 61.0f, 96.0f, 72.0f, Color(0.5f, 0.5f, 0.5f, 0.8f)));
                list.Add(Sprite(nullptr, x + 12.0f, 39.0f, 86.0f, 6.0f, Color(0.3f, 0.9f, 0.4f, 1.0f)));
                list.Add(Sprite(nullptr, x + 12.0f, 23.0f, 86.0f, 10.0f, Color(0.1f, 0.1f, 0.15f, 1.0f)));
                DrawCommand letter = Sprite(nullptr, x + 6.0f, 116.0f, 26.0f, 26.0f, Color::White());
                letter.kind = Engine::DrawKind::Text;
                letter.fontSize = 20.0f;
                Engine::TextRun run;
                run.text = std::string(1, "TRIBV"[card]);
                letter.runs.push_back(run);
                list.Add(letter);
            }
            for (const float y : {510.0f, 620.0f}) list.Add(Sprite("UiRasterBench/Button", 1155.0f, y, 100.0f, 80.0f, Color::White()));
            for (int bar = 0; bar < 6; ++bar)
                list.Add(Sprite(nullptr, 540.0f + 20.0f * static_cast<float>(bar), 400.0f + 50.0f * static_cast<float>(bar % 3), 90.0f, 12.0f,
                                Color(0.1f, 0.8f, 0.3f, 0.85f)));
            drawer.Prepare(list, kWidth, kHeight, false);
            const auto frame = [&] {
                glClearColor(0.3f, 0.5f, 0.2f, 1.0f);
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
                if (state.range(0) != 2) drawer.Draw();
                glFinish();
            };
            for (int warm = 0; warm < 5; ++warm) frame();
            double cpu = 0.0;
            CALLGRIND_START_INSTRUMENTATION;
            for (auto _ : state) {
                const double start = ProcessSeconds();
                frame();
                cpu += ProcessSeconds() - start;
            }
            CALLGRIND_STOP_INSTRUMENTATION;
            state.counters["cpu_ms_per_frame"] =
                benchmark::Counter(cpu * 1000.0 / static_cast<double>(state.iterations()));
        }
        Engine::TextureImages::Unregister("UiRasterBench/Frame");
        Engine::TextureImages::Unregister("UiRasterBench/Portrait");
        Engine::TextureImages::Unregister("UiRasterBench/Button");
    }
}
BENCHMARK(BM_DrawABattlesInterface)->ArgName("reference")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(400);

}  // namespace
