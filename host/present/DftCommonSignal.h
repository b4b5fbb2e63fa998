// The common signal of the timelines: a signal marker carrying three free parameters that the
// receivers on the bound object hand to the scripts (DftCommonSignalReceiver).
#pragma once

#include <cstdint>
#include <string>

#include "platform/middleware/timeline/Marker.h"

class DftCommonSignal : public middleware::timeline::SignalEmitter {
public:
    static constexpr const char* kTypeName = "DftCommonSignal";
    const char* typeName() const override { return kTypeName; }

    int32_t intParameter = 0;
    float floatParameter = 0.0f;
    std::string stringParameter;

    // Registers the marker type with the timeline reader; start-up code calls it.
    static void RegisterMarker();

    // Fields: the emitter's, intParameter (32-bit integer), floatParameter (number),
    // stringParameter (string), each optional. Throws ArgumentError.
    void LoadFields(const nlohmann::json& fields) override;
};
