// Blend shapes of the skinned mesh stand-in.
#include "platform/render/SkinnedMeshRenderer.h"

#include <nlohmann/json.hpp>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Errors.h"
#include "platform/core/FiniteFloat.h"

namespace engine {

// Looks up blend shapes by index or name, keeps a renderer's weights for them, and loads and saves
// both as JSON. The names live in the shared mesh, while the weights sit in the renderer's own
// list, which may be shorter than the names. CheckIndex guards both weight methods against the
// mesh's present shape count. LoadFields reads the names before the weights because the weights
// are checked against the mesh.
const std::string& SharedMesh::GetBlendShapeName(int index) const {
    if (index < 0 || index >= blendShapeCount()) {
        throw IndexOutOfRangeError();
    }
    return blendShapeNames[static_cast<std::size_t>(index)];
}

int SharedMesh::GetBlendShapeIndex(std::string_view name) const {
    for (size_t i = 0; i < blendShapeNames.size(); ++i) {
        if (blendShapeNames[i] == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void SkinnedMeshRenderer::Register() {
    ComponentRegistry::Register<SkinnedMeshRenderer>(kTypeName);
}

void SkinnedMeshRenderer::CheckIndex(int index) const {
    if (!sharedMesh || index < 0 || index >= sharedMesh->blendShapeCount()) {
        throw IndexOutOfRangeError();
    }
}

float SkinnedMeshRenderer::GetBlendShapeWeight(int index) const {
    CheckIndex(index);
    const auto at = static_cast<size_t>(index);
    // With three shapes and only index 0 written, index 2 passes the check but lies past the list,
    // so it reads 0.
    return at < weights_.size() ? weights_[at] : 0.0f;
}

void SkinnedMeshRenderer::SetBlendShapeWeight(int index, float weight) {
    CheckIndex(index);
    const auto at = static_cast<size_t>(index);
    if (at >= weights_.size()) {
        // Writing index 2 into an empty list makes it 0, 0, weight; the filled entries read the
        // same as before.
        weights_.resize(at + 1, 0.0f);
    }
    weights_[at] = weight;
}

void SkinnedMeshRenderer::LoadFields(const nlohmann::json& fields) {
    if (fields.is_null()) {
        return;
    }
    if (!fields.is_object()) {
        throw ArgumentError("SkinnedMeshRenderer fields must be a JSON object");
    }
    if (auto it = fields.find("blendShapes"); it != fields.end()) {
        if (!it->is_array()) {
            throw ArgumentError("field \"blendShapes\" must be an array of names");
        }
        // Built aside and assigned once every name has passed, so a bad name leaves the old mesh
        // and weights in place. Other holders of the old mesh keep it unchanged.
        auto mesh = std::make_shared<SharedMesh>();
        for (const auto& name : *it) {
            if (!name.is_string()) {
                throw ArgumentError("field \"blendShapes\" must be an array of names");
            }
            mesh->blendShapeNames.push_back(name.get<std::string>());
        }
        sharedMesh = std::move(mesh);
        // Weights belong to shapes by index, so old ones would move the wrong shapes of the new
        // mesh.
        weights_.clear();
    }
    if (auto it = fields.find("weights"); it != fields.end()) {
        // Fewer weights than shapes are accepted. Without a mesh even an empty array is refused.
        if (!it->is_array() || !sharedMesh ||
            it->size() > static_cast<size_t>(sharedMesh->blendShapeCount())) {
            throw ArgumentError("field \"weights\" must be an array no longer than the shapes");
        }
        std::vector<float> weights;
        for (const auto& value : *it) {
            // A value that is not a number becomes an empty optional, so it ends in the same error
            // as a number FiniteFloat refuses.
            std::optional<float> weight =
                value.is_number() ? FiniteFloat(value.get<double>()) : std::nullopt;
            if (!weight) {
                throw ArgumentError("field \"weights\" must hold finite numbers");
            }
            weights.push_back(*weight);
        }
        weights_ = std::move(weights);
    }
}

nlohmann::json SkinnedMeshRenderer::SaveFields() const {
    nlohmann::json fields = nlohmann::json::object();
    // Without a mesh neither field is written, since LoadFields would refuse weights that have no
    // shapes.
    if (sharedMesh) {
        fields["blendShapes"] = sharedMesh->blendShapeNames;
        fields["weights"] = weights_;
    }
    return fields;
}

}  // namespace engine
