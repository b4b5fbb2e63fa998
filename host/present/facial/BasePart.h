// A face part: a component on one renderer of a character's face that shows the expression
// texture its controller's configuration gives for its part key and expression index. The
// controller binds the part's texture lookup when it is enabled and calls UpdatePart once per
// frame after animation; the part has no frame step of its own.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "host/present/facial/ExpTexInfo.h"
#include "platform/core/Callback.h"
#include "platform/core/Component.h"

namespace engine {
class Material;
class Renderer;
}  // namespace engine

namespace FacialExpression {

class BasePart : public engine::Component {
public:
    static constexpr const char* kTypeName = "FacialExpression.BasePart";

    // (common, part, index) -> the entry or null.
    using GetTexInfoDelegate = engine::Callback<std::shared_ptr<ExpTexInfo>(
        bool common, const std::string& part, int32_t index)>;
    // Declared for loading and unloading on demand; nothing in the program makes or calls them.
    using LoadTextureDelegate =
        engine::Callback<engine::Handle<engine::Object>(const std::shared_ptr<ExpTexInfo>&)>;
    using UnLoadTextureDelegate = engine::Callback<void(const std::shared_ptr<ExpTexInfo>&,
                                                        const engine::Handle<engine::Object>&)>;

    std::string m_name;  // an authored label; nothing reads it
    std::string m_part;
    engine::Handle<engine::Renderer> m_renderer;
    GetTexInfoDelegate getTexInfo;
    int32_t index = -1;  // below 0 hides the part
    bool common = false;
    engine::Handle<engine::Object> m_texture;  // shown, or last shown

    const std::string& Part() const { return m_part; }
    void set_Part(std::string part) { m_part = std::move(part); }
    engine::Renderer* Renderer() const;
    void set_Renderer(engine::Renderer* renderer);

    void InitializeDelegate(GetTexInfoDelegate lookup) { getTexInfo = std::move(lookup); }
    void UnBindTextureDelegate() { getTexInfo = GetTexInfoDelegate(); }
    std::shared_ptr<ExpTexInfo> GetExpTexInfo() const;

    // Shows the entry's texture (the black texture for an entry without one) with its
    // scale-offset on the renderer's own material, or hides the renderer when there is no
    // lookup, no index or no entry.
    void UpdateTexture();
    // Unloads the held texture unless the configuration in use still lists it for this part;
    // never the engine's black texture.
    void ReleaseTex();

    virtual void UpdatePart() { UpdateTexture(); }

    void LoadFields(const nlohmann::json& fields) override;
    nlohmann::json SaveFields() const override;

protected:
    // The renderer's own material instance, or null.
    engine::Material* OwnMaterial() const;
};

}  // namespace FacialExpression
