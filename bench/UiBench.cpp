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

// A screen of 50 rows in a vertical list, each row a horizontal group of an icon, a
// rich-text label, a button with its own label and a badge: 500 interface elements.
Canvas* BuildInterface() {
    auto* canvasRect = RectTransform::Create("Canvas");
    auto* canvas = canvasRect->GetGameObject()->AddComponent<Canvas>();
    canvasRect->GetGameObject()->AddComponent<GraphicRaycaster>();
    auto* list = RectTransform::Create("List", canvasRect);
    list->SetAnchors(Vector2(0, 0), Vector2(1, 1));
    list->SetSizeDelta(Vector2(0, 0));
    auto* vertical = list->GetGameObject()->AddComponent<VerticalLayoutGroup>();
    vertical->SetSpacing(2);
    for (int row = 0; row < 50; ++row) {
        auto* r = RectTransform::Create("Row", list);
        r->GetGameObject()->AddComponent<Image>();
        auto* h = r->GetGameObject()->AddComponent<HorizontalLayoutGroup>();
        h->SetSpacing(4);
        h->SetPadding({4, 4, 2, 2});
        auto* icon = RectTransform::Create("Icon", r);
        icon->GetGameObject()->AddComponent<Image>();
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
    ui->UpdateLayout();
    DrawList list;
    for (auto _ : state) {
        list.Clear();
        ui->EmitDraw(list);
        benchmark::DoNotOptimize(list.Commands().data());
    }
    state.counters["commands"] = static_cast<double>(list.Size());
}
BENCHMARK(BM_UiDrawList)->Unit(benchmark::kMicrosecond);

void BM_UiFrame(benchmark::State& state) {
    Runtime runtime;
    BuildInterface();
    for (auto _ : state) runtime.Step(1.0f / 60.0f);
}
BENCHMARK(BM_UiFrame)->Unit(benchmark::kMicrosecond);

void BM_UiRaycast(benchmark::State& state) {
    Runtime runtime;
    BuildInterface();
    UiSystem::Current()->UpdateLayout();
    EventSystem* events = EventSystem::Current();
    for (auto _ : state) benchmark::DoNotOptimize(events->RaycastAll(Vector2(300, 400)));
}
BENCHMARK(BM_UiRaycast)->Unit(benchmark::kMicrosecond);

}  // namespace
