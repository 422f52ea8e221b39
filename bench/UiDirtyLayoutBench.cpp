#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneChanges.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RichTextLabel.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiSystem.h"

namespace {

using namespace Engine;

// A collection screen: a header bar and a scrolling grid of cards, each card a vertical group
// of a picture, a name, a level line and a row of three stars: nine elements a card, so 111
// cards are about 1,000 interface elements and 555 about 5,000.
struct Collection {
    Canvas* canvas = nullptr;
    std::vector<RichTextLabel*> names;
    std::vector<RectTransform*> pictures;
};

Collection BuildCollection(int cards) {
    Collection c;
    auto* canvasRect = RectTransform::Create("Canvas");
    c.canvas = canvasRect->GetGameObject()->AddComponent<Canvas>();
    canvasRect->GetGameObject()->AddComponent<GraphicRaycaster>();
    auto* header = RectTransform::Create("Header", canvasRect);
    header->SetAnchors(Vector2(0, 1), Vector2(1, 1));
    header->SetSizeDelta(Vector2(0, 80));
    header->GetGameObject()->AddComponent<Image>();
    header->GetGameObject()->AddComponent<HorizontalLayoutGroup>()->SetSpacing(8);
    for (const char* title : {"Cars", "Coins", "Gems"}) {
        auto* label = RectTransform::Create(title, header);
        label->GetGameObject()->AddComponent<RichTextLabel>()->SetText(title);
    }
    auto* content = RectTransform::Create("Content", canvasRect);
    content->SetAnchors(Vector2(0, 0), Vector2(1, 1));
    content->SetSizeDelta(Vector2(0, -80));
    auto* grid = content->GetGameObject()->AddComponent<GridLayoutGroup>();
    grid->SetCellSize(Vector2(160, 220));
    grid->SetSpacing(Vector2(6, 6));
    for (int i = 0; i < cards; ++i) {
        auto* card = RectTransform::Create("Card", content);
        card->GetGameObject()->AddComponent<Image>();
        auto* vertical = card->GetGameObject()->AddComponent<VerticalLayoutGroup>();
        vertical->SetPadding({6, 6, 6, 6});
        vertical->SetSpacing(4);
        vertical->SetChildControlHeight(true);
        vertical->SetChildControlWidth(true);
        auto* picture = RectTransform::Create("Picture", card);
        picture->GetGameObject()->AddComponent<Image>();
        picture->GetGameObject()->AddComponent<LayoutElement>()->SetPreferredHeight(120);
        c.pictures.push_back(picture);
        auto* name = RectTransform::Create("Name", card);
        c.names.push_back(name->GetGameObject()->AddComponent<RichTextLabel>());
        c.names.back()->SetText("Car <color=#FFCC00FF>" + std::to_string(i) + "</color>");
        auto* level = RectTransform::Create("Level", card);
        level->GetGameObject()->AddComponent<RichTextLabel>()->SetText("Level 3 <sprite name=Gem>");
        auto* stars = RectTransform::Create("Stars", card);
        stars->GetGameObject()->AddComponent<HorizontalLayoutGroup>()->SetSpacing(2);
        for (int s = 0; s < 3; ++s) {
            auto* star = RectTransform::Create("Star", stars);
            star->GetGameObject()->AddComponent<Image>();
        }
    }
    return c;
}

enum class ChangeKind { Text, Rect };

// One frame in which one card changes (a different card each frame). With `full`, the same
// change is made and a change without a place is marked too, so the frame lays out every
// tree: the frame as it was before layouts ran for dirty subtrees only.
void RunOneChange(benchmark::State& state, ChangeKind kind, bool full) {
    Runtime runtime;
    const int cards = static_cast<int>(state.range(0));
    Collection c = BuildCollection(cards);
    runtime.Step(1.0f / 60.0f);
    runtime.Step(1.0f / 60.0f);
    UiSystem* ui = UiSystem::Current();
    const uint64_t passesBefore = ui->LayoutPasses();
    std::size_t frame = 0;
    for (auto _ : state) {
        std::size_t at = (frame * 37) % c.names.size();
        if (kind == ChangeKind::Text)
            c.names[at]->SetText(frame % 2 ? "Car <b>renamed</b>" : "Car, renamed again");
        else
            c.pictures[at]->SetSizeDelta(Vector2(0, frame % 2 ? 100.0f : 110.0f));
        if (full) SceneChanges::Mark();
        ++frame;
        runtime.Step(1.0f / 60.0f);
    }
    state.counters["elements"] = static_cast<double>(cards * 9 + 8);
    state.counters["layouts/frame"] =
            static_cast<double>(ui->LayoutPasses() - passesBefore) / static_cast<double>(frame ? frame : 1);
}

void BM_UiOneTextChange_DirtySubtree(benchmark::State& state) { RunOneChange(state, ChangeKind::Text, false); }
void BM_UiOneTextChange_FullLayout(benchmark::State& state) { RunOneChange(state, ChangeKind::Text, true); }
void BM_UiOneRectChange_DirtySubtree(benchmark::State& state) { RunOneChange(state, ChangeKind::Rect, false); }
void BM_UiOneRectChange_FullLayout(benchmark::State& state) { RunOneChange(state, ChangeKind::Rect, true); }
BENCHMARK(BM_UiOneTextChange_DirtySubtree)->Arg(111)->Arg(555)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UiOneTextChange_FullLayout)->Arg(111)->Arg(555)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UiOneRectChange_DirtySubtree)->Arg(111)->Arg(555)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UiOneRectChange_FullLayout)->Arg(111)->Arg(555)->Unit(benchmark::kMicrosecond);

