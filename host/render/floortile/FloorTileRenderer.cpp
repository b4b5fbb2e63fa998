/*
 * Loads the component's grid settings from JSON and passes its lifecycle and texture calls on to
 * the AOTInterface hooks. Each forwarding method first checks that its hook is set, then hands
 * over a shared pointer to the component together with its own arguments. LoadFields changes only
 * the members whose keys are present, so the defaults in the class stand for the rest.
 */
#include "host/render/floortile/FloorTileRenderer.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>

#include "host/render/AOTInterface.h"
#include "platform/assets/ObjectTreeReader.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Errors.h"

namespace KVRS::Rendering {
namespace {

// The hooks take shared ownership, so the raw this pointer is traded for the owning one. The
// result is null when no shared_ptr owns the component any more.
std::shared_ptr<FloorTileRenderer> Self(FloorTileRenderer* renderer) {
    return std::static_pointer_cast<FloorTileRenderer>(renderer->weak_from_this().lock());
}

void ReadInt(const nlohmann::json& fields, const char* name, int32_t& out) {
    auto it = fields.find(name);
    if (it == fields.end()) {
        return;
    }
    // The value is read as 64 bits first, so 3000000000 is refused instead of being wrapped by the
    // cast below. A number written as 8.0 is refused too, since JSON parsing makes it a float.
    if (!it->is_number_integer() || it->get<int64_t>() < std::numeric_limits<int32_t>::min() ||
        it->get<int64_t>() > std::numeric_limits<int32_t>::max()) {
        throw engine::ArgumentError(std::string("FloorTileRenderer: ") + name +
                                    " must be a 32-bit integer");
    }
    out = static_cast<int32_t>(it->get<int64_t>());
}

void ReadFloat(const nlohmann::json& fields, const char* name, float& out) {
    auto it = fields.find(name);
    if (it == fields.end()) {
        return;
    }
    // A value that is not a number becomes NaN, so the single test below refuses it along with
    // numbers too large for a float, such as 1e39.
    const double value = it->is_number() ? it->get<double>() : std::nan("");
    if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max()) {
        throw engine::ArgumentError(std::string("FloorTileRenderer: ") + name +
                                    " must be a finite number");
    }
    out = static_cast<float>(value);
}

}  // namespace

void FloorTileRenderer::Register() {
    engine::ComponentRegistry::Register<FloorTileRenderer>(kTypeName);
}

void FloorTileRenderer::OnEnable() {
    if (!AOTInterface::FloorTileRendererOnEnable.empty()) {
        AOTInterface::FloorTileRendererOnEnable.Invoke(Self(this));
    }
}

void FloorTileRenderer::OnDisable() {
    if (!AOTInterface::FloorTileRendererOnDisable.empty()) {
        AOTInterface::FloorTileRendererOnDisable.Invoke(Self(this));
    }
}

void FloorTileRenderer::SetTexture(int32_t layer, int32_t layerRawIndex0, int32_t maskRawIndex,
                                   int32_t positionX, int32_t positionY) {
    if (!AOTInterface::FloorTileRendererSetTexture.empty()) {
        AOTInterface::FloorTileRendererSetTexture.Invoke(Self(this), layer, layerRawIndex0,
                                                         maskRawIndex, positionX, positionY);
    }
}

void FloorTileRenderer::RemoveTexture(int32_t layer, int32_t positionX, int32_t positionY) {
    if (!AOTInterface::FloorTileRendererRemoveTexture.empty()) {
        AOTInterface::FloorTileRendererRemoveTexture.Invoke(Self(this), layer, positionX,
                                                            positionY);
    }
}

// Fields are applied one after another, so when one throws, those read before it keep their new
// values: a bad height leaves layerCount and width already changed.
void FloorTileRenderer::LoadFields(const nlohmann::json& fields) {
    if (fields.is_null()) {
        return;
    }
    if (!fields.is_object()) {
        throw engine::ArgumentError("FloorTileRenderer: fields must be a JSON object");
    }
    ReadInt(fields, "layerCount", layerCount);
    ReadInt(fields, "width", width);
    ReadInt(fields, "height", height);
    ReadInt(fields, "meshResolution", meshResolution);
    ReadFloat(fields, "scale", scale);
    ReadFloat(fields, "sdfNormalFactor", sdfNormalFactor);
    // A missing key keeps the current texture set, while a reference that resolves to nothing
    // clears it.
    if (auto it = fields.find("config"); it != fields.end()) {
        auto* set = engine::ReferencedObject<FloorTileTextureConfig>(*it);
        // The lookup gives a raw pointer; locking its weak reference makes the component a
        // co-owner of the set. The null test must come first, as weak_from_this needs an object.
        config = set == nullptr
                     ? nullptr
                     : std::static_pointer_cast<FloorTileTextureConfig>(set->weak_from_this().lock());
    }
}

}  // namespace KVRS::Rendering
