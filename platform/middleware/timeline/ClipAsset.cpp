/*
 * Supplies the defaults for clip types that need neither the owner nor authored fields.
 */
#include "platform/middleware/timeline/ClipAsset.h"

#include <nlohmann/json.hpp>

#include "platform/core/Errors.h"

namespace middleware::timeline {

std::shared_ptr<ClipBehaviour> ClipAsset::CreateBehaviour(engine::SceneObject& owner) {
    (void)owner;
    const ClipBehaviour* source = templateBehaviour();
    return source != nullptr ? source->Clone() : nullptr;
}

void ClipAsset::LoadFields(const nlohmann::json& fields) {
    // An empty object passes; null, an array or an object with any key throws.
    if (!fields.is_object() || !fields.empty()) {
        throw engine::ArgumentError(std::string(typeName()) + ": takes no fields");
    }
}

}  // namespace middleware::timeline
