// Fades a group of sprites together: the sprite renderers of its object and its active
// descendants, captured with their colours by Init (at wake and when called), take their
// captured colour with the alpha times `alpha` (clamped to 0..1) whenever `alpha` changed.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/render/sprites/SpriteRenderer.h"

class FMultiSpriteRenderCtrl : public engine::Component {
public:
    static constexpr const char* kTypeName = "FMultiSpriteRenderCtrl";
    static void Register();

    float alpha = 1.0f;
    std::vector<engine::Handle<engine::SpriteRenderer>> _srlist;
    std::vector<engine::Color> _defaultSrColors;
    float _preAlpha = 1.0f;

    // Captures the renderers and their current colours (faded ones as they are now).
    void Init();
    // Applies `alpha` when it differs from the one last applied; renderers gone since the
    // capture are skipped.
    void UpdateAlpha();

    void Awake() override { Init(); }
    void Update() override { UpdateAlpha(); }

    // {"alpha": float}
    void LoadFields(const nlohmann::json& fields) override;
    nlohmann::json SaveFields() const override;
};
