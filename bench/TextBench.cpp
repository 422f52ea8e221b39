#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/desktop/GlAtlas.h"
#include "platform/desktop/GlText.h"

namespace {

// Lays out a fresh line of range(0) characters, as the first frame that draws it does (a
// saved player name of any length, say): the fonts stay open, the layout is not kept.
void BM_ShapeANewLine(benchmark::State& state) {
    Desktop::GlAtlas atlas;
    std::string error;
    std::string text;
    for (int64_t i = 0; i < state.range(0); ++i) text += static_cast<char>('a' + i % 26);
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto fonts = std::make_unique<Desktop::GlText>(atlas);
        if (!fonts->Initialise(error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        fonts->Font(Desktop::FontFace::Text, 16);
        text[0] = static_cast<char>('A' + round++ % 26);
        state.ResumeTiming();
        benchmark::DoNotOptimize(fonts->Shape(Desktop::FontFace::Text, 16, text).width);
        state.PauseTiming();
        fonts.reset();
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ShapeANewLine)->Arg(20)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
