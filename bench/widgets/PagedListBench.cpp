// One drag frame of the paged scroll list over 100,000 records (the refresh: recycle, the near
// scan, binding and placing the shown copies, the draw order) against a brute-force filter of
// the near records over every record, measured in the same iterations; "vs_brute_force" below
// 1 means the frame is cheaper than looking at every record once.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "host/ui/LScrollPage.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiToolkit.h"

namespace {

using Clock = std::chrono::steady_clock;
using engine::RectTransform;

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

RectTransform* MakeRect(const char* name, engine::Transform* parent, engine::Vector2 size) {
    auto object = engine::SceneObject::Create(name);
    auto* rect = object->AddComponent<RectTransform>();
    if (parent != nullptr) {
        rect->SetParent(parent, false);
    }
    rect->set_sizeDelta(size);
    return rect;
}

void BM_PagedListDragFrame(benchmark::State& state) {
    engine::Runtime::Reset();
    engine::UiToolkit::RegisterComponents();
    LScrollPage::Register();
    auto canvasObject = engine::SceneObject::Create("Canvas");
    canvasObject->AddComponent<engine::Canvas>();
    engine::Transform* canvas = canvasObject->transform();
    RectTransform* root = MakeRect("List", canvas, {800, 100});
    auto* page = root->sceneObject()->AddComponent<LScrollPage>();
    page->IsAutoInit = false;
    RectTransform* mask = MakeRect("Mask", root, {800, 100});
    RectTransform* tpl = MakeRect("Item", canvas, {100, 100});
    tpl->sceneObject()->AddComponent<engine::Image>();
    tpl->sceneObject()->AddComponent<LScrollItem>();
    page->ItemTemplate = engine::HandleOf<engine::Transform>(tpl);
    page->PoolContainer = engine::HandleOf(MakeRect("Pool", canvas, {0, 0}));
    page->Content = engine::HandleOf(MakeRect("Content", mask, {0, 0}));
    page->MaskRect = engine::HandleOf(mask);
    page->ItemSize = {100, 100};
    page->MarginSize = {10, 0};
    page->DataCount = static_cast<int32_t>(state.range(0));
    page->Init(-1);
    page->MaskPos = {0.5f * 110.0f * static_cast<float>(page->DataCount), 0};

    double ours = 0.0;
    double theirs = 0.0;
    float direction = 37.0f;
    std::vector<int> near;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        page->MaskPos.x += direction;  // one drag step
        page->RecycleTFForShow();
        page->FilteDataListForShow();
        page->UpdateMaskItems();
        page->SortItemScaleToLast();
        benchmark::DoNotOptimize(page->ShowDataList->data());
        const auto t1 = Clock::now();
        near.clear();
        const float reach = (page->MaskSize.x + page->ItemSize.x) / 2.0f;
        for (const auto& data : *page->ScrollDataList) {
            if ((data->anchorPosition - page->MaskPos).magnitude() <= reach) {
                near.push_back(data->dataIndex);
            }
        }
        benchmark::DoNotOptimize(near.data());
        const auto t2 = Clock::now();
        direction = -direction * 1.01f;  // back and forth around the middle
        ours += Seconds(t1 - t0);
        theirs += Seconds(t2 - t1);
        state.SetIterationTime(Seconds(t1 - t0));
    }
    state.counters["vs_brute_force"] = theirs > 0.0 ? ours / theirs : 0.0;
    engine::Runtime::Reset();
}
BENCHMARK(BM_PagedListDragFrame)->Arg(100000)->UseManualTime();

}  // namespace
