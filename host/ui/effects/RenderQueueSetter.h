// Draws its graphic with a copy of the graphic's material in another render queue. The copy is
// kept per base material and queue (made again when either changes) and destroyed on disable
// and destroy, so per-frame material rebuilds add no objects; enabling and disabling mark the
// graphic's material dirty, so the graphic goes back to its base material. Template-only.
#pragma once

#include "platform/core/Object.h"
#include "platform/render/Material.h"
#include "platform/ui/MeshModifier.h"
#include "platform/ui/UIBehaviour.h"

class RenderQueueSetter : public engine::UIBehaviour, public engine::IMaterialModifier {
public:
    static constexpr const char* kTypeName = "RenderQueueSetter";

    int32_t queue = 3000;

    // A copy of baseMaterial whose render queue is `queue`; none for none.
    engine::Material* GetModifiedMaterial(engine::Material* baseMaterial) override;
    // The copy handed out last, or null.
    engine::Material* modifiedMaterial() const { return copy_.get(); }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // {"queue": integer}
    void LoadFields(const nlohmann::json& fields) override;
    nlohmann::json SaveFields() const override;

private:
    void DropCopy();
    void MarkGraphic();

    engine::Handle<engine::Material> base_;
    engine::Handle<engine::Material> copy_;
    int32_t copyQueue_ = 0;
};
