// A renderer of a skinned mesh: the shared mesh with the names of its blend shapes by index, and
// the renderer's own blend-shape weights (in the engine's weight units, 0 to 100 for a full
// shape; nothing clamps them).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/Renderer.h"

namespace engine {

class SharedMesh {
public:
    std::vector<std::string> blendShapeNames;

    int blendShapeCount() const { return static_cast<int>(blendShapeNames.size()); }
    // Throws IndexOutOfRangeError.
    const std::string& GetBlendShapeName(int index) const;
    // The index of the first shape of that name, or -1.
    int GetBlendShapeIndex(std::string_view name) const;
};

class SkinnedMeshRenderer : public Renderer {
public:
    static constexpr const char* kTypeName = "SkinnedMeshRenderer";
    static void Register();

    std::shared_ptr<SharedMesh> sharedMesh;

    // The weight of the shape at `index`: 0 until set. An index outside the shared mesh's
    // shapes (or without a mesh) raises IndexOutOfRangeError.
    float GetBlendShapeWeight(int index) const;
    void SetBlendShapeWeight(int index, float weight);

    // {"blendShapes": ["name", ...], "weights": [number, ...]}, each optional; the names make
    // the shared mesh.
    void LoadFields(const nlohmann::json& fields) override;
    nlohmann::json SaveFields() const override;

private:
    void CheckIndex(int index) const;

    std::vector<float> weights_;  // grows to the index written; unset shapes read 0
};

}  // namespace engine
