// Frames of a finger drag over a virtualised list of 10,000 records (LScrollRect, a dozen live
// copies) against the toolkit's scroll rect holding 10,000 real children in a vertical group,
// on the virtual clock with injected touches. Each world is built outside the timing; the same
// 200 drag frames run over both; "vs_scroll_rect" is the list's time over the scroll rect's
// (below 1: the list is faster).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "host/ui/LScrollRect.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/device/Input.h"
#include "platform/device/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/HorizontalOrVerticalLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/LayoutRebuilder.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/StandaloneInputModule.h"
#include "platform/ui/UiToolkit.h"

namespace {

using namespace engine;
using Clock = std::chrono::steady_clock;

constexpr int kRecords = 10000;
constexpr int kFrames = 200;

RectTransform* Rect(const std::string& name, Transform* parent, Vector2 size, Vector2 pivot) {
    auto object = SceneObject::Create(name);
    auto* rect = object->AddComponent<RectTransform>();
    rect->SetParent(parent, false);
    rect->set_pivot(pivot);
    rect->set_sizeDelta(size);
    return rect;
}

// A fresh engine with an event system and a canvas; returns the 300 x 500 view's rect.
RectTransform* World() {
    Runtime::Reset();
    Input::Reset();
    LayoutRebuilder::Reset();
    CanvasUpdateRegistry::Reset();
    Screen::Configure(800, 600, ScreenOrientation::LandscapeLeft, 160.0f);
    UiToolkit::InstallFrameSystems();
    auto events = SceneObject::Create("EventSystem");
    events->AddComponent<EventSystem>();
    events->AddComponent<StandaloneInputModule>();
    auto canvas = SceneObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<GraphicRaycaster>();
    RectTransform* view = Rect("View", canvas->transform(), {300, 500}, {0.5f, 0.5f});
    view->sceneObject()->AddComponent<Image>();
    return view;
}

VerticalLayoutGroup* Group(RectTransform* content) {
    auto* group = content->sceneObject()->AddComponent<VerticalLayoutGroup>();
    group->set_spacing(10);
    group->set_childControlHeight(false);
    group->set_childForceExpandHeight(false);
    return group;
}

// The drag: pressed in the middle, moved 4 pixels a frame.
double DragSeconds() {
    Vector2 finger(400, 300);
    Input::BeginTouch(0, finger);
    FrameLoop::Step(0.016f);
    Input::EndFrame();
    for (int i = 0; i < 3; ++i) {  // past the drag threshold
        finger.y += 6.0f;
        Input::MoveTouch(0, finger);
        FrameLoop::Step(0.016f);
        Input::EndFrame();
    }
    const auto start = Clock::now();
    for (int i = 0; i < kFrames; ++i) {
        finger.y += (i / 50) % 2 == 0 ? 4.0f : -4.0f;
        Input::MoveTouch(0, finger);
        FrameLoop::Step(0.016f);
        Input::EndFrame();
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    Input::EndTouch(0);
    FrameLoop::Step(0.016f);
    Input::EndFrame();
    return seconds;
}

double ListSeconds() {
    RectTransform* view = World();
    auto* list = view->sceneObject()->AddComponent<LScrollRect>();
    RectTransform* content = Rect("Content", view, {300, 0}, {0.5f, 1.0f});
    Group(content);
    RectTransform* item = Rect("Item", view->parent(), {300, 100}, {0.5f, 0.5f});
    item->sceneObject()->AddComponent<LayoutElement>();
    item->sceneObject()->SetActive(false);
    list->templateItem = HandleOf(item->sceneObject());
    list->set_content(content);
    list->set_horizontal(false);
    FrameLoop::Step(0.016f);
    list->SetTotalCount(kRecords, 0.5f);
    return DragSeconds();
}

double ScrollRectSeconds() {
    RectTransform* view = World();
    auto* scroll = view->sceneObject()->AddComponent<ScrollRect>();
    RectTransform* content =
        Rect("Content", view, {300, kRecords * 110.0f - 10.0f}, {0.5f, 1.0f});
    Group(content);
    for (int i = 0; i < kRecords; ++i) {
        Rect(std::to_string(i), content, {300, 100}, {0.5f, 0.5f});
    }
    scroll->set_content(content);
    scroll->set_horizontal(false);
    LayoutRebuilder::ForceRebuildLayoutImmediate(content);
    scroll->set_verticalNormalizedPosition(0.5f);
    FrameLoop::Step(0.016f);
    return DragSeconds();
}

void BM_DragFrames(benchmark::State& state) {
    double ours = 0.0;
    double theirs = 0.0;
    for (auto _ : state) {
        const double list = ListSeconds();
        const double scroll = ScrollRectSeconds();
        ours += list;
        theirs += scroll;
        state.SetIterationTime(list);
    }
    Runtime::Reset();
    state.counters["vs_scroll_rect"] = theirs > 0.0 ? ours / theirs : 0.0;
    state.counters["frames"] = kFrames;
}
BENCHMARK(BM_DragFrames)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
