// The frame-rate panel: every updateInterval seconds of unscaled time it shows the mean frame
// rate and the rate of the slowest frame since the last refresh, each coloured by thresholds
// (above 30 green, above 20 cyan, above 10 yellow, else red).
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace engine {
class Text;
}

class ShowFps : public engine::Component {
public:
    static constexpr const char* kTypeName = "ShowFps";
    static void Register();

    // The colour text of a rate.
    static const char* ColorOf(float rate);
    // The panel text for a mean and a slowest rate.
    static std::string Format(float mean, float slowest);

    void Awake() override;
    void Update() override;

    // {"updateInterval": seconds}
    void LoadFields(const nlohmann::json& fields) override;
    nlohmann::json SaveFields() const override;

    float updateInterval = 0.5f;  // seconds between refreshes
    float accum = 0.0f;           // sum of the per-frame rates since the last refresh
    int32_t frames = 0;
    float timeleft = 0.0f;  // seconds until the next refresh
    float worst = 0.0f;     // longest frame time since the last refresh, seconds
    engine::Handle<engine::Text> text;
};
