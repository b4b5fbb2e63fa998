/*
 * Freezes the skeleton graphic and then steps it by hand, so that the mesh rebuild can be timed on
 * its own. Start finds the graphic, Update advances its animation, and LateUpdate rebuilds the
 * mesh between two clock readings.
 */
#include "host/present/skeleton/SkeletonProfilerUI.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Time.h"

namespace sk = middleware::skeleton;

void SkeletonProfilerUI::Register() {
    engine::ComponentRegistry::Register<SkeletonProfilerUI>(kTypeName);
}

SkeletonProfilerUI::SkeletonProfilerUI()
    : clock([] { return engine::Time::realtimeSinceStartupAsDouble(); }) {}

void SkeletonProfilerUI::Start() {
    sk::SkeletonGraphic* graphic = GetComponent<sk::SkeletonGraphic>();
    graphic_ = engine::HandleOf(graphic);
    if (graphic == nullptr) {
        return;
    }
    if (graphic->skeleton() != nullptr && !graphic->initialSkinName.empty()) {
        const auto& data = graphic->skeleton()->data();
        if (auto skin = data.FindSkin(graphic->initialSkinName)) {
            // The default skin is set as null rather than by its own pointer.
            graphic->skeleton()->SetSkin(skin == data.defaultSkin() ? nullptr : skin);
        }
    }
    graphic->freeze = true;
}

void SkeletonProfilerUI::Update() {
    if (sk::SkeletonGraphic* graphic = graphic_.get()) {
        graphic->Update(engine::Time::deltaTime());
    }
}

void SkeletonProfilerUI::LateUpdate() {
    sk::SkeletonGraphic* graphic = graphic_.get();
    if (graphic == nullptr) {
        return;
    }
    const double before = clock();
    graphic->UpdateMesh();
    const double after = clock();
    // The subtraction is done in double before narrowing; a float reading taken long after
    // start-up would lose such short intervals.
    ms_time_list_.push_back(static_cast<float>(after - before));
    if (ms_time_list_.size() > kMaxSamples) {
        ms_time_list_.erase(ms_time_list_.begin());
    }
}

float SkeletonProfilerUI::GetTimeMs() const {
    float sum = 0.0f;
    for (float sample : ms_time_list_) {
        sum += sample;
    }
    // Samples of 0.002 and 0.004 seconds give 0.003 * 1000, or 3 ms.
    return sum / static_cast<float>(ms_time_list_.size()) * 1000.0f;
}
