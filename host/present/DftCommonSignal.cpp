/*
 * Reads the three parameters of a timeline signal from its JSON and registers the marker type.
 * Loading peels the fields off in layers: the emitter part hands back what it leaves, this class
 * takes out its own keys, and the remainder goes to the marker base.
 */
#include "host/present/DftCommonSignal.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/core/Errors.h"
#include "platform/middleware/timeline/TimelineTypeRegistry.h"

void DftCommonSignal::RegisterMarker() {
    middleware::timeline::TimelineTypeRegistry::RegisterMarker<DftCommonSignal>(kTypeName);
}

void DftCommonSignal::LoadFields(const nlohmann::json& fields) {
    nlohmann::json rest = LoadEmitterFields(fields);
    // Values are collected in locals and assigned after the base has accepted the rest, so a throw
    // on the way leaves these three parameters as they were.
    int32_t newInt = intParameter;
    float newFloat = floatParameter;
    std::string newString = stringParameter;
    if (auto it = rest.find("intParameter"); it != rest.end()) {
        if (!it->is_number_integer() || *it < INT32_MIN || *it > INT32_MAX) {
            throw engine::ArgumentError("DftCommonSignal: intParameter must be a 32-bit integer");
        }
        newInt = it->get<int32_t>();
        rest.erase(it);
    }
    if (auto it = rest.find("floatParameter"); it != rest.end()) {
        // Whole numbers pass too; the bound lies below the largest float, so the narrowing cannot
        // overflow.
        if (!it->is_number() || !std::isfinite(it->get<double>()) ||
            std::fabs(it->get<double>()) > 3.0e38) {
            throw engine::ArgumentError("DftCommonSignal: floatParameter must be a float");
        }
        newFloat = it->get<float>();
        rest.erase(it);
    }
    if (auto it = rest.find("stringParameter"); it != rest.end()) {
        if (!it->is_string()) {
            throw engine::ArgumentError("DftCommonSignal: stringParameter must be a string");
        }
        newString = it->get<std::string>();
        rest.erase(it);
    }
    Marker::LoadFields(rest);
    intParameter = newInt;
    floatParameter = newFloat;
    stringParameter = std::move(newString);
}
