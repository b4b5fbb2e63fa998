#include "platform/ui/CanvasRenderer.h"

#include <nlohmann/json.hpp>

#include "platform/ui/JsonFields.h"

namespace engine {

void CanvasRenderer::LoadFields(const nlohmann::json& fields) {
    ui_detail::RequireObject(fields, "CanvasRenderer");
    ui_detail::ReadBool(fields, "cull", cull_);
}

nlohmann::json CanvasRenderer::SaveFields() const {
    return {{"cull", cull_}};
}

}  // namespace engine
