// A measuring component beside a UI skeleton: it takes over the skeleton's animation step and
// records how long each mesh rebuild takes, keeping the last 100 samples. The clock is a
// function (the platform's real time since start-up unless a test sets another).
#pragma once

#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/middleware/skeleton/SkeletonGraphic.h"

class SkeletonProfilerUI : public engine::Component {
public:
    static constexpr const char* kTypeName = "SkeletonProfilerUI";
    static constexpr size_t kMaxSamples = 100;
    static void Register();

    // Seconds of real time since start-up.
    std::function<double()> clock;

    SkeletonProfilerUI();
    // The mean rebuild time in milliseconds; not a number without samples.
    float GetTimeMs() const;
    const std::vector<float>& msTimeList() const { return ms_time_list_; }

protected:
    void Start() override;
    void Update() override;
    void LateUpdate() override;

private:
    engine::Handle<middleware::skeleton::SkeletonGraphic> graphic_;
    std::vector<float> ms_time_list_;  // seconds, oldest first
};
