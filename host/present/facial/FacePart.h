// The face material's darkening gradient: four values fed to the first own material of the face
// renderer whose name contains "face". Nothing in the program calls UpdateBlackFace.
#pragma once

#include "platform/core/Color.h"
#include "platform/core/Component.h"

namespace engine {
class Material;
class Renderer;
}  // namespace engine

namespace FacialExpression {

class FacePart : public engine::Component {
public:
    static constexpr const char* kTypeName = "FacialExpression.FacePart";

    engine::Handle<engine::Renderer> m_renderer;
    engine::Handle<engine::Material> m_material;
    float faceGradient = 0.0f;
    engine::Color faceColor{0.0f, 0.0f, 0.0f, 1.0f};
    float facePow = 1.0f;
    float faceOffset = 1.0f;

    engine::Renderer* Renderer() const;
    // Stores the renderer; when it is live, the first of its own materials whose name contains
    // "face" becomes the face material (none found: the previous one stays).
    void set_Renderer(engine::Renderer* renderer);
    // Both the renderer and the face material are there.
    bool HasSetup() const;
    // Only while the application plays, and only when set up.
    void UpdateBlackFace();

    void LoadFields(const nlohmann::json& fields) override;
    nlohmann::json SaveFields() const override;
};

}  // namespace FacialExpression
