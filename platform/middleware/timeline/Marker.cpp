/*
 * Checks authored marker fields by elimination: the emitter takes out the keys it knows, and what
 * is left goes to the stricter base check.
 */
#include "platform/middleware/timeline/Marker.h"

#include <nlohmann/json.hpp>

#include "platform/core/Errors.h"

namespace middleware::timeline {

void Marker::LoadFields(const nlohmann::json& fields) {
    if (!fields.is_object() || !fields.empty()) {
        throw engine::ArgumentError(std::string(typeName()) + ": takes no fields");
    }
}

nlohmann::json SignalEmitter::LoadEmitterFields(const nlohmann::json& fields) {
    if (!fields.is_object()) {
        throw engine::ArgumentError(std::string(typeName()) + ": fields must be an object");
    }
    nlohmann::json rest = fields;
    // Both flags are collected locally and stored after the loop, so a wrong type in the second
    // leaves the members unchanged.
    bool flags[2] = {retroactive, emitOnce};
    const char* names[2] = {"retroactive", "emitOnce"};
    for (int i = 0; i < 2; ++i) {
        auto it = rest.find(names[i]);
        if (it == rest.end()) {
            continue;
        }
        if (!it->is_boolean()) {
            throw engine::ArgumentError(std::string(typeName()) + ": " + names[i] +
                                        " must be a boolean");
        }
        flags[i] = it->get<bool>();
        rest.erase(it);
    }
    retroactive = flags[0];
    emitOnce = flags[1];
    return rest;
}

void SignalEmitter::LoadFields(const nlohmann::json& fields) {
    // A key left over makes the base throw: {"emitOnce": true, "x": 1} is reduced to {"x": 1} and
    // refused.
    Marker::LoadFields(LoadEmitterFields(fields));
}

}  // namespace middleware::timeline
