/*
 * Times the interface code on one generated screen, first in parts (layout, draw list, raycast)
 * and then as whole runtime steps. Each benchmark makes its own Runtime and fills it through
 * BuildInterface before the timed loop. The part benchmarks call UiSystem or EventSystem directly,
 * so those that need finished rectangles run UpdateLayout themselves first, while the frame
 * benchmarks leave everything to Step.
 */
#include <benchmark/benchmark.h>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/render/DrawList.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RichTextLabel.h"
#include "engine/ui/UiSystem.h"

namespace {

using namespace Engine;

// A screen of rows in a vertical list, each row a horizontal group of an icon, a rich-text
// label, a button with its own label and a badge with three pips: nine elements a row, so 50
// rows are about 500 interface elements and 111 rows about 1,000.
Canvas* BuildInterface(int rows = 50) {
    auto* canvasRect = RectTransform::Create("Canvas");
    auto* canvas = canvasRect->GetGameObject()->AddComponent<Canvas>();
    canvasRect->GetGameObject()->AddComponent<GraphicRaycaster>();
    auto* list = RectTransform::Create("List", canvasRect);
    list->SetAnchors(Vector2(0, 0), Vector2(1, 1));
    list->SetSizeDelta(Vector2(0, 0));
    auto* vertical = list->GetGameObject()->AddComponent<VerticalLayoutGroup>();
    vertical->SetSpacing(2);
    for (int row = 0; row < rows; ++row) {
        auto* r = RectTransform::Create("Row", list);
        r->GetGameObject()->AddComponent<Image>();
        auto* h = r->GetGameObject()->AddComponent<HorizontalLayoutGroup>();
        h->SetSpacing(4);
        h->SetPadding({4, 4, 2, 2});
        auto* icon = RectTransform::Create("Icon", r);
        icon->GetGameObject()->AddComponent<Image>();
        // BM_UiFrameOneChange picks its labels by this object name, which keeps out the button
        // captions, since they are RichTextLabels too.
        auto* name = RectTransform::Create("Name", r);
        auto* label = name->GetGameObject()->AddComponent<RichTextLabel>();
        label->SetText("Row <color=#FFCC00FF>" + std::to_string(row) + "</color> <sprite name=Gem>");
        auto* buttonRect = RectTransform::Create("Button", r);
        buttonRect->GetGameObject()->AddComponent<Image>();
        buttonRect->GetGameObject()->AddComponent<Button>();
        auto* caption = RectTransform::Create("Caption", buttonRect);
        caption->SetAnchors(Vector2(0, 0), Vector2(1, 1));
        caption->GetGameObject()->AddComponent<RichTextLabel>()->SetText("Buy");
        auto* badge = RectTransform::Create("Badge", r);
        badge->GetGameObject()->AddComponent<Image>();
        for (int extra = 0; extra < 3; ++extra) {
            auto* pip = RectTransform::Create("Pip", badge);
            pip->GetGameObject()->AddComponent<Image>();
        }
    }
    return canvas;
}

// Nothing changes between iterations, so only the first pass meets a newly built tree; the rest
// lay out the same one again.
void BM_UiLayout(benchmark::State& state) {
    Runtime runtime;
    BuildInterface();
    UiSystem* ui = UiSystem::Current();
    for (auto _ : state) ui->UpdateLayout();
}
BENCHMARK(BM_UiLayout)->Unit(benchmark::kMicrosecond);

void BM_UiDrawList(benchmark::State& state) {
    Runtime runtime;
    BuildInterface();
    UiSystem* ui = UiSystem::Current();
    // Done once outside the loop, so that the timing covers emission alone.
    ui->UpdateLayout();
    DrawList list;
    for (auto _ : state) {
        // Without this the commands of every iteration would pile up. It also makes the counter
        // below the size of one emission, as the list then holds just the last one.
        list.Clear();
        ui->EmitDraw(list);
        benchmark::DoNotOptimize(list.Commands().data());
    }
    state.counters["commands"] = static_cast<double>(list.Size());
}
BENCHMARK(BM_UiDrawList)->Unit(benchmark::kMicrosecond);

// There is no step before the loop, so the first frame of the new interface is part of the timing,
// unlike in BM_UiFrameUnchanged.
void BM_UiFrame(benchmark::State& state) {
    Runtime runtime;
    BuildInterface();
    for (auto _ : state) runtime.Step(1.0f / 60.0f);
}
BENCHMARK(BM_UiFrame)->Unit(benchmark::kMicrosecond);

// A frame of an unchanged interface of state.range(0) rows (111 rows: 1,001 elements).
void BM_UiFrameUnchanged(benchmark::State& state) {
    Runtime runtime;
    BuildInterface(static_cast<int>(state.range(0)));
    runtime.Step(1.0f / 60.0f);
    for (auto _ : state) runtime.Step(1.0f / 60.0f);
    // Nine elements a row plus the canvas and the list: 50 rows give 452 and 111 give 1,001.
    // Adding an element in BuildInterface means changing this sum here and in BM_UiFrameOneChange.
    state.counters["elements"] = static_cast<double>(state.range(0) * 9 + 2);
}
BENCHMARK(BM_UiFrameUnchanged)->Arg(50)->Arg(111)->Unit(benchmark::kMicrosecond);

// A frame in which one label of the interface changes its text (a different row each frame),
// so its row's preferred size and the list above it must be laid out again.
void BM_UiFrameOneChange(benchmark::State& state) {
    Runtime runtime;
    Canvas* canvas = BuildInterface(static_cast<int>(state.range(0)));
    std::vector<RichTextLabel*> labels;
    for (auto* label : canvas->GetGameObject()->GetComponentsInChildren<RichTextLabel>())
        if (label->GetGameObject()->Name() == "Name") labels.push_back(label);
    runtime.Step(1.0f / 60.0f);
    std::size_t frame = 0;
    for (auto _ : state) {
        // The text follows the frame's parity and the row follows the remainder, so an odd row
        // count makes every call a real change. With 111 rows, row 0 gets "Row again, longer" at
        // frame 0 and the bold text at frame 111. With an even count each row would receive the
        // same string every time and stop changing after the first round. Zero rows would divide
        // by zero.
        labels[frame % labels.size()]->SetText(frame % 2 ? "Row <b>changed</b>" : "Row again, longer");
        ++frame;
        runtime.Step(1.0f / 60.0f);
    }
    state.counters["elements"] = static_cast<double>(state.range(0) * 9 + 2);
}
BENCHMARK(BM_UiFrameOneChange)->Arg(111)->Unit(benchmark::kMicrosecond);

// Casts at one fixed point over a layout computed once beforehand, so neither layout nor a runtime
// step is in the timing.
void BM_UiRaycast(benchmark::State& state) {
    Runtime runtime;
    BuildInterface();
    UiSystem::Current()->UpdateLayout();
    EventSystem* events = EventSystem::Current();
    for (auto _ : state) benchmark::DoNotOptimize(events->RaycastAll(Vector2(300, 400)));
}
BENCHMARK(BM_UiRaycast)->Unit(benchmark::kMicrosecond);

}  // namespace
