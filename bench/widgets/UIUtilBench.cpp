// Hiding and showing a 1,000-object interface subtree with UIUtil::SetUIActiveViaLayer against
// deactivating and activating it, measured in the same iterations ("vs_set_active"; below 1
// means the layer pass is faster).
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <memory>
#include <string>

#include "host/ui/toolbox/UIUtil.h"
#include "platform/assets/LayerNames.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace {

using Clock = std::chrono::steady_clock;

// Turns a clock interval into fractional seconds, the unit that SetIterationTime expects.
double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Builds 1,000 objects: the root and 999 items hanging from it in chains of up to ten. Items 0 to
// 9 form the first chain, item 10 starts again at the root, and the last chain, 990 to 998, has
// nine. The result is a non-owning pointer.
engine::SceneObject* MakeTree() {
    auto root = engine::SceneObject::Create("Root");
    root->AddComponent<engine::Canvas>();
    root->AddComponent<engine::GraphicRaycaster>();
    engine::Transform* parent = root->transform();
    for (int i = 0; i < 999; ++i) {
        auto child = engine::SceneObject::Create("Item" + std::to_string(i));
        auto* rect = child->AddComponent<engine::RectTransform>();
        child->AddComponent<engine::Image>();
        rect->SetParent(i % 10 == 0 ? root->transform() : parent, false);
        parent = rect;
        // After the tenth item of a chain the parent goes back to the root, so depth stays bounded
        // while the object count grows.
        if (i % 10 == 9) {
            parent = root->transform();
        }
    }
    return root.get();
}

// Times a hide and show pair both ways on the same tree. Each pair ends with the tree shown again,
// so every iteration starts from the same state and neither method meets a subtree that the other
// left hidden.
void BM_HideShowByLayer(benchmark::State& state) {
    engine::Runtime::Reset();
    // The array index is the layer number, so this names layers 0, 5 and 8 and leaves the other
    // names empty. The names are set before the first layer switch.
    std::array<std::string, engine::LayerNames::kLayerCount> names{};
    names[0] = "Default";
    names[5] = "UI";
    names[8] = "UIHidden";
    engine::LayerNames::Set(names);
    UIUtil::ResetForTests();
    engine::SceneObject* root = MakeTree();
    double ours = 0.0;
    double theirs = 0.0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        UIUtil::SetUIActiveViaLayer(root, false);
        UIUtil::SetUIActiveViaLayer(root, true);
        const auto t1 = Clock::now();
        root->SetActive(false);
        root->SetActive(true);
        const auto t2 = Clock::now();
        ours += Seconds(t1 - t0);
        theirs += Seconds(t2 - t1);
        // Only the layer pass counts as iteration time; the activation pass is seen through the
        // ratio alone.
        state.SetIterationTime(Seconds(t1 - t0));
    }
    state.counters["vs_set_active"] = theirs > 0.0 ? ours / theirs : 0.0;
    engine::Runtime::Reset();
}
BENCHMARK(BM_HideShowByLayer)->UseManualTime();

}  // namespace
