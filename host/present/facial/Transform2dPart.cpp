/*
 * Feeds the part's float fields to its material through one table that pairs a shader property
 * with a member. Loading and saving walk the same table, so all three agree on the set of fields.
 */
#include "host/present/facial/Transform2dPart.h"

#include <nlohmann/json.hpp>

#include "host/present/PresentFields.h"
#include "platform/render/Material.h"

namespace FacialExpression {
namespace {

struct ShaderFloat {
    const char* name;
    float Transform2dPart::*field;
};
// Resolved once for the class.
const ShaderFloat kFloats[] = {
    {"_TranslateX", &Transform2dPart::positionX},
    {"_TranslateY", &Transform2dPart::positionY},
    {"_Rotate", &Transform2dPart::rotate},
    {"_ScaleTop", &Transform2dPart::scaleTop},
    {"_ScaleBottom", &Transform2dPart::scaleBottom},
    {"_ScaleLeft", &Transform2dPart::scaleLeft},
    {"_ScaleRight", &Transform2dPart::scaleRight},
    {"_Transparency", &Transform2dPart::transparency},
};
// Parallel to kFloats: entry i is the JSON key of kFloats[i].field. Change both together, as the
// loops below count kFloats and index this array with the same i.
const char* const kFieldNames[] = {"positionX",   "positionY", "rotate",     "scaleTop",
                                   "scaleBottom", "scaleLeft", "scaleRight", "transparency"};

}  // namespace

void Transform2dPart::UpdatePart() {
    UpdateTexture();
    UpdateTransform2d();
}

void Transform2dPart::UpdateTransform2d() {
    engine::Material* material = OwnMaterial();
    // Without a material the step is skipped; the fields keep their values for a later update.
    if (material == nullptr) {
        return;
    }
    for (const ShaderFloat& value : kFloats) {
        material->SetFloat(value.name, this->*value.field);
    }
}

void Transform2dPart::LoadFields(const nlohmann::json& fields) {
    BasePart::LoadFields(fields);
    for (size_t i = 0; i < std::size(kFloats); ++i) {
        // For i = 2 this reads "rotate" into the member that UpdateTransform2d sends as "_Rotate".
        present_fields::Read(fields, kFieldNames[i], this->*kFloats[i].field);
    }
}

nlohmann::json Transform2dPart::SaveFields() const {
    nlohmann::json fields = BasePart::SaveFields();
    for (size_t i = 0; i < std::size(kFloats); ++i) {
        fields[kFieldNames[i]] = this->*kFloats[i].field;
    }
    return fields;
}

}  // namespace FacialExpression
