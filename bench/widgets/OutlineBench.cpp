// The outline effect's mesh modification over the quads of a 2,000-character text against
// copying the same triangle vertex stream, measured in the same iterations ("vs_copy": how many
// stream copies one modification costs).
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "host/ui/effects/LOutLine.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/VertexHelper.h"

namespace {

using Clock = std::chrono::steady_clock;

// Converts a steady clock interval to seconds as a double, so fractions of a tick count survive
// the sums and the final division.
double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Builds one text object with an outline, then times ModifyMesh on a mesh that is put back to its
// original state before each run. Only the outline time is reported as the iteration time; the
// copy time goes into the ratio alone.
void BM_OutlineModifyMesh(benchmark::State& state) {
    engine::Runtime::Reset();
    auto root = engine::SceneObject::Create("Canvas");
    root->AddComponent<engine::Canvas>();
    auto object = engine::SceneObject::Create("Text");
    auto* rect = object->AddComponent<engine::RectTransform>();
    rect->SetParent(root->transform(), false);
    rect->set_sizeDelta({1000, 1000});
    auto* text = object->AddComponent<engine::Text>();
    text->set_text(std::string(2000, 'x'));
    engine::VertexHelper base;
    text->PopulateMeshForRendering(base);
    auto* outline = object->AddComponent<LOutLine>();
    outline->OutlineWidth = 2;
    std::vector<engine::UIVertex> stream;
    // The stream is taken from the untouched base mesh, so the reference copies the text's own
    // triangles and not the outlined result.
    base.GetUIVertexStream(stream);
    std::vector<engine::UIVertex> copy;
    engine::VertexHelper work = base;
    outline->ModifyMesh(work);  // grows the shared list once
    double ours = 0.0;
    double theirs = 0.0;
    for (auto _ : state) {
        // ModifyMesh changes its argument in place, so without this reset each iteration would
        // outline the previous outline. It stands before t0, which keeps its cost out of the
        // measurement.
        work = base;
        const auto t0 = Clock::now();
        outline->ModifyMesh(work);
        const auto t1 = Clock::now();
        // Assigning to the same vector reuses its storage after the first iteration, so the
        // reference is mostly a plain element copy without an allocation.
        copy = stream;
        benchmark::DoNotOptimize(copy.data());
        const auto t2 = Clock::now();
        ours += Seconds(t1 - t0);
        theirs += Seconds(t2 - t1);
        state.SetIterationTime(Seconds(t1 - t0));
    }
    state.counters["vertices"] = static_cast<double>(stream.size());
    // The ratio divides summed times: 0.6 s of outlining against 0.2 s of copying gives 3, and a
    // zero reference time gives 0 instead of a division by zero.
    state.counters["vs_copy"] = theirs > 0.0 ? ours / theirs : 0.0;
    engine::Runtime::Reset();
}
BENCHMARK(BM_OutlineModifyMesh)->UseManualTime();

}  // namespace
