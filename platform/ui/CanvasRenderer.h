// The per-graphic render state a canvas keeps: a colour that transitions fade to, an alpha and
// the cull flag. Culled graphics are not drawn and take no raycast hits.
#pragma once

#include "platform/core/Color.h"
#include "platform/core/Component.h"

namespace engine {

class CanvasRenderer : public Component {
public:
    const Color& GetColor() const { return color_; }
    void SetColor(const Color& color) { color_ = color; }
    float GetAlpha() const { return color_.a; }
    void SetAlpha(float alpha) { color_.a = alpha; }
    bool cull() const { return cull_; }
    void set_cull(bool cull) { cull_ = cull; }

    // {"cull": bool}
    void LoadFields(const nlohmann::json& fields) override;
    nlohmann::json SaveFields() const override;

private:
    Color color_ = Color::white;
    bool cull_ = false;
};

}  // namespace engine
