#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichTextLabel.h"
#include "game/meta_views/MetaPlayerView.h"
#include "game/progression/MetaPlayer.h"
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

// Fits a player name of range(0) characters (every seventh a two-byte letter) into a badge's name
// label, measured with the window's fonts: shrunk to the smallest size, then cut with an
// ellipsis. The cut is searched by halving, so the time grows as n log n.
void BM_FitALongPlayerName(benchmark::State& state) {
    Desktop::GlAtlas atlas;
    Desktop::GlText fonts(atlas);
    std::string error;
    if (!fonts.Initialise(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    Engine::Runtime runtime;
    Engine::RectTransform* rect = Engine::RectTransform::Create("Name");
    rect->SetSizeDelta({220.0f, 40.0f});
    auto* label = rect->GetGameObject()->AddComponent<Engine::RichTextLabel>();
    label->SetFontSize(28.0f);
    MetaPlayer player;
    std::string name;
    for (int64_t i = 0; i < state.range(0); ++i) name += i % 7 == 0 ? "\u00e9" : std::string(1, static_cast<char>('a' + i % 26));
    player.SetPlayerName(name);
    for (auto _ : state) {
        PlayerNameLine line;
        line.Show(label, player);
        benchmark::DoNotOptimize(label->Text().size());
        state.PauseTiming();
        label->SetFontSize(28.0f);
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_FitALongPlayerName)->Arg(20)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