// The layout step alone after one text change, dirty subtree against everything.
void RunLayoutOnly(benchmark::State& state, bool full) {
    Runtime runtime;
    Collection c = BuildCollection(static_cast<int>(state.range(0)));
    runtime.Step(1.0f / 60.0f);
    UiSystem* ui = UiSystem::Current();
    ui->UpdateLayout();
    ui->UpdateLayout();
    std::size_t frame = 0;
    for (auto _ : state) {
        c.names[(frame * 37) % c.names.size()]->SetText(frame % 2 ? "Car <b>renamed</b>" : "Car, renamed again");
        if (full) SceneChanges::Mark();
        ++frame;
        ui->UpdateLayout();
        ui->UpdateLayout();  // the pass that finds the rects the first one set settled
    }
}
void BM_UiLayoutAfterOneText_DirtySubtree(benchmark::State& state) { RunLayoutOnly(state, false); }
void BM_UiLayoutAfterOneText_FullLayout(benchmark::State& state) { RunLayoutOnly(state, true); }
BENCHMARK(BM_UiLayoutAfterOneText_DirtySubtree)->Arg(111)->Arg(555)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UiLayoutAfterOneText_FullLayout)->Arg(111)->Arg(555)->Unit(benchmark::kMicrosecond);

// A battle frame's worth of world objects moving under an unchanged interface. Moved by their
// world placement (range 1: 0), the moves do not reach the interface's layout or drawing; moved
// by the transform's inline local setters (1), each still counts as a change without a place
// and lays the interface out again.
void BM_UiFrameWhileTheWorldMoves(benchmark::State& state) {
    Runtime runtime;
    BuildCollection(111);
    std::vector<Transform*> world;
    for (int i = 0; i < static_cast<int>(state.range(0)); ++i) world.push_back(GameObject::Create("Car")->GetTransform());
    const bool local = state.range(1) != 0;
    runtime.Step(1.0f / 60.0f);
    runtime.Step(1.0f / 60.0f);
    UiSystem* ui = UiSystem::Current();
    const uint64_t passesBefore = ui->LayoutPasses();
    float x = 0.0f;
    std::size_t frames = 0;
    for (auto _ : state) {
        x += 0.1f;
        for (Transform* t : world) {
            if (local)
                t->SetLocalPosition(Vector3(x, 0.0f, 0.0f));
            else
                t->SetPosition(Vector3(x, 0.0f, 0.0f));
        }
        runtime.Step(1.0f / 60.0f);
        ++frames;
    }
    state.counters["layouts/frame"] =
            static_cast<double>(ui->LayoutPasses() - passesBefore) / static_cast<double>(frames ? frames : 1);
}
BENCHMARK(BM_UiFrameWhileTheWorldMoves)->Args({50, 0})->Args({50, 1})->Unit(benchmark::kMicrosecond);

// A battle's health bars over its hud: range(0) bars, each a back, a fill area and a fill that
// a slider sizes, on an overlay canvas beside a collection screen of about 100 elements. Each
// frame every bar is placed at its car's new screen point through its world position (range
// 1: 1) or at the point it already has (0), the way the bars follow their cars.
void BM_UiFrameHealthBarsMove(benchmark::State& state) {
    Runtime runtime;
    BuildCollection(11);
    auto* canvasRect = RectTransform::Create("Bars");
    canvasRect->GetGameObject()->AddComponent<Canvas>()->SetSortingOrder(1);
    auto stretched = [](const char* name, Transform* parent) {
        RectTransform* rect = RectTransform::Create(name, parent);
        rect->SetAnchors(Vector2(0, 0), Vector2(1, 1));
        rect->SetSizeDelta(Vector2(0, 0));
        return rect;
    };
    std::vector<Transform*> bars;
    for (int i = 0; i < static_cast<int>(state.range(0)); ++i) {
        auto* bar = RectTransform::Create("HealthBar", canvasRect);
        bar->SetSizeDelta(Vector2(90, 12));
        stretched("Background", bar)->GetGameObject()->AddComponent<Image>()->SetColor(Color(0.1f, 0.1f, 0.1f, 0.85f));
        RectTransform* area = stretched("Fill Area", bar);
        area->SetOffsetMin(Vector2(2, 2));
        area->SetOffsetMax(Vector2(-2, -2));
        RectTransform* fill = stretched("Fill", area);
        fill->GetGameObject()->AddComponent<Image>();
        auto* slider = bar->GetGameObject()->AddComponent<Slider>();
        slider->SetInteractable(false);
        slider->SetFillRect(fill);
        slider->SetValue(0.5f + 0.01f * static_cast<float>(i));
        bars.push_back(bar);
    }
    runtime.Step(1.0f / 60.0f);
    runtime.Step(1.0f / 60.0f);
    UiSystem* ui = UiSystem::Current();
    const uint64_t passesBefore = ui->LayoutPasses();
    const uint64_t collectsBefore = ui->Collects();
    const bool moving = state.range(1) != 0;
    float x = 0.0f;
    std::size_t frames = 0;
    for (auto _ : state) {
        if (moving) x += 0.37f;
        for (std::size_t i = 0; i < bars.size(); ++i)
            bars[i]->SetPosition(Vector3(100.0f + x + 25.0f * static_cast<float>(i), 200.0f + 7.0f * static_cast<float>(i), 0.0f));
        runtime.Step(1.0f / 60.0f);
        ++frames;
    }
    const double n = static_cast<double>(frames ? frames : 1);
    state.counters["layouts/frame"] = static_cast<double>(ui->LayoutPasses() - passesBefore) / n;
    state.counters["collects/frame"] = static_cast<double>(ui->Collects() - collectsBefore) / n;
}
BENCHMARK(BM_UiFrameHealthBarsMove)->Args({40, 1})->Args({40, 0})->Unit(benchmark::kMicrosecond);

}  // namespace
